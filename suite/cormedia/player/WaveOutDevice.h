// The default output device with a small ring of prepared buffers. Buffers
// come back through the event given at open (CALLBACK_EVENT), so nothing runs
// inside winmm's callback context. Not locked: its owner serialises calls.
#pragma once
#include "afxhandles.h"
#include <cstdint>
#include <vector>

namespace cormedia::player {

class WaveOutDevice {
public:
    static constexpr int kBuffers = 5;

    WaveOutDevice() = default;
    WaveOutDevice(const WaveOutDevice&) = delete;
    WaveOutDevice& operator=(const WaveOutDevice&) = delete;
    ~WaveOutDevice();

    // False when there is no output device or it refuses the format.
    // Opening again closes what was open.
    bool open(const WAVEFORMATEX& format, HANDLE doneEvent, uint32_t framesPerBuffer);

    uint32_t framesPerBuffer() const { return m_framesPerBuffer; }
    // A buffer neither queued nor still playing, or -1.
    int idleBuffer() const;
    bool allIdle() const { return queuedCount() == 0; }
    int16_t* data(int buffer) { return m_samples.data() + size_t(buffer) * m_framesPerBuffer * m_channels; }
    bool write(int buffer, uint32_t frames);

    // Frames played since open or the last reset.
    uint32_t playedFrames() const;
    // False when the device refused.
    bool reset(); // every buffer comes back, the position returns to 0
    bool pause();
    bool restart();
    // Every buffer back and unprepared, the device closed. False when the
    // device still holds a buffer: this object then owns memory winmm may
    // write into and must be kept alive.
    bool close();

private:
    bool isDone(int buffer) const;
    int queuedCount() const;

    afx::unique_hwaveout m_out;
    WAVEHDR m_headers[kBuffers]{};
    bool m_prepared[kBuffers]{};
    std::vector<int16_t> m_samples;
    uint32_t m_framesPerBuffer = 0;
    uint32_t m_channels = 0;
    uint32_t m_blockAlign = 0;
};

} // namespace cormedia::player

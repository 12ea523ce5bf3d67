/*
 * Plays interleaved 16-bit samples through waveOut. Opening prepares one header per buffer over a
 * single shared sample block; after that a caller takes an idle index, fills its samples and
 * queues it with the same index. WHDR_DONE in the headers is the whole queue state, so idleness
 * and the queued count are read from it. The sample memory may change only after close has
 * succeeded.
 */
#include "WaveOutDevice.h"

namespace cormedia::player {

WaveOutDevice::~WaveOutDevice() {
    close();
}

bool WaveOutDevice::close() {
    if (!m_out) return true;
    // Headers must be back and unprepared before the device may close; one
    // it still holds stays prepared, and so does the device.
    waveOutReset(m_out.get()); // what it leaves queued, unprepare tells
    bool allBack = true;
    for (int i = 0; i < kBuffers; ++i) {
        if (!m_prepared[i]) continue;
        if (waveOutUnprepareHeader(m_out.get(), &m_headers[i], sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
            allBack = false;
            continue;
        }
        m_prepared[i] = false;
        // Cleared so that the next open prepares a header without old flags.
        m_headers[i] = WAVEHDR{};
    }
    if (!allBack) return false;
    if (waveOutClose(m_out.get()) != MMSYSERR_NOERROR) return false; // still open: tried again later
    // waveOutClose has already ended the handle, so it is let go without being closed a second
    // time.
    m_out.release();
    return true;
}

bool WaveOutDevice::open(const WAVEFORMATEX& format, HANDLE doneEvent, uint32_t framesPerBuffer) {
    // The headers point into m_samples, so nothing is reallocated while the old device still holds
    // one.
    if (!close()) return false;
    HWAVEOUT out = nullptr;
    if (waveOutOpen(&out, WAVE_MAPPER, &format, DWORD_PTR(doneEvent), 0, CALLBACK_EVENT) != MMSYSERR_NOERROR)
        return false;
    m_out.reset(out);
    m_framesPerBuffer = framesPerBuffer;
    m_channels = format.nChannels;
    m_blockAlign = format.nBlockAlign;
    m_samples.assign(size_t(kBuffers) * framesPerBuffer * m_channels, 0);
    for (int i = 0; i < kBuffers; ++i) {
        WAVEHDR& h = m_headers[i];
        h.lpData = reinterpret_cast<LPSTR>(data(i));
        h.dwBufferLength = framesPerBuffer * m_blockAlign;
        if (waveOutPrepareHeader(m_out.get(), &h, sizeof h) != MMSYSERR_NOERROR) {
            close();
            return false;
        }
        m_prepared[i] = true;
        // A prepared header that was never written counts as returned.
        h.dwFlags |= WHDR_DONE;
    }
    return true;
}

// winmm sets WHDR_DONE from its own thread.
bool WaveOutDevice::isDone(int buffer) const {
    return static_cast<const volatile DWORD&>(m_headers[buffer].dwFlags) & WHDR_DONE;
}

int WaveOutDevice::idleBuffer() const {
    for (int i = 0; i < kBuffers; ++i)
        if (isDone(i)) return i;
    return -1;
}

int WaveOutDevice::queuedCount() const {
    int n = 0;
    for (int i = 0; i < kBuffers; ++i)
        if (!isDone(i)) ++n;
    return n;
}

bool WaveOutDevice::write(int buffer, uint32_t frames) {
    WAVEHDR& h = m_headers[buffer];
    // A last buffer may be shorter than the prepared length, never longer.
    h.dwBufferLength = frames * m_blockAlign;
    // Cleared before queueing: winmm may finish the buffer before waveOutWrite returns, and
    // clearing later would wipe that out and leave the buffer looking queued.
    h.dwFlags &= ~WHDR_DONE;
    if (waveOutWrite(m_out.get(), &h, sizeof h) == MMSYSERR_NOERROR) return true;
    // A refused buffer never comes back by itself, so it is marked idle here.
    h.dwFlags |= WHDR_DONE;
    return false;
}

uint32_t WaveOutDevice::playedFrames() const {
    MMTIME t{};
    t.wType = TIME_SAMPLES;
    if (waveOutGetPosition(m_out.get(), &t, sizeof t) != MMSYSERR_NOERROR) return 0;
    // The device may answer in another unit than asked. Bytes are turned into frames: 4096 bytes
    // at 4 per frame are 1024.
    if (t.wType == TIME_SAMPLES) return t.u.sample;
    if (t.wType == TIME_BYTES) return t.u.cb / m_blockAlign;
    return 0;
}

bool WaveOutDevice::reset() {
    return waveOutReset(m_out.get()) == MMSYSERR_NOERROR;
}
bool WaveOutDevice::pause() {
    return waveOutPause(m_out.get()) == MMSYSERR_NOERROR;
}
bool WaveOutDevice::restart() {
    return waveOutRestart(m_out.get()) == MMSYSERR_NOERROR;
}

} // namespace cormedia::player

// One clip player: a file's PCM through the default waveOut device. The
// host drives it from its own thread; a refill thread of the player's keeps
// the device's buffers full. Everything they share sits behind m_lock.
#pragma once
#include "FadeEnvelope.h"
#include "PcmSession.h"
#include "afxhandles.h"
#include "WaveOutDevice.h"
#include <memory>
#include <mutex>

namespace cormedia::player {

class ClipPlayer {
public:
    // Null when the file cannot be decoded or no output device opens.
    static std::unique_ptr<ClipPlayer> create(const char* path);
    ClipPlayer(const ClipPlayer&) = delete;
    ClipPlayer& operator=(const ClipPlayer&) = delete;
    ~ClipPlayer();

    // Stops the refill thread and closes the device. False when either
    // could not be done: the player then still owns memory the thread or the
    // device may use, and must be kept alive.
    bool end();

    // Plays ticks [first, last) from `start`. While paused with the same
    // range and a start at the pause point (as far as a poll of the host
    // could know it), playback resumes instead. 1 on success, 0 when nothing
    // of the range can be played.
    int play(uint32_t first, uint32_t last, uint32_t start);
    int stop();
    int pause();
    // The tick being heard into *tick; 0 (and *tick = 0) when nothing plays
    // any more, the range having finished or playback having stopped.
    int position(DWORD* tick);
    // Set before a play request; that request takes them over.
    int setFadeIn(uint32_t lengthMs, uint32_t startTick);
    int setFadeOut(uint32_t lengthMs, uint32_t endTick);

private:
    enum class State { Stopped, Playing, Paused, Finished };

    ClipPlayer() = default;
    static DWORD WINAPI refillMain(void* player);
    void run();
    void refillLocked();
    bool drainedLocked();
    uint32_t heardTickLocked();
    uint32_t playedFramesLocked();
    void startClockLocked();
    uint32_t msToTicks(uint32_t ms) const;

    std::mutex m_lock;
    PcmSession m_pcm;
    afx::unique_event m_bufferEvent; // before m_out: the device signals it up to its close
    WaveOutDevice m_out;

    State m_state = State::Stopped;
    bool m_quit = false;
    uint32_t m_first = 0, m_last = 0; // the range of the running request
    uint32_t m_segmentStart = 0;      // tick of the device's position 0
    uint32_t m_cursor = 0;            // next tick to decode
    uint32_t m_end = 0;               // tick after the last one to play
    uint32_t m_written = 0;           // frames queued since the device's position 0
    uint32_t m_pausedTick = 0;
    // The device may report frames it has only taken into its own queue:
    // the lead of its position over the time it has been playing, largest
    // early in a segment, is that queue and is not yet heard. Beyond it, the
    // device's clock may run at another rate than the sound card's: what is
    // heard advances with real time, kept within reach of the device's clock.
    int64_t m_clockStart = 0;  // QPC when the segment (or the resume) began
    int64_t m_activeTicks = 0; // QPC ticks played in the segment before that
    uint32_t m_lead = 0;       // frames, measured over the segment's first second
    double m_heard = 0;        // frames of the segment heard, as of m_heardAt
    int64_t m_heardAt = 0;     // QPC
    bool m_clockOff = false;   // the device's clock strays from real time: m_heard holds
    DWORD m_idleSince = 0;
    bool m_idleSeen = false;
    FadeEnvelope m_pendingFades;
    FadeEnvelope m_fades;

    // The refill thread holds a reference to this library until its very
    // end: a host that frees the library while a player lives leaves the
    // code mapped under the thread.
    HMODULE m_library = nullptr;
    afx::unique_handle m_refill; // last: starts once everything above exists
};

} // namespace cormedia::player

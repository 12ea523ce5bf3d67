#include "ClipPlayer.h"
#include <algorithm>
#include <cmath>

namespace cormedia::player {

namespace {

constexpr uint32_t kBufferMs = 60;
// A request to play from where a pause left off is a resume. The host knows
// that point from its last poll before the pause (its dialog polls every
// 67 ms) in hundredths of a second, so its start tick may lag a little or
// be rounded; anything further away is a request to play from there.
constexpr uint32_t kResumeBehindMs = 100;
constexpr uint32_t kResumeAheadMs = 10;
// The device's lead over real time is measured while a segment is young:
// later, clock drift between the device and the processor would creep in.
constexpr uint32_t kLeadWindowMs = 1000;
// How far the device's clock may run ahead of what is heard beyond its
// early lead, and behind it, before the sound server's buffer between them
// overflows (audio is dropped) or runs dry (silence is inserted); from then
// on what is heard follows the device's clock. Wine's clock runs 0.23 %
// fast at 22,050 Hz and as much slow at 11,025 Hz.
constexpr uint32_t kServerAheadMs = 130;
constexpr uint32_t kServerBehindMs = 75;
// A device clock within this much of real time is the sound card's own
// (Wine's at the rates its 10 ms periods divide, real ones anywhere): what
// it says less its early lead is what is heard.
constexpr double kTrustedClockDrift = 0.001;
constexpr uint32_t kTrustedClockJitterMs = 25;
// When every buffer is back but the device's clock has not quite reached
// the last frame, the range counts as finished after this long.
constexpr DWORD kDrainGraceMs = 750;

int64_t qpcNow() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart;
}

int64_t qpcFrequency() {
    static const int64_t f = [] {
        LARGE_INTEGER v;
        QueryPerformanceFrequency(&v);
        return v.QuadPart;
    }();
    return f;
}

} // namespace

std::unique_ptr<ClipPlayer> ClipPlayer::create(const char* path) {
    std::unique_ptr<ClipPlayer> p(new ClipPlayer);
    if (!p->m_pcm.open(path)) return nullptr;
    p->m_bufferEvent.reset(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    if (!p->m_bufferEvent) return nullptr;
    const uint32_t frames = std::max<uint32_t>(1, p->m_pcm.format().nSamplesPerSec * kBufferMs / 1000);
    if (!p->m_out.open(p->m_pcm.format(), p->m_bufferEvent.get(), frames)) {
        // A plain wave format names no speakers beyond two: down-mix.
        if (p->m_pcm.fileChannels() <= 2 || !p->m_pcm.reopen(2)) return nullptr;
        if (!p->m_out.open(p->m_pcm.format(), p->m_bufferEvent.get(), frames)) return nullptr;
    }
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&refillMain),
                            &p->m_library))
        return nullptr;
    p->m_refill.reset(CreateThread(nullptr, 0, &refillMain, p.get(), 0, nullptr));
    if (!p->m_refill) {
        FreeLibrary(p->m_library);
        return nullptr;
    }
    return p;
}

DWORD WINAPI ClipPlayer::refillMain(void* player) {
    auto* p = static_cast<ClipPlayer*>(player);
    const HMODULE library = p->m_library; // p may be gone once run returns
    p->run();
    FreeLibraryAndExitThread(library, 0);
}

bool ClipPlayer::end() {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_quit = true;
    }
    if (m_refill) {
        SetEvent(m_bufferEvent.get()); // else it sees m_quit at its next poll
        if (WaitForSingleObject(m_refill.get(), INFINITE) != WAIT_OBJECT_0) return false;
        m_refill.reset();
    }
    return m_out.close();
}

ClipPlayer::~ClipPlayer() {
    end();
}

uint32_t ClipPlayer::msToTicks(uint32_t ms) const {
    return uint32_t(uint64_t(ms) * m_pcm.format().nSamplesPerSec / 1000);
}

int ClipPlayer::setFadeIn(uint32_t lengthMs, uint32_t startTick) {
    std::lock_guard<std::mutex> g(m_lock);
    m_pendingFades.setFadeIn(startTick, msToTicks(lengthMs));
    return 1;
}

int ClipPlayer::setFadeOut(uint32_t lengthMs, uint32_t endTick) {
    std::lock_guard<std::mutex> g(m_lock);
    m_pendingFades.setFadeOut(endTick, msToTicks(lengthMs));
    return 1;
}

int ClipPlayer::play(uint32_t first, uint32_t last, uint32_t start) {
    std::lock_guard<std::mutex> g(m_lock);
    const FadeEnvelope fades = m_pendingFades;
    m_pendingFades = FadeEnvelope();
    last = std::min(last, m_pcm.totalFrames());
    start = std::max(start, first);
    if (first >= last || start >= last) return 0;

    if (m_state == State::Paused && first == m_first && last == m_last) {
        const bool atPause = start <= m_pausedTick ? m_pausedTick - start <= msToTicks(kResumeBehindMs)
                                                   : start - m_pausedTick <= msToTicks(kResumeAheadMs);
        if (atPause) {
            if (!m_out.restart()) return 0; // still paused
            m_fades = fades;
            m_clockStart = m_heardAt = qpcNow();
            m_state = State::Playing;
            m_idleSeen = false;
            SetEvent(m_bufferEvent.get());
            return 1;
        }
    }

    // A reset leaves a paused device paused. A device that refuses either
    // may still hold the old range or stay silent: nothing is played.
    if (!m_out.reset() || !m_out.restart()) {
        m_state = State::Stopped;
        return 0;
    }
    m_first = first;
    m_last = last;
    m_segmentStart = m_cursor = start;
    m_end = last;
    m_written = 0;
    m_idleSeen = false;
    m_fades = fades;
    m_state = State::Playing;
    startClockLocked(); // before the first write: the device starts with it
    refillLocked();
    if (m_written == 0) {
        m_state = State::Stopped;
        return 0;
    }
    SetEvent(m_bufferEvent.get());
    return 1;
}

int ClipPlayer::stop() {
    std::lock_guard<std::mutex> g(m_lock);
    m_pendingFades = FadeEnvelope();
    if (!m_out.reset()) return 0; // it may still sound: the state stays as heard
    m_state = State::Stopped;
    return 1;
}

int ClipPlayer::pause() {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_state == State::Paused) return 1;
    if (m_state != State::Playing) return 0;
    if (!m_out.pause()) return 0;
    m_pausedTick = heardTickLocked();
    m_activeTicks += qpcNow() - m_clockStart;
    m_state = State::Paused;
    return 1;
}

int ClipPlayer::position(DWORD* tick) {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_state == State::Playing && drainedLocked()) m_state = State::Finished;
    if (m_state != State::Playing && m_state != State::Paused) {
        *tick = 0;
        return 0;
    }
    *tick = heardTickLocked();
    return 1;
}

void ClipPlayer::startClockLocked() {
    m_clockStart = m_heardAt = qpcNow();
    m_activeTicks = 0;
    m_lead = 0;
    m_heard = 0;
    m_clockOff = false;
}

// Frames of the segment heard so far. A device cannot have played more than
// the time it has been running; what its position shows beyond that early
// on is audio it holds queued, and it stays queued ahead by that much.
// A device whose clock keeps real time is believed; otherwise what is heard
// advances with real time while the device's clock, less that queue, stays
// within the sound server's slack of it.
uint32_t ClipPlayer::playedFramesLocked() {
    const uint32_t played = std::min(m_out.playedFrames(), m_written);
    if (m_state == State::Playing) {
        const int64_t now = qpcNow(); // read after the device
        const double rate = m_pcm.format().nSamplesPerSec;
        const int64_t active = m_activeTicks + (now - m_clockStart);
        const uint64_t real = uint64_t(active) * m_pcm.format().nSamplesPerSec / uint64_t(qpcFrequency());
        if (real < msToTicks(kLeadWindowMs) && played > real)
            m_lead = std::max(m_lead, uint32_t(played - real));
        m_heard += double(now - m_heardAt) * rate / double(qpcFrequency());
        m_heardAt = now;
        // Once the device has played all it was given, its clock stops
        // while the server plays out what it holds.
        const double device = double(played) - m_lead;
        const double upper = played >= m_written ? double(m_written) : device + msToTicks(kServerBehindMs);
        m_heard = std::clamp(std::min(m_heard, upper), device - msToTicks(kServerAheadMs), upper);
        m_heard = std::clamp(m_heard, 0.0, double(m_written));
        // Judged only while the device has more to play: at the end its
        // clock stops on purpose.
        if (!m_clockOff && m_cursor < m_end &&
            std::fabs(device - double(real)) > kTrustedClockDrift * real + msToTicks(kTrustedClockJitterMs))
            m_clockOff = true;
    }
    if (m_clockOff) return static_cast<uint32_t>(m_heard);
    return played > m_lead ? played - m_lead : 0;
}

uint32_t ClipPlayer::heardTickLocked() {
    if (m_state == State::Paused) return m_pausedTick;
    return m_segmentStart + playedFramesLocked();
}

// Decodes into every returned buffer and queues it, in tick order.
void ClipPlayer::refillLocked() {
    const uint32_t channels = m_pcm.format().nChannels;
    while (m_cursor < m_end) {
        const int b = m_out.idleBuffer();
        if (b < 0) return;
        const uint32_t n = std::min(m_out.framesPerBuffer(), m_end - m_cursor);
        int16_t* data = m_out.data(b);
        // A decoding or device error ends the range where it happened.
        if (!m_pcm.read(m_cursor, n, data)) {
            m_end = m_cursor;
            return;
        }
        m_fades.apply(data, n, channels, m_cursor);
        if (!m_out.write(b, n)) {
            m_end = m_cursor;
            return;
        }
        m_cursor += n;
        m_written += n;
    }
}

bool ClipPlayer::drainedLocked() {
    if (m_cursor < m_end || !m_out.allIdle()) {
        m_idleSeen = false;
        return false;
    }
    const DWORD now = GetTickCount();
    if (!m_idleSeen) {
        m_idleSeen = true;
        m_idleSince = now;
    }
    // The device has taken everything; what it held queued still sounds.
    const DWORD waited = now - m_idleSince;
    if (!m_clockOff && m_out.playedFrames() >= m_written)
        return waited >= uint64_t(m_lead) * 1000 / m_pcm.format().nSamplesPerSec;
    if (playedFramesLocked() >= m_written) return true;
    return waited >= kDrainGraceMs;
}

void ClipPlayer::run() {
    for (;;) {
        // The timeout only guards against a signal lost to a reset; a wait
        // that fails leaves the loop polling at the same pace.
        if (WaitForSingleObject(m_bufferEvent.get(), 50) == WAIT_FAILED) Sleep(50);
        std::lock_guard<std::mutex> g(m_lock);
        if (m_quit) return;
        if (m_state == State::Playing || m_state == State::Paused) refillLocked();
        if (m_state == State::Playing) playedFramesLocked(); // keeps the lead measured between polls
        if (m_state == State::Playing && drainedLocked()) m_state = State::Finished;
    }
}

} // namespace cormedia::player

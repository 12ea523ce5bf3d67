// How far the player's position is from what the sound card played: a file
// of noise played from its start, paused after a given time, and the tick
// heard last found by cross-correlating the end of the monitor's recording
// with the noise. Shared by the player tests and the long-play benchmark.
#pragma once
#include "MediaFixtures.h"
#include "MediaRecord.h"
#include "PlayerSound.h"
#include <cmath>
#include <string>

namespace playertest {

// Noise with no repeat in the file: any 50 ms of it names its place.
inline int32_t noise(uint32_t frame, unsigned) {
    uint32_t x = frame * 2654435761u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return int32_t(x >> 16) / 3 - 32768 / 3;
}

// Start of the first 100 ms of silence from `from` in a recording at
// `rate`, or the recording's size. Shorter ones are the sound server's: it
// fills a buffer that ran dry with silence.
inline size_t nextPause(const std::vector<int16_t>& s, size_t from, uint32_t rate) {
    size_t run = 0;
    for (size_t i = from; i < s.size(); ++i) {
        run = std::abs(s[i]) < 300 ? run + 1 : 0;
        if (run == rate / 10) return i + 1 - run;
    }
    return s.size();
}

// The file's tick heard just before recording frame `end` (the monitor
// recorded at the file's rate): the source offset where the recording's
// last frames before it match best, searched within `reach` ticks of `guess`.
inline int64_t tickHeardBefore(const std::vector<int16_t>& rec, size_t end, int64_t guess, int64_t reach) {
    const size_t window = 2048;
    if (end < window) return -1;
    const size_t first = end - window;
    int64_t best = -1;
    double bestScore = 0;
    for (int64_t at = std::max<int64_t>(window, guess - reach); at <= guess + reach; ++at) {
        double score = 0;
        for (size_t k = 0; k < window; ++k)
            score += double(rec[first + k]) * noise(uint32_t(at - int64_t(window) + int64_t(k)), 0);
        if (score > bestScore) {
            bestScore = score;
            best = at;
        }
    }
    return best;
}

struct HeardResult {
    std::string failure; // empty when measured
    DWORD position = 0;  // the paused player's
    int64_t heard = -1;  // the tick heard last
    double errorMs() const { return position && heard >= 0 ? (double(position) - heard) * 1000.0 / rate : 0; }
    uint32_t rate = 0;
};

// Plays a mono 16-bit file of noise at `rate` from its start, polled as the
// clip dialog polls it, and pauses once the position passes `seconds`.
inline HeardResult playAndPause(uint32_t rate, double seconds, const std::string& path) {
    HeardResult r;
    r.rate = rate;
    const uint32_t frames = uint32_t((seconds + 10) * rate);
    mediatest::makeWav(path, 1, rate, 16, frames, noise);
    mediatest::MediaRecord record(path);
    if (record.result <= 0) return r.failure = "the file is not described", r;
    void* h = nullptr;
    if (!corMediaPlayBeginEx(&record.v, nullptr, nullptr, &h, 0x44)) return r.failure = "no player", r;
    auto position = [&] {
        DWORD t = 0;
        corMediaPlayAction(&record.v, CORMEDIA_PLAY_POSITION, DWORD_PTR(&t), 0, 0, h);
        return t;
    };
    MonitorRecorder rec(rate);
    // Flowing, and quiet for a while, so the noise's onset is the play's.
    if (!rec.waitUntilFlowing() || !rec.waitQuiet(200)) {
        corMediaPlayEnd(&record.v, h);
        return r.failure = "the monitor delivers nothing, or not silence", r;
    }
    if (!corMediaPlayAction(&record.v, CORMEDIA_PLAY_RANGE, 0, frames, 0, h)) {
        corMediaPlayEnd(&record.v, h);
        return r.failure = "the range does not play", r;
    }
    while (position() < seconds * rate)
        Sleep(67);
    corMediaPlayAction(&record.v, CORMEDIA_PLAY_PAUSE, 0, 0, 0, h);
    r.position = position();
    // The pause has reached the monitor: quiet for longer than the gap
    // looked for below (100 ms at the file's rate).
    const bool quiet = rec.waitQuiet(300);
    const std::vector<int16_t> s = rec.stop();
    corMediaPlayEnd(&record.v, h);

    if (!quiet) return r.failure = "the monitor did not go quiet after the pause", r;
    size_t on = 0;
    while (on < s.size() && std::abs(s[on]) < 3000)
        ++on;
    const size_t gap = nextPause(s, on, rate);
    if (gap >= s.size()) return r.failure = "the noise did not stop at the pause", r;
    r.heard = tickHeardBefore(s, gap, r.position, rate / 2);
    if (r.heard < 0) return r.failure = "nothing heard before the pause", r;
    return r;
}

} // namespace playertest

// The position over a long play at rates where Wine's device clock runs
// off the sound card's (0.23 % fast at 22,050 Hz, as much slow at 11,025):
// after a minute of play the paused position is the tick heard last. The
// tick heard is found by cross-correlating the end of the monitor's
// recording with the noise the file holds.
#include "MediaFixtures.h"
#include "MediaRecord.h"
#include "PlayerSound.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>

using namespace mediatest;
using namespace playertest;

namespace {

constexpr double kPlaySeconds = 60;

// Noise with no repeat in the file: any 50 ms of it names its place.
int32_t noise(uint32_t frame, unsigned) {
    uint32_t x = frame * 2654435761u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return int32_t(x >> 16) / 3 - 32768 / 3;
}

// Start of the first 100 ms of silence from `from`, or the recording's
// size. Shorter ones are the sound server's: it fills a buffer that ran dry
// with silence.
size_t nextPause(const std::vector<int16_t>& s, size_t from) {
    size_t run = 0;
    for (size_t i = from; i < s.size(); ++i) {
        run = std::abs(s[i]) < 300 ? run + 1 : 0;
        if (run == kMonitorRate / 10) return i + 1 - run;
    }
    return s.size();
}

// The file's tick heard just before recording frame `end`: the source offset
// where the recording's last `window` frames before it match best, searched
// within `reach` ticks of `guess`. Every other monitor frame is one tick.
int64_t tickHeardBefore(const std::vector<int16_t>& rec, size_t end, uint32_t rate, int64_t guess,
                        int64_t reach) {
    const size_t step = kMonitorRate / rate, window = 2048;
    const size_t first = end - window * step;
    int64_t best = -1;
    double bestScore = 0;
    for (int64_t at = std::max<int64_t>(0, guess - reach); at <= guess + reach; ++at) {
        double score = 0;
        for (size_t k = 0; k < window; ++k)
            score += double(rec[first + k * step]) * noise(uint32_t(at - int64_t(window) + int64_t(k)), 0);
        if (score > bestScore) {
            bestScore = score;
            best = at;
        }
    }
    return best;
}

struct RateCase {
    const char* name;
    uint32_t rate;
};

class PlayerPositionRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(PlayerPositionRate, AfterAMinuteThePausedPositionIsTheTickHeardLast) {
    const uint32_t rate = GetParam().rate;
    const uint32_t frames = uint32_t((kPlaySeconds + 10) * rate);
    const std::string path =
        makeWav(tempPath(std::string("position_") + GetParam().name + ".wav"), 1, rate, 16, frames, noise);
    MediaRecord record(path);
    ASSERT_GT(record.result, 0);
    void* h = nullptr;
    ASSERT_NE(0, corMediaPlayBeginEx(&record.v, nullptr, nullptr, &h, 0x44));
    auto position = [&] {
        DWORD t = 0;
        corMediaPlayAction(&record.v, CORMEDIA_PLAY_POSITION, DWORD_PTR(&t), 0, 0, h);
        return t;
    };

    MonitorRecorder rec;
    ASSERT_TRUE(rec.waitUntilFlowing());
    Sleep(200);
    ASSERT_NE(0, corMediaPlayAction(&record.v, CORMEDIA_PLAY_RANGE, 0, frames, 0, h));
    // Polled as the clip dialog polls it.
    while (position() < kPlaySeconds * rate)
        Sleep(67);
    ASSERT_NE(0, corMediaPlayAction(&record.v, CORMEDIA_PLAY_PAUSE, 0, 0, 0, h));
    const DWORD paused = position();
    Sleep(600);
    const std::vector<int16_t> s = rec.stop();
    corMediaPlayEnd(&record.v, h);

    size_t on = 0;
    while (on < s.size() && std::abs(s[on]) < 3000)
        ++on;
    const size_t gap = nextPause(s, on);
    ASSERT_LT(gap, s.size()) << "the noise did not stop at the pause";
    const int64_t heard = tickHeardBefore(s, gap, rate, paused, rate / 2);
    std::printf("position - heard after %.0f s at %u Hz: %+.1f ms\n", kPlaySeconds, rate,
                (double(paused) - double(heard)) * 1000 / rate);
    EXPECT_NEAR(double(paused), double(heard), 0.020 * rate)
        << "recorded " << double(gap - on) / kMonitorRate << " s of sound; position " << paused << ", heard " << heard << " (ms: " << (double(paused) - heard) * 1000 / rate
        << ")";
}

INSTANTIATE_TEST_SUITE_P(, PlayerPositionRate,
                         ::testing::Values(RateCase{"Rate22050", 22050}, RateCase{"Rate11025", 11025}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

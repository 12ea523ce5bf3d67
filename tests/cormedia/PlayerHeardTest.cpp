// Where the player says it is, against what the sound card played: a paused
// player's position is the sample heard last, and a play request while
// paused goes on from the pause point only when it asks for that point.
// Measured to the sample on the monitor's recording: a tone that plays from
// the start tick, stops at the pause and goes on after it.
#include "MediaFixtures.h"
#include "MediaRecord.h"
#include "PlayerSound.h"
#include <gtest/gtest.h>
#include <cmath>

using namespace mediatest;
using namespace playertest;

namespace {

constexpr uint32_t kRate = 11025;
constexpr double kLengthSeconds = 302;
constexpr double kHostPausePoint = 1e9; // the dialog's copy: the pause position in hundredths

// Five minutes and two seconds of one tone, small enough to make at once.
const std::string& longTone() {
    static const std::string path = makeWav(tempPath("player_heard_long.wav"), 1, kRate, 8,
                                            uint32_t(kLengthSeconds * kRate), sine(500, kRate, 8));
    return path;
}

// Sample index of the first loud sample from `from`, or of the start of the
// first 5 ms of silence; the recording's size when there is none.
size_t nextLoud(const std::vector<int16_t>& s, size_t from) {
    for (size_t i = from; i < s.size(); ++i)
        if (std::abs(s[i]) > 3000) return i;
    return s.size();
}
size_t nextQuiet(const std::vector<int16_t>& s, size_t from) {
    const size_t need = kMonitorRate / 200;
    size_t run = 0;
    for (size_t i = from; i < s.size(); ++i) {
        run = std::abs(s[i]) < 300 ? run + 1 : 0;
        if (run == need) return i + 1 - need;
    }
    return s.size();
}
double heardSeconds(size_t from, size_t to) {
    return double(to - from) / kMonitorRate;
}

struct ResumeCase {
    const char* name;
    double last;   // range [0, last)
    double from;   // the first play request's start
    double offset; // the second request's start from the pause point; kHostPausePoint: the dialog's
    bool resumes;  // the second request goes on from the pause point
};

class PlayerHeard : public ::testing::TestWithParam<ResumeCase> {};

// One play, pause and resume heard on the monitor. Not clean when the monitor
// heard the sound server drop out (a third stretch of tone): the timing of
// that take says nothing about the player, so it is taken again.
void playPauseResume(const ResumeCase& c, bool& clean) {
    clean = true;
    MediaRecord record(longTone());
    ASSERT_GT(record.result, 0);
    void* h = nullptr;
    ASSERT_NE(0, corMediaPlayBeginEx(&record.v, nullptr, nullptr, &h, 0x44));
    auto action = [&](int a, DWORD_PTR v1 = 0, DWORD_PTR v2 = 0, DWORD_PTR v3 = 0) {
        return corMediaPlayAction(&record.v, a, v1, v2, v3, h);
    };
    auto position = [&] {
        DWORD t = 0;
        action(CORMEDIA_PLAY_POSITION, DWORD_PTR(&t));
        return t;
    };
    const uint32_t last = uint32_t(c.last * kRate), from = uint32_t(c.from * kRate);

    MonitorRecorder rec;
    ASSERT_TRUE(rec.waitUntilFlowing());
    Sleep(200);
    ASSERT_NE(0, action(CORMEDIA_PLAY_RANGE, 0, last, from));
    for (int i = 0; i < 1000 && position() < from + kRate / 2; ++i)
        Sleep(5);
    ASSERT_NE(0, action(CORMEDIA_PLAY_PAUSE));
    const DWORD paused = position();
    EXPECT_TRUE(rec.waitQuiet(300)) << "the paused player went on sounding";
    const uint32_t start = c.offset == kHostPausePoint ? paused / (kRate / 100) * (kRate / 100)
                                                       : uint32_t(std::lround(paused + c.offset * kRate));
    const size_t resumedFrom = rec.frames();
    EXPECT_EQ(1, action(CORMEDIA_PLAY_RANGE, 0, last, start));
    for (int i = 0; i < 1000 && position(); ++i)
        Sleep(10);
    EXPECT_TRUE(rec.waitHeardThenQuiet(resumedFrom)) << "the resumed tone was not heard to its end";
    const std::vector<int16_t> s = rec.stop();
    corMediaPlayEnd(&record.v, h);

    const size_t on = nextLoud(s, 0), gap = nextQuiet(s, on), again = nextLoud(s, gap),
                 end = nextQuiet(s, again);
    ASSERT_LT(end, s.size()) << "the tone did not play, stop, play and stop";
    if (nextLoud(s, end) < s.size()) {
        clean = false;
        return;
    }
    const double heardAtPause = c.from + heardSeconds(on, gap);
    EXPECT_NEAR(heardAtPause, double(paused) / kRate, 0.020) << "the paused position is what was heard";
    const double goesOnFrom = c.resumes ? heardAtPause : double(start) / kRate;
    EXPECT_NEAR(c.last - goesOnFrom, heardSeconds(again, end), 0.020);
}

TEST_P(PlayerHeard, PausesAtWhatWasHeardAndGoesOnFromTheTickAsked) {
    bool clean = false;
    for (int take = 0; take < 3 && !clean && !HasFailure(); ++take) playPauseResume(GetParam(), clean);
    EXPECT_TRUE(clean || HasFailure()) << "the sound server dropped out in every take";
}

INSTANTIATE_TEST_SUITE_P(
    , PlayerHeard,
    ::testing::Values(ResumeCase{"AtThePausePoint", 3, 1, kHostPausePoint, true},
                      ResumeCase{"OnePollBehind", 3, 1, -0.07, true},
                      ResumeCase{"JustBeyondOnePollBehind", 3, 1, -0.15, false},
                      ResumeCase{"FiveMinutesInAtThePausePoint", kLengthSeconds, 300, kHostPausePoint, true},
                      ResumeCase{"FiveMinutesInOneSecondBack", kLengthSeconds, 300, -1, false},
                      ResumeCase{"FiveMinutesInOneSecondAhead", kLengthSeconds, 300, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

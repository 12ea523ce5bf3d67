// The position over a long play at rates where Wine's device clock runs
// off the sound card's (0.23 % fast at 22,050 Hz, as much slow at 11,025):
// after a minute of play the paused position is the tick heard last, found
// on the monitor's recording by cross-correlation with the file's noise.
#include "HeardTick.h"
#include <gtest/gtest.h>
#include <cstdio>

using namespace mediatest;
using namespace playertest;

namespace {

struct RateCase {
    const char* name;
    uint32_t rate;
};

class PlayerPositionRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(PlayerPositionRate, AfterAMinuteThePausedPositionIsTheTickHeardLast) {
    const RateCase& c = GetParam();
    const HeardResult r = playAndPause(c.rate, 60, tempPath(std::string("position_") + c.name + ".wav"));
    ASSERT_EQ("", r.failure);
    std::printf("position - heard after 60 s at %u Hz: %+.1f ms\n", c.rate, r.errorMs());
    EXPECT_NEAR(double(r.position), double(r.heard), 0.020 * c.rate)
        << "position " << r.position << ", heard " << r.heard;
}

INSTANTIATE_TEST_SUITE_P(, PlayerPositionRate,
                         ::testing::Values(RateCase{"Rate22050", 22050}, RateCase{"Rate11025", 11025}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

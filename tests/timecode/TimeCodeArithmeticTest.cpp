// Compose and split against SMPTE counting, frame by frame, at every rate.
#include <gtest/gtest.h>
#include <climits>
#include "CTimeCodeCtrl.h"

namespace {
struct Label {
    int h, m, s, f;
    bool operator==(const Label& o) const { return h == o.h && m == o.m && s == o.s && f == o.f; }
};

std::ostream& operator<<(std::ostream& os, const Label& l) {
    return os << l.h << ':' << l.m << ':' << l.s << ':' << l.f;
}

// Turns the four-element array that fnSplit fills, hours first, into a Label that can be compared
// and printed.
Label split(int value, double rate) {
    int f[4];
    CTimeCodeCtrl::fnSplit(value, rate, f);
    return {f[0], f[1], f[2], f[3]};
}

int compose(const Label& l, double rate) {
    const int f[4] = {l.h, l.m, l.s, l.f};
    return CTimeCodeCtrl::fnCompose(f, rate);
}

// The next label as a time-code reader counts: in drop-frame the labels 00
// and 01 of every minute not divisible by ten do not exist.
void advance(Label& l, int fps, bool drop) {
    if (++l.f < fps) return;
    l.f = 0;
    if (++l.s < 60) return;
    l.s = 0;
    if (++l.m == 60) {
        l.m = 0;
        ++l.h;
    }
    // Reached just when a new minute starts: at 29.97, 0:0:59:29 is followed by 0:1:0:2, but
    // 0:9:59:29 by 0:10:0:0.
    if (drop && l.m % 10 != 0) l.f = 2;
}

struct RateCase {
    double rate;
    int fps;
    bool drop;
    int top; // frames in 99:59:59 and the last frame
};
// The top is 100 hours of frames less one: at 25 that is 360000 * 25 - 1 = 8999999. Drop-frame
// skips two labels in 54 minutes of an hour, 108 an hour, so 10800000 - 10800 - 1 = 10789199.
const RateCase kRates[] = {
    {23.976, 24, false, 8639999}, {24.0, 24, false, 8639999},    {25.0, 25, false, 8999999},
    {29.97, 30, true, 10789199},  {30.0, 30, false, 10799999},   {50.0, 50, false, 17999999},
    {59.94, 60, false, 21599999}, {100.0, 100, false, 35999999},
};
} // namespace

TEST(TimeCodeArithmetic, EveryFrameOfEveryRateMatchesCountingAndRoundTrips) {
    for (const RateCase& rc : kRates) {
        SCOPED_TRACE(rc.rate);
        EXPECT_EQ(CTimeCodeCtrl::fnFramesPerSecond(rc.rate), rc.fps);
        EXPECT_EQ(CTimeCodeCtrl::fnIsDropFrame(rc.rate), rc.drop ? TRUE : FALSE);
        EXPECT_EQ(CTimeCodeCtrl::fnTopValue(rc.rate), rc.top);
        Label counted = {0, 0, 0, 0};
        int mismatches = 0;
        // Five mismatches end the walk for a rate, since one counting error would otherwise report
        // millions of frames.
        for (int n = 0; n <= rc.top && mismatches < 5; ++n, advance(counted, rc.fps, rc.drop)) {
            Label got = split(n, rc.rate);
            // Composes the counted label, not the split one, so errors in fnSplit and fnCompose
            // cannot cancel each other out.
            int back = compose(counted, rc.rate);
            if (!(got == counted) || back != n) {
                ++mismatches;
                ADD_FAILURE() << "frame " << n << ": split " << got << ", counted " << counted << ", compose "
                              << back;
            }
        }
        // The loop advances once more after its last frame, hence 100:0:0:0; a walk cut short by
        // mismatches fails here too.
        EXPECT_EQ(counted, (Label{100, 0, 0, 0})) << "the walk ends one frame after 99:59:59";
    }
}

// The drop-frame values follow from ten-minute blocks: 10 * 1800 - 9 * 2 = 17982 frames, and six
// blocks make the hour, 107892. Minute 1 begins at 1800 with label 02, and minute 2 at 1800 + 1798
// = 3598.
TEST(TimeCodeArithmetic, KnownLabelsAcrossMinuteHourAndDayBoundaries) {
    struct Case {
        double rate;
        int value;
        Label label;
    } cases[] = {
        {29.97, 1799, {0, 0, 59, 29}},      {29.97, 1800, {0, 1, 0, 2}},
        {29.97, 3597, {0, 1, 59, 29}},      {29.97, 3598, {0, 2, 0, 2}},
        {29.97, 17981, {0, 9, 59, 29}},     {29.97, 17982, {0, 10, 0, 0}},
        {29.97, 17983, {0, 10, 0, 1}},      {29.97, 19782, {0, 11, 0, 2}},
        {29.97, 107891, {0, 59, 59, 29}},   {29.97, 107892, {1, 0, 0, 0}},
        {29.97, 2589407, {23, 59, 59, 29}}, {29.97, 2589408, {24, 0, 0, 0}},
        {29.97, 2591208, {24, 1, 0, 2}},    {30.0, 108000, {1, 0, 0, 0}},
        {30.0, 1800, {0, 1, 0, 0}},         {25.0, 2159999, {23, 59, 59, 24}},
        {25.0, 2160000, {24, 0, 0, 0}},     {23.976, 86400, {1, 0, 0, 0}},
        {100.0, 8640000, {24, 0, 0, 0}},    {100.0, 27687210, {76, 54, 32, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " " << c.value);
        EXPECT_EQ(split(c.value, c.rate), c.label);
        EXPECT_EQ(compose(c.label, c.rate), c.value);
    }
}

TEST(TimeCodeArithmetic, PartsOfLimitsCountWithoutDroppedFrames) {
    int f[4];
    // fnSplit turns the same 1800 into 0:1:0:2; fnPart counts a plain 30 frames a second and so
    // gives 0:1:0:0.
    CTimeCodeCtrl::fnPart(1800, 29.97, f);
    EXPECT_EQ((Label{f[0], f[1], f[2], f[3]}), (Label{0, 1, 0, 0}));
    CTimeCodeCtrl::fnPart(27687210, 100.0, f);
    EXPECT_EQ((Label{f[0], f[1], f[2], f[3]}), (Label{76, 54, 32, 10}));
    EXPECT_EQ(CTimeCodeCtrl::fnFieldUnit(CTimeCodeCtrl::kHours, 25.0), 90000);
    // The unit is nominal as well: 60 * 30 = 1800 frames, although a minute with dropped labels
    // holds 1798.
    EXPECT_EQ(CTimeCodeCtrl::fnFieldUnit(CTimeCodeCtrl::kMinutes, 29.97), 1800);
    EXPECT_EQ(CTimeCodeCtrl::fnFieldUnit(CTimeCodeCtrl::kSeconds, 100.0), 100);
    EXPECT_EQ(CTimeCodeCtrl::fnFieldUnit(CTimeCodeCtrl::kFrames, 100.0), 1);
}

// Rates that cannot be counted and values the fields cannot show still give
// a valid label: never a division by zero, a sign or a third hour digit.
TEST(TimeCodeArithmetic, BadRatesAndValuesGiveValidLabels) {
    struct Case {
        double rate;
        int value;
        Label label;
    } cases[] = {
        {0.0, 5, {0, 0, 5, 0}},    // 1 frame a second at worst
        {0.0004, 7, {0, 0, 7, 0}}, // rounds up to 0 frames a second
        {-25.0, 3, {0, 0, 3, 0}},
        {1000.0, 199, {0, 0, 1, 99}}, // the frames field has two digits
        {25.0, -1, {0, 0, 0, 0}},
        {29.97, INT_MIN, {0, 0, 0, 0}},
        {29.97, INT_MAX, {99, 59, 59, 29}}, // the drop-frame addition would pass 32 bits
        {29.97, 10789200, {99, 59, 59, 29}},
        {100.0, 36000000, {99, 59, 59, 99}},
    };
    // Just the split is checked, because a clamped label does not compose back to the value it
    // came from. At 1000.0 the count is held to 100 frames a second, so 199 is 1 second and 99
    // frames.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " " << c.value);
        EXPECT_EQ(split(c.value, c.rate), c.label);
    }
    // fnSplit copes with these rates, yet they are refused as a setting. The accepted range
    // includes 0.01, which counts as one frame a second, and ends at 100.0.
    EXPECT_FALSE(CTimeCodeCtrl::fnIsUsableRate(0.0));
    EXPECT_FALSE(CTimeCodeCtrl::fnIsUsableRate(0.0004));
    EXPECT_FALSE(CTimeCodeCtrl::fnIsUsableRate(100.5));
    EXPECT_TRUE(CTimeCodeCtrl::fnIsUsableRate(0.01));
    EXPECT_TRUE(CTimeCodeCtrl::fnIsUsableRate(100.0));
    const int huge[4] = {INT_MAX, INT_MAX, INT_MAX, INT_MAX};
    EXPECT_EQ(CTimeCodeCtrl::fnCompose(huge, 100.0), INT_MAX) << "saturates instead of wrapping";
}

// Ticks and hundredths of a second at the rates clips come in, against the
// seconds they stand for.
#include "ClipUnits.h"
#include <gtest/gtest.h>

TEST(ClipUnits, TicksAndHundredthsAgree) {
    struct Case {
        std::uint32_t rate;
        std::uint64_t ticks;
        std::int64_t units;
    } cases[] = {
        {22050, 22050, 100},
        {22050, 22050ull * 600, 60000},  // ten minutes: not 60136 as with a divisor of 220
        {44100, 44100ull * 90 + 22050, 9050},
        {48000, 48000ull * 480, 48000},  // eight minutes at 48 kHz: u x r passes 2^32
        {48000, 48000ull * 3600 * 5, 1800000},
        {50, 50, 100},                   // a rate below 100 has no zero divisor
        {8000, 79, 0},                   // a part of a unit is dropped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.units, fnUnitsOfTicks(c.ticks, c.rate)) << c.rate << " " << c.ticks;
        if (c.ticks * 100 % c.rate == 0) {
            EXPECT_EQ(c.ticks, fnTicksOfUnits(c.units, c.rate)) << c.rate;
        }
    }
    EXPECT_EQ(0, fnUnitsOfTicks(1000, 0));
    EXPECT_EQ(0u, fnTicksOfUnits(-5, 44100));
}

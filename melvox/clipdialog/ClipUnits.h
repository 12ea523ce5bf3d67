// Media ticks (samples at rate r) and the dialog's units (hundredths of a
// second), in 64 bits: t x 100 / r keeps a 22,050 Hz clip's thumb with its
// sound (dividing by r / 100 = 220 would run 0.23 % ahead), and u x r / 100
// does not overflow past 7.5 minutes at 48 kHz. A rate of 0 gives 0.
#pragma once
#include <cstdint>

inline std::int64_t fnUnitsOfTicks(std::uint64_t ticks, std::uint32_t rate) {
    return rate ? static_cast<std::int64_t>(ticks * 100 / rate) : 0;
}

inline std::uint64_t fnTicksOfUnits(std::int64_t units, std::uint32_t rate) {
    return units > 0 ? static_cast<std::uint64_t>(units) * rate / 100 : 0;
}

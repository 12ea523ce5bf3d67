/*
 * Generates predictable sample bytes and hashes byte ranges, each result depending on the
 * arguments alone.
 */
#include "WavBytes.h"

namespace audiotest {

Bytes patternBytes(size_t count, size_t start) {
    Bytes b(count);
    // The quotient by 251 breaks the 256-byte period: index 0 gives 3, index 256 gives 1796,
    // stored as 4.
    for (size_t i = 0; i < count; ++i)
        b[i] = uint8_t((start + i) * 7 + (start + i) / 251 + 3);
    return b;
}

Bytes constantFrames16(const std::vector<int16_t>& value, size_t frames) {
    Bytes b;
    b.reserve(frames * value.size() * 2);
    for (size_t f = 0; f < frames; ++f)
        for (int16_t v : value)
            putLe16(b, uint16_t(v));
    return b;
}

uint32_t fnv1a(const uint8_t* p, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 16777619u;
    return h;
}

} // namespace audiotest

/*
 * Computes a linear gain from the tick alone and scales 16-bit samples by it in place, so a range
 * can be processed buffer by buffer without a seam.
 */
#include "FadeEnvelope.h"
#include <cmath>

namespace cormedia::player {

void FadeEnvelope::setFadeIn(uint32_t startTick, uint32_t lengthTicks) {
    m_inStart = startTick;
    m_inLength = lengthTicks;
}

void FadeEnvelope::setFadeOut(uint32_t endTick, uint32_t lengthTicks) {
    m_outEnd = endTick;
    m_outLength = lengthTicks;
}

double FadeEnvelope::gainAt(uint32_t tick) const {
    double g = 1.0;
    if (m_inLength) {
        if (tick < m_inStart) return 0.0;
        const uint64_t into = uint64_t(tick) - m_inStart;
        if (into < m_inLength) g *= double(into) / m_inLength;
    }
    if (m_outLength) {
        if (tick >= m_outEnd) return 0.0;
        const uint64_t left = uint64_t(m_outEnd) - tick;
        // Overlapping fades multiply. With a length of 4, the last four ticks before the end get
        // 1, 0.75, 0.5 and 0.25.
        if (left < m_outLength) g *= double(left) / m_outLength;
    }
    return g;
}

void FadeEnvelope::apply(int16_t* frames, uint32_t count, uint32_t channels, uint32_t firstTick) const {
    if (!active()) return;
    for (uint32_t i = 0; i < count; ++i) {
        const double g = gainAt(firstTick + i);
        // Past this check the gain is below 1 and never negative, so the rounded product fits 16
        // bits.
        if (g >= 1.0) continue;
        int16_t* f = frames + size_t(i) * channels;
        for (uint32_t c = 0; c < channels; ++c)
            f[c] = int16_t(std::lround(f[c] * g));
    }
}

} // namespace cormedia::player

// The gain of one play request over the file's ticks: a fade-in rises from
// silence at its start tick, a fade-out falls to silence at its end tick.
// Like any gain automation it holds its end values: before a fade-in and
// after a fade-out the clip is silent.
#pragma once
#include <cstdint>

namespace cormedia::player {

class FadeEnvelope {
public:
    // Lengths in ticks; a length of 0 switches that fade off.
    void setFadeIn(uint32_t startTick, uint32_t lengthTicks);
    void setFadeOut(uint32_t endTick, uint32_t lengthTicks);
    bool active() const { return m_inLength || m_outLength; }

    double gainAt(uint32_t tick) const;
    // Scales interleaved frames whose first frame is at `firstTick`.
    void apply(int16_t* frames, uint32_t count, uint32_t channels, uint32_t firstTick) const;

private:
    uint32_t m_inStart = 0, m_inLength = 0;
    uint32_t m_outEnd = 0, m_outLength = 0;
};

} // namespace cormedia::player

// Converts linear PCM (8/16/24/32-bit integer, 32/64-bit float) between
// sample formats and speaker layouts at the same rate. Down-mixes follow
// the usual ITU coefficients (centre and surrounds at -3 dB into the fronts,
// LFE dropped) with each output row scaled so it cannot clip.
#pragma once
#include "WaveFormat.h"
#include <cstddef>
#include <vector>

namespace cormedia {

class PcmConverter {
public:
    // False when either side is not linear, the rates differ, or no source
    // channel has a place in the target layout.
    bool init(const WaveFormat& from, const WaveFormat& to);
    void convert(const uint8_t* in, uint8_t* out, size_t frames) const;
    bool passThrough() const { return m_passThrough; }
    double coefficient(unsigned out, unsigned in) const { return m_matrix[out * m_in + in]; }

private:
    unsigned m_in = 0, m_out = 0;
    unsigned m_inBytes = 0, m_outBytes = 0;
    bool m_inFloat = false, m_outFloat = false;
    bool m_passThrough = false;
    std::vector<double> m_matrix; // m_out rows of m_in
};

} // namespace cormedia

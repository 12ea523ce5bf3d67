// Sample-rate conversion by a windowed sinc (Lanczos, 16 lobes), evaluated
// per output frame so any frame can be computed on its own: random access
// needs no history. Downsampling lowers the cut-off to the new Nyquist.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cormedia {

class Resampler {
public:
    Resampler(uint32_t fromRate, uint32_t toRate, unsigned channels);
    // Source frames [first, last] that output frames [outFirst, outFirst + count) draw on.
    void span(uint64_t outFirst, uint32_t count, int64_t& first, int64_t& last) const;
    // `in` holds source frames from `inFirst` (interleaved doubles);
    // writes `count` output frames from `outFirst` into `out`.
    void run(const double* in, int64_t inFirst, int64_t inFrames, uint64_t outFirst, uint32_t count,
             double* out) const;
    uint64_t outputFrames(uint64_t inputFrames) const;

private:
    uint32_t m_from, m_to;
    unsigned m_channels;
    double m_cutoff;    // relative to the source's Nyquist
    double m_halfWidth; // in source frames
    static constexpr int kLobes = 16;
};

} // namespace cormedia

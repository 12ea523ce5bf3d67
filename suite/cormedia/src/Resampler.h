// Sample-rate conversion by a windowed sinc (Lanczos, 16 lobes; 4 at the
// steepest ratios), evaluated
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
    // Rates further apart than this are refused: the kernel of a steep
    // down-conversion spans that many source frames per output frame.
    static constexpr uint32_t kMaxRatio = 64;
    static bool supports(uint32_t fromRate, uint32_t toRate) {
        return fromRate && toRate && uint64_t(fromRate) <= uint64_t(toRate) * kMaxRatio &&
               uint64_t(toRate) <= uint64_t(fromRate) * kMaxRatio;
    }

private:
    uint32_t m_from, m_to;
    unsigned m_channels;
    double m_cutoff;    // relative to the source's Nyquist
    double m_halfWidth; // in source frames
    double m_lobes;     // 16, fewer for steep down-conversions so the kernel stays near 512 frames
    static constexpr int kLobes = 16;
};

} // namespace cormedia

// Sample-rate conversion by a polyphase windowed sinc (Kaiser window). The
// kernel's phases are computed once, when the converter is made: every
// output frame is a dot product of one table row with the source frames
// around it, so any frame can be computed on its own (random access needs
// no history) and the output is not delayed. The passband ends at 91 % of
// the lower Nyquist (20 kHz between 44.1 and 48 kHz) and the stopband
// starts at the lower Nyquist itself, where the kernel is 100 dB down:
// nothing above it folds back.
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
    // writes `count` output frames from `outFirst` into `out`. Source
    // frames outside `in` count as silence.
    void run(const double* in, int64_t inFirst, int64_t inFrames, uint64_t outFirst, uint32_t count,
             double* out);
    uint64_t outputFrames(uint64_t inputFrames) const;
    // Rates further apart than this are refused: the kernel of a steep
    // down-conversion spans that many source frames per output frame.
    static constexpr uint32_t kMaxRatio = 64;
    static bool supports(uint32_t fromRate, uint32_t toRate) {
        return fromRate && toRate && uint64_t(fromRate) <= uint64_t(toRate) * kMaxRatio &&
               uint64_t(toRate) <= uint64_t(fromRate) * kMaxRatio;
    }

private:
    // Source frame floor(t) of output frame n and its phase (the numerator
    // of t's fraction over m_den).
    void locate(uint64_t n, int64_t& whole, uint32_t& phase) const {
        const uint64_t num = n * m_step;
        whole = static_cast<int64_t>(num / m_den);
        phase = static_cast<uint32_t>(num % m_den);
    }
    const float* row(uint32_t phase) const;

    uint32_t m_from, m_to;
    unsigned m_channels;
    uint32_t m_step = 1, m_den = 1; // from / to in lowest terms
    int m_taps = 0;                 // per row, a multiple of 8
    int m_before = 0;               // taps at or before floor(t)
    // One row per phase when the fraction's denominator is small (all the
    // usual rate pairs); otherwise rows at m_rows even steps, and a frame
    // between two of them takes the blend of both.
    bool m_exact = true;
    uint32_t m_rows = 0;
    std::vector<float> m_table;
    std::vector<float> m_planar, m_blend; // scratch of run()
};

} // namespace cormedia

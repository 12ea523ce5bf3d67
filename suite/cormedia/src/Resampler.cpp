/*
 * Precomputes filter rows for the positions an output frame can take between two source frames,
 * then applies them on request. Output frame n lies at source time n * m_step / m_den; locate()
 * splits that into a whole frame and a phase. span() tells which source frames a request draws on,
 * and run() uses the same range to lay out its working copy. run() overwrites the scratch buffers
 * m_planar and m_blend, so concurrent calls on one object must be kept apart.
 */
#include "Resampler.h"
#include <algorithm>
#include <cmath>
#include <numeric>
#include <xmmintrin.h>

namespace cormedia {
namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kPassband = 0.91;      // of the lower Nyquist
constexpr double kAttenuationDb = 100;  // at the lower Nyquist and beyond
constexpr uint32_t kMaxExactRows = 4096;
constexpr size_t kMaxTable = size_t(1) << 21; // floats

// Modified Bessel function of the first kind, order 0 (the Kaiser window).
double besselI0(double x) {
    // Sums the power series, each term made from the one before, until a term no longer matters at
    // double precision.
    double sum = 1, term = 1;
    const double q = x * x / 4;
    for (int k = 1; k < 200 && term > sum * 1e-16; ++k) {
        term *= q / (double(k) * k);
        sum += term;
    }
    return sum;
}

// Sum of a[i] * b[i] for n a multiple of 8; SSE is on every x86 that runs
// a 32-bit Windows of this century.
__attribute__((target("sse"), force_align_arg_pointer)) float dot(const float* a, const float* b, int n) {
    __m128 s0 = _mm_setzero_ps(), s1 = _mm_setzero_ps();
    for (int k = 0; k < n; k += 8) {
        // Loads are unaligned because a row or a frame window can start at any float.
        s0 = _mm_add_ps(s0, _mm_mul_ps(_mm_loadu_ps(a + k), _mm_loadu_ps(b + k)));
        s1 = _mm_add_ps(s1, _mm_mul_ps(_mm_loadu_ps(a + k + 4), _mm_loadu_ps(b + k + 4)));
    }
    alignas(16) float v[4];
    _mm_store_ps(v, _mm_add_ps(s0, s1));
    return (v[0] + v[1]) + (v[2] + v[3]);
}
} // namespace

Resampler::Resampler(uint32_t fromRate, uint32_t toRate, unsigned channels)
    : m_from(fromRate), m_to(toRate), m_channels(channels) {
    const uint32_t g = std::gcd(fromRate, toRate);
    // Both rates must be nonzero. For 44100 to 48000 the divisor is 300, giving step 147 and 160
    // phases.
    m_step = fromRate / g;
    m_den = toRate / g;

    // The band edges in cycles per source frame.
    const double nyquist = std::min(fromRate, toRate) / 2.0;
    const double pass = kPassband * nyquist / fromRate, stop = nyquist / fromRate;
    const double cutoff = (pass + stop) / 2;
    const double beta = 0.1102 * (kAttenuationDb - 8.7);
    // Kaiser's length estimate: a narrower transition band needs a longer kernel. From 44100 to
    // 48000 the band is 0.045 wide and the half width about 71.2, so m_before is 73 and m_taps
    // 152.
    const double halfWidth = (kAttenuationDb - 7.95) / (2.285 * 2 * kPi * (stop - pass)) / 2; // source frames
    m_before = static_cast<int>(std::ceil(halfWidth)) + 1;
    m_taps = (2 * m_before + 7) / 8 * 8;

    m_exact = m_den <= kMaxExactRows && size_t(m_den) * m_taps <= kMaxTable;
    // The extra row stands for fraction 1, so the last interval also has an upper neighbour. From
    // 44100 to 44101 there would be 44101 phases, so 513 rows are blended instead.
    m_rows = m_exact ? m_den
                     : std::clamp<uint32_t>(uint32_t(kMaxTable / size_t(m_taps)), 64, 512) + 1;
    const double i0Beta = besselI0(beta);
    m_table.assign(size_t(m_rows) * m_taps, 0.0f);
    std::vector<double> h(m_taps);
    for (uint32_t r = 0; r < m_rows; ++r) {
        const double frac = m_exact ? double(r) / m_den : double(r) / (m_rows - 1);
        double sum = 0;
        for (int m = 0; m < m_taps; ++m) {
            // Distance from the output frame to source frame floor(t) - m_before + 1 + m.
            const double x = frac + m_before - 1 - m;
            double v = 0;
            // Outside the half width the window is zero; the test also keeps the square root's
            // argument positive.
            if (std::fabs(x) < halfWidth) {
                const double a = 2 * cutoff * x, u = x / halfWidth;
                v = 2 * cutoff * (a == 0 ? 1.0 : std::sin(kPi * a) / (kPi * a)) *
                    besselI0(beta * std::sqrt(1 - u * u)) / i0Beta;
            }
            h[m] = v;
            sum += v;
        }
        // Every phase passes DC at exactly unity gain.
        for (int m = 0; m < m_taps; ++m)
            m_table[size_t(r) * m_taps + m] = static_cast<float>(h[m] / sum);
    }
}

uint64_t Resampler::outputFrames(uint64_t inputFrames) const {
    // Rounds down: 100 frames from 44100 to 48000 give 108. The product must fit in 64 bits.
    return inputFrames * m_to / m_from;
}

void Resampler::span(uint64_t outFirst, uint32_t count, int64_t& first, int64_t& last) const {
    int64_t i0, i1;
    uint32_t p;
    locate(outFirst, i0, p);
    locate(outFirst + (count ? count - 1 : 0), i1, p);
    // Near the start this is negative, and run() fills those frames with silence. A count of 0 is
    // treated as 1.
    first = i0 - m_before + 1;
    last = i1 - m_before + m_taps;
}

const float* Resampler::row(uint32_t phase) const {
    return m_table.data() + size_t(phase) * m_taps;
}

void Resampler::run(const double* in, int64_t inFirst, int64_t inFrames, uint64_t outFirst, uint32_t count,
                    double* out) {
    if (!count) return;
    int64_t first, last;
    span(outFirst, count, first, last);
    const size_t frames = static_cast<size_t>(last - first + 1);
    // One channel after another, silence where the caller gave nothing.
    m_planar.assign(frames * m_channels, 0.0f);
    // The overlap of needed and supplied frames, with `to` exclusive; without overlap the loop
    // does not run.
    const int64_t from = std::max(first, inFirst), to = std::min(last + 1, inFirst + inFrames);
    for (int64_t k = from; k < to; ++k) {
        const double* s = in + size_t(k - inFirst) * m_channels;
        for (unsigned c = 0; c < m_channels; ++c)
            m_planar[c * frames + size_t(k - first)] = static_cast<float>(s[c]);
    }
    m_blend.resize(m_taps);
    for (uint32_t n = 0; n < count; ++n) {
        int64_t whole;
        uint32_t phase;
        locate(outFirst + n, whole, phase);
        const float* w;
        if (m_exact) {
            w = row(phase);
        } else {
            const double at = double(phase) / m_den * (m_rows - 1);
            // The limit keeps row r + 1 inside the table even if rounding lifts `at` to the last
            // row.
            const uint32_t r = std::min(static_cast<uint32_t>(at), m_rows - 2);
            const float b = static_cast<float>(at - r), a = 1 - b;
            const float *lo = row(r), *hi = row(r + 1);
            for (int m = 0; m < m_taps; ++m)
                m_blend[m] = a * lo[m] + b * hi[m];
            w = m_blend.data();
        }
        // Never negative, since span() set `first` from the earliest output frame, whose base is
        // 0.
        const size_t base = static_cast<size_t>(whole - m_before + 1 - first);
        double* o = out + size_t(n) * m_channels;
        for (unsigned c = 0; c < m_channels; ++c)
            o[c] = dot(w, &m_planar[c * frames + base], m_taps);
    }
}

} // namespace cormedia

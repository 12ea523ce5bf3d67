#include "Resampler.h"
#include <algorithm>
#include <cmath>

namespace cormedia {
namespace {
constexpr double kPi = 3.14159265358979323846;
double sinc(double x) {
    return x == 0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
}
} // namespace

Resampler::Resampler(uint32_t fromRate, uint32_t toRate, unsigned channels)
    : m_from(fromRate), m_to(toRate), m_channels(channels) {
    m_cutoff = toRate < fromRate ? double(toRate) / fromRate : 1.0;
    m_lobes = kLobes;
    if (m_lobes / m_cutoff > 256) m_lobes = std::max(4.0, 256 * m_cutoff);
    m_halfWidth = m_lobes / m_cutoff;
}

uint64_t Resampler::outputFrames(uint64_t inputFrames) const {
    return inputFrames * m_to / m_from;
}

void Resampler::span(uint64_t outFirst, uint32_t count, int64_t& first, int64_t& last) const {
    const double t0 = double(outFirst) * m_from / m_to;
    const double t1 = double(outFirst + (count ? count - 1 : 0)) * m_from / m_to;
    first = static_cast<int64_t>(std::floor(t0 - m_halfWidth));
    last = static_cast<int64_t>(std::ceil(t1 + m_halfWidth));
}

void Resampler::run(const double* in, int64_t inFirst, int64_t inFrames, uint64_t outFirst, uint32_t count,
                    double* out) const {
    std::vector<double> w;
    for (uint32_t n = 0; n < count; ++n) {
        // Exact position of this output frame in source frames.
        const uint64_t num = (outFirst + n) * m_from;
        const double t = double(num / m_to) + double(num % m_to) / m_to;
        const int64_t k0 = static_cast<int64_t>(std::ceil(t - m_halfWidth));
        const int64_t k1 = static_cast<int64_t>(std::floor(t + m_halfWidth));
        w.assign(static_cast<size_t>(k1 - k0 + 1), 0.0);
        double sum = 0;
        for (int64_t k = k0; k <= k1; ++k) {
            const double x = (t - double(k)) * m_cutoff;
            const double v = std::fabs(x) < m_lobes ? sinc(x) * sinc(x / m_lobes) : 0.0;
            w[static_cast<size_t>(k - k0)] = v;
            sum += v;
        }
        double* o = out + size_t(n) * m_channels;
        for (unsigned c = 0; c < m_channels; ++c)
            o[c] = 0;
        for (int64_t k = k0; k <= k1; ++k) {
            const int64_t i = k - inFirst;
            if (i < 0 || i >= inFrames) continue;
            const double g = w[static_cast<size_t>(k - k0)] / sum; // unity gain at DC
            const double* s = in + size_t(i) * m_channels;
            for (unsigned c = 0; c < m_channels; ++c)
                o[c] += g * s[c];
        }
    }
}

} // namespace cormedia

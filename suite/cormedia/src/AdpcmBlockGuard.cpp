#include "AdpcmBlockGuard.h"
#include "ByteSource.h"
#include <cstring>

namespace cormedia {
namespace {
constexpr unsigned kSampledBlocks = 16;

// The coefficient count of an MS ADPCM format; 0 when `f` is no ADPCM this checks.
bool guarded(const WaveFormat& f, unsigned& coefficients) {
    coefficients = 0;
    if (f.channels == 0 || f.channels > 2) return false;
    if (f.tag == kTagAdpcm) {
        if (f.raw.size() < 22 || f.blockAlign < 7u * f.channels) return false;
        coefficients = le16(f.raw.data() + 20);
        return true;
    }
    return f.tag == kTagImaAdpcm && f.blockAlign >= 4u * f.channels;
}

size_t headerBytes(uint16_t tag, unsigned channels) {
    return tag == kTagAdpcm ? 7u * channels : 4u * channels;
}

bool headerSound(const uint8_t* b, uint16_t tag, unsigned channels, unsigned coefficients) {
    for (unsigned c = 0; c < channels; ++c) {
        if (tag == kTagAdpcm && b[c] >= coefficients) return false;   // predictor
        if (tag == kTagImaAdpcm && b[4 * c + 2] > 88) return false; // step index
    }
    return true;
}
} // namespace

bool AdpcmBlockGuard::anyBlockSound(ByteSource& data, const WaveFormat& f) {
    unsigned coefficients;
    if (!guarded(f, coefficients)) return true;
    const uint64_t blocks = data.size() / f.blockAlign;
    const size_t header = headerBytes(f.tag, f.channels);
    for (unsigned k = 0; k < kSampledBlocks && k < blocks; ++k) {
        uint8_t h[14];
        const uint64_t block = blocks <= kSampledBlocks ? k : blocks * k / kSampledBlocks;
        if (data.read(block * f.blockAlign, h, header) && headerSound(h, f.tag, f.channels, coefficients))
            return true;
    }
    return blocks == 0;
}

std::unique_ptr<CompressedStream> AdpcmBlockGuard::wrap(std::unique_ptr<CompressedStream> inner,
                                                        const WaveFormat& f) {
    unsigned coefficients;
    if (!inner || !guarded(f, coefficients)) return inner;
    return std::unique_ptr<CompressedStream>(new AdpcmBlockGuard(std::move(inner), f, coefficients));
}

AdpcmBlockGuard::AdpcmBlockGuard(std::unique_ptr<CompressedStream> inner, const WaveFormat& f,
                                 unsigned coefficients)
    : m_inner(std::move(inner)), m_tag(f.tag), m_channels(f.channels), m_align(f.blockAlign),
      m_coefficients(coefficients) {}

void AdpcmBlockGuard::silence(uint8_t* b) const {
    std::memset(b, 0, m_align);
    if (m_tag == kTagAdpcm) // the smallest step the coding adapts to, predictor 0, samples 0
        for (unsigned c = 0; c < m_channels; ++c)
            put16(b + m_channels + 2 * c, 16);
}

long AdpcmBlockGuard::read(uint8_t* buffer, size_t n) {
    // Reads end on a block boundary, so every header is checked whole.
    const size_t toBoundary = m_align - static_cast<size_t>(m_pos % m_align);
    if (n > toBoundary) n -= (n - toBoundary) % m_align;
    const long got = m_inner->read(buffer, n);
    if (got <= 0) return got;
    const uint64_t from = m_pos, to = m_pos + static_cast<uint64_t>(got);
    const size_t header = headerBytes(m_tag, m_channels);
    for (uint64_t block = (from + m_align - 1) / m_align * m_align; block + header <= to; block += m_align) {
        uint8_t* b = buffer + (block - from);
        if (!headerSound(b, m_tag, m_channels, m_coefficients) && block + m_align <= to) silence(b);
    }
    m_pos = to;
    return got;
}

bool AdpcmBlockGuard::rewind() {
    if (!m_inner->rewind()) return false;
    m_pos = 0;
    return true;
}

bool AdpcmBlockGuard::seek(uint64_t offset) {
    if (!m_inner->seek(offset)) return false;
    m_pos = offset;
    return true;
}

} // namespace cormedia

#include "AdpcmBlockGuard.h"
#include "ByteSource.h"
#include <cstring>

namespace cormedia {

std::unique_ptr<CompressedStream> AdpcmBlockGuard::wrap(std::unique_ptr<CompressedStream> inner,
                                                        const WaveFormat& f) {
    if (!inner || f.channels == 0 || f.channels > 2) return inner;
    unsigned coefficients = 0;
    if (f.tag == kTagAdpcm) {
        if (f.raw.size() < 22 || f.blockAlign < 7u * f.channels) return inner;
        coefficients = le16(f.raw.data() + 20);
    } else if (f.tag != kTagImaAdpcm || f.blockAlign < 4u * f.channels) {
        return inner;
    }
    return std::unique_ptr<CompressedStream>(new AdpcmBlockGuard(std::move(inner), f, coefficients));
}

AdpcmBlockGuard::AdpcmBlockGuard(std::unique_ptr<CompressedStream> inner, const WaveFormat& f,
                                 unsigned coefficients)
    : m_inner(std::move(inner)), m_tag(f.tag), m_channels(f.channels), m_align(f.blockAlign),
      m_coefficients(coefficients) {}

bool AdpcmBlockGuard::headerSound(const uint8_t* b) const {
    for (unsigned c = 0; c < m_channels; ++c) {
        if (m_tag == kTagAdpcm && b[c] >= m_coefficients) return false; // predictor
        if (m_tag == kTagImaAdpcm && b[4 * c + 2] > 88) return false;   // step index
    }
    return true;
}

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
    const size_t header = m_tag == kTagAdpcm ? 7u * m_channels : 4u * m_channels;
    for (uint64_t block = (from + m_align - 1) / m_align * m_align; block + header <= to; block += m_align) {
        uint8_t* b = buffer + (block - from);
        if (!headerSound(b) && block + m_align <= to) silence(b);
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

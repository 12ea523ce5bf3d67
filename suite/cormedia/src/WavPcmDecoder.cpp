/*
 * Turns frame numbers into byte offsets within the data chunk and copies the stored frames
 * unconverted. open() must succeed first, as it sets the format, offset and frame count that
 * read() uses.
 */
#include "WavPcmDecoder.h"

namespace cormedia {

bool WavPcmDecoder::open(const MediaDescription& d) {
    if (!d.stored.isLinear() || !m_file.open(d.path)) return false;
    m_format = d.stored;
    m_offset = d.dataOffset;
    m_frames = d.dataBytes / d.stored.blockAlign;
    return true;
}

bool WavPcmDecoder::read(uint64_t first, uint32_t count, uint8_t* out, uint32_t& got) {
    got = 0;
    if (first >= m_frames) return true;
    uint64_t n = m_frames - first < count ? m_frames - first : count;
    const uint64_t at = m_offset + first * m_format.blockAlign;
    // The file may have been cut since it was described: deliver what is left.
    const uint64_t size = m_file.size();
    // Running out of data is success with `got` at 0; returning here also keeps the unsigned
    // subtraction below from wrapping.
    if (at >= size) return true;
    const uint64_t fit = (size - at) / m_format.blockAlign;
    if (fit < n) n = fit;
    if (!m_file.read(at, out, static_cast<size_t>(n * m_format.blockAlign))) return false;
    got = static_cast<uint32_t>(n);
    return true;
}

} // namespace cormedia

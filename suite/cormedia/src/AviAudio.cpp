/*
 * Serves PCM frames by turning frame numbers into byte offsets in the joined chunks, which open()
 * must have set up first.
 */
#include "AviAudio.h"

namespace cormedia {

bool AviPcmDecoder::open(const MediaDescription& d) {
    if (!d.stored.isLinear() || d.aviChunks.empty() || !m_file.open(d.path)) return false;
    m_joined = std::make_unique<ChunkedByteSource>(m_file, d.aviChunks);
    m_format = d.stored;
    // A trailing partial block is not counted: 1003 bytes at blockAlign 4 give 250 frames.
    m_frames = m_joined->size() / m_format.blockAlign;
    return true;
}

bool AviPcmDecoder::read(uint64_t first, uint32_t count, uint8_t* out, uint32_t& got) {
    got = 0;
    if (first >= m_frames) return true;
    const uint64_t n = m_frames - first < count ? m_frames - first : count;
    if (!m_joined->read(first * m_format.blockAlign, out, static_cast<size_t>(n * m_format.blockAlign)))
        return false;
    got = static_cast<uint32_t>(n);
    return true;
}

} // namespace cormedia

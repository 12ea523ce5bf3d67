/*
 * Feeds a decoder sequentially from one range of the joined chunks, with m_pos counted from the
 * range's start.
 */
#include "AviChunkStream.h"
#include <algorithm>

namespace cormedia {

bool AviChunkStream::open(const std::string& path, const std::vector<AviChunk>& chunks, uint64_t offset,
                          uint64_t length) {
    if (!m_file.open(path)) return false;
    m_joined = std::make_unique<ChunkedByteSource>(m_file, chunks);
    // Compared by subtraction, since offset + length could wrap.
    if (offset > m_joined->size() || length > m_joined->size() - offset) return false;
    m_offset = offset;
    m_length = length;
    m_pos = 0;
    return true;
}

long AviChunkStream::read(uint8_t* buffer, size_t n) {
    // The cap keeps the count within a 32-bit long; at the range's end it is 0.
    const size_t take = static_cast<size_t>(std::min<uint64_t>({n, m_length - m_pos, 0x7FFFFFFF}));
    if (take && !m_joined->read(m_offset + m_pos, buffer, take)) return -1;
    m_pos += take;
    return static_cast<long>(take);
}

} // namespace cormedia

/*
 * Serves a byte window of a file as a stream, each read clamped to the window and to the file size
 * taken at open.
 */
#include "FileRangeStream.h"

namespace cormedia {

bool FileRangeStream::open(const std::string& path, uint64_t offset, uint64_t length) {
    if (!m_file.open(path)) return false;
    m_offset = offset;
    m_length = length;
    m_pos = 0;
    return true;
}

long FileRangeStream::read(uint8_t* buffer, size_t n) {
    uint64_t left = m_length - m_pos;
    const uint64_t size = m_file.size();
    // Past the file's end counts as end of stream, and the subtraction below cannot wrap.
    if (m_offset + m_pos >= size) return 0;
    if (left > size - (m_offset + m_pos)) left = size - (m_offset + m_pos); // the file was cut since
    if (n > left) n = static_cast<size_t>(left);
    if (n > 0x7FFFFFFF) n = 0x7FFFFFFF;
    if (n && !m_file.read(m_offset + m_pos, buffer, n)) return -1;
    m_pos += n;
    return static_cast<long>(n);
}

} // namespace cormedia

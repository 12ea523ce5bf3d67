/*
 * Presents scattered coded runs of a file as one continuous stream, with zero bytes after them
 * that exist only in the length. open must succeed before read, which uses the run source
 * unchecked.
 */
#include "JoinedStream.h"
#include <algorithm>
#include <cstring>

namespace cormedia {

bool JoinedStream::open(const std::string& path, const std::vector<ByteRun>* chunks,
                        const std::vector<ByteRun>& runs, uint32_t zeroTail) {
    if (!m_file.open(path)) return false;
    ByteSource* base = &m_file;
    if (chunks) {
        m_chunks = std::make_unique<ChunkedByteSource>(m_file, *chunks);
        base = m_chunks.get();
    }
    for (const ByteRun& r : runs)
        if (r.offset > base->size() || r.size > base->size() - r.offset) return false;
    m_runs = std::make_unique<ChunkedByteSource>(*base, runs);
    m_length = m_runs->size() + zeroTail;
    m_pos = 0;
    return true;
}

long JoinedStream::read(uint8_t* buffer, size_t n) {
    const size_t take = static_cast<size_t>(std::min<uint64_t>({n, m_length - m_pos, 0x7FFFFFFF}));
    const uint64_t real = m_runs->size();
    // A read may straddle the end of the runs: with 100 real bytes, a zero tail of 20 and position
    // 90, asking for 50 takes 30, of which 10 are read and 20 zeroed.
    const size_t fromRuns = m_pos < real ? static_cast<size_t>(std::min<uint64_t>(take, real - m_pos)) : 0;
    if (fromRuns && !m_runs->read(m_pos, buffer, fromRuns)) return -1;
    std::memset(buffer + fromRuns, 0, take - fromRuns);
    m_pos += take;
    return static_cast<long>(take);
}

} // namespace cormedia

#include "AviChunks.h"
#include <algorithm>
#include <cstring>

namespace cormedia {
namespace {

constexpr unsigned kMaxDepth = 4;
constexpr size_t kMaxChunks = 4u << 20;

struct Walk {
    ByteSource& src;
    int audioStream = -1;
    int streams = 0;
    char wanted[4] = {};
    std::vector<AviChunk>* out;
};

bool id(const uint8_t* p, const char* s) {
    return std::memcmp(p, s, 4) == 0;
}

// Walks the chunks in [begin, end); lists are entered.
void walk(Walk& w, uint64_t begin, uint64_t end, unsigned depth, bool inMovi) {
    uint64_t pos = begin;
    while (pos + 8 <= end && w.out->size() < kMaxChunks) {
        uint8_t h[12];
        if (!w.src.read(pos, h, 8)) return;
        const uint32_t size = le32(h + 4);
        const uint64_t body = pos + 8;
        const uint64_t stop = std::min<uint64_t>(body + size, end); // a size past the end is cut there
        if (id(h, "LIST") && size >= 4 && depth < kMaxDepth) {
            if (!w.src.read(body, h + 8, 4)) return;
            const bool movi = id(h + 8, "movi");
            if (id(h + 8, "strl")) ++w.streams;
            if (movi && w.audioStream < 0) return; // no audio stream declared before the data
            walk(w, body + 4, stop, depth + 1, inMovi || movi);
        } else if (id(h, "strh") && size >= 4 && w.audioStream < 0) {
            uint8_t type[4];
            if (w.src.read(body, type, 4) && id(type, "auds")) {
                w.audioStream = w.streams - 1;
                w.wanted[0] = static_cast<char>('0' + (w.audioStream / 10) % 10);
                w.wanted[1] = static_cast<char>('0' + w.audioStream % 10);
                w.wanted[2] = 'w';
                w.wanted[3] = 'b';
            }
        } else if (inMovi && w.audioStream >= 0 && std::memcmp(h, w.wanted, 4) == 0 && size > 0) {
            w.out->push_back({body, static_cast<uint32_t>(stop - body)});
        }
        pos = body + size + (size & 1);
    }
}

} // namespace

bool AviChunks::audioChunks(ByteSource& src, std::vector<AviChunk>& out) {
    out.clear();
    uint8_t h[12];
    if (src.size() < 12 || !src.read(0, h, 12) || !id(h, "RIFF") || !id(h + 8, "AVI ")) return false;
    const uint64_t end = std::min<uint64_t>(uint64_t(le32(h + 4)) + 8, src.size());
    Walk w{src, -1, 0, {}, &out};
    walk(w, 12, le32(h + 4) == 0 ? src.size() : end, 0, false);
    return w.audioStream >= 0 && !out.empty();
}

ChunkedByteSource::ChunkedByteSource(ByteSource& file, const std::vector<AviChunk>& chunks)
    : m_file(file), m_chunks(chunks) {
    m_starts.reserve(chunks.size());
    for (const AviChunk& c : chunks) {
        m_starts.push_back(m_size);
        m_size += c.size;
    }
}

bool ChunkedByteSource::read(uint64_t offset, void* buffer, size_t n) {
    if (offset > m_size || n > m_size - offset) return false;
    auto* p = static_cast<uint8_t*>(buffer);
    size_t i =
        static_cast<size_t>(std::upper_bound(m_starts.begin(), m_starts.end(), offset) - m_starts.begin()) -
        1;
    while (n) {
        const uint64_t within = offset - m_starts[i];
        const size_t take = static_cast<size_t>(std::min<uint64_t>(n, m_chunks[i].size - within));
        if (!m_file.read(m_chunks[i].offset + within, p, take)) return false;
        p += take;
        offset += take;
        n -= take;
        ++i;
    }
    return true;
}

} // namespace cormedia

#include "AviChunks.h"
#include <algorithm>
#include <cstring>
#include <memory>

namespace cormedia {
namespace {

constexpr unsigned kMaxDepth = 4;
constexpr size_t kMaxChunks = 4u << 20;
constexpr size_t kMaxStreams = 100; // chunk ids number streams with two digits
constexpr uint32_t kMaxFormat = 65536;
constexpr unsigned kMaxSegments = 4096; // RIFF 'AVIX' extensions of a large file
constexpr uint64_t kResyncSpan = 16u << 20; // how far past a damaged chunk the next one is looked for

struct Range {
    uint64_t begin, end;
};

bool id(const uint8_t* p, const char* s) {
    return std::memcmp(p, s, 4) == 0;
}

// Calls f(header, body, stop, size) for each chunk in [begin, end); `stop`
// is the body's end cut to `end`. f returns false to stop early.
template <typename F> void eachChunk(ByteSource& src, uint64_t begin, uint64_t end, F f) {
    uint64_t pos = begin;
    for (size_t n = 0; pos + 8 <= end && n < kMaxChunks; ++n) {
        uint8_t h[8];
        if (!src.read(pos, h, 8)) return;
        const uint32_t size = le32(h + 4);
        const uint64_t body = pos + 8;
        if (!f(h, body, std::min<uint64_t>(body + size, end), size)) return;
        pos = body + size + (size & 1);
    }
}

struct Walker {
    ByteSource& src;
    AviLayout& out;
    bool haveMain = false;
    std::vector<Range> movi; // bodies of the 'movi' lists, after their type
    uint64_t moviType = 0;   // where the first 'movi' type sits: the base of idx1 offsets
    Range index{0, 0};
    bool haveIndex = false;
    int openMovi = -1;    // a 'movi' list without a size: it runs to its form's end
    unsigned segments = 0; // 'AVIX' forms walked
};

bool digit(uint8_t c) {
    return c >= '0' && c <= '9';
}
bool lower(uint8_t c) {
    return c >= 'a' && c <= 'z';
}
// The ids a 'movi' list holds: stream chunks ("01wb"), their indexes
// ("ix01"), lists, padding.
bool moviId(const uint8_t* h) {
    return (digit(h[0]) && digit(h[1]) && lower(h[2]) && lower(h[3])) ||
           (h[0] == 'i' && h[1] == 'x' && digit(h[2]) && digit(h[3])) || id(h, "LIST") || id(h, "JUNK") ||
           id(h, "idx1") || id(h, "RIFF");
}

// A chunk header at `at` that fits in [at, end) and is followed by another
// one (or by the end): where walking goes on after a damaged chunk.
bool chunkAt(ByteSource& src, uint64_t at, uint64_t end) {
    uint8_t h[8];
    if (at + 8 > end || !src.read(at, h, 8) || !moviId(h)) return false;
    const uint64_t next = at + 8 + le32(h + 4) + (le32(h + 4) & 1);
    if (next > end) return false;
    return next + 8 > end || (src.read(next, h, 8) && moviId(h));
}

uint64_t resync(ByteSource& src, uint64_t from, uint64_t end) {
    const uint64_t stop = end - from > kResyncSpan ? from + kResyncSpan : end;
    for (uint64_t at = from; at + 8 <= stop; ++at)
        if (chunkAt(src, at, end)) return at;
    return end;
}

void streamList(Walker& w, uint64_t begin, uint64_t end) {
    AviStream s;
    eachChunk(w.src, begin, end, [&](const uint8_t* h, uint64_t body, uint64_t stop, uint32_t size) {
        if (id(h, "strh") && size >= 48 && stop - body >= 48) {
            uint8_t b[56] = {};
            const size_t n = stop - body >= 56 && size >= 56 ? 56 : 48;
            if (!w.src.read(body, b, n)) return false;
            s.type = le32(b);
            s.handler = le32(b + 4);
            s.scale = le32(b + 20);
            s.rate = le32(b + 24);
            s.length = le32(b + 32);
            s.sampleSize = le32(b + 44);
            for (int i = 0; i < 4 && n == 56; ++i)
                s.frame[i] = static_cast<int16_t>(le16(b + 48 + 2 * i));
        } else if (id(h, "strf") && size <= kMaxFormat && stop - body == size && s.format.empty()) {
            s.format.resize(size);
            if (size && !w.src.read(body, s.format.data(), size)) s.format.clear();
        }
        return true;
    });
    w.out.streams.push_back(std::move(s)); // a list without its header still takes its number
}

void headerList(Walker& w, uint64_t begin, uint64_t end) {
    eachChunk(w.src, begin, end, [&](const uint8_t* h, uint64_t body, uint64_t stop, uint32_t size) {
        uint8_t t[4];
        if (id(h, "avih") && size >= 56 && stop - body >= 56) {
            uint8_t b[56];
            if (!w.src.read(body, b, 56)) return false;
            w.out.declaredStreams = le32(b + 24);
            w.haveMain = true;
        } else if (id(h, "LIST") && size >= 4 && stop - body >= 4 && w.src.read(body, t, 4) &&
                   id(t, "strl")) {
            if (w.out.streams.size() >= kMaxStreams) return false;
            streamList(w, body + 4, stop);
        }
        return true;
    });
}

// One RIFF form: 'AVI ' (headers, movi, idx1) or an 'AVIX' extension (movi only).
void form(Walker& w, uint64_t begin, uint64_t end, bool first) {
    eachChunk(w.src, begin, end, [&](const uint8_t* h, uint64_t body, uint64_t stop, uint32_t size) {
        uint8_t t[4];
        if (id(h, "LIST") && size <= 4 && w.openMovi < 0 && body + 4 <= end && w.src.read(body, t, 4) &&
            id(t, "movi")) {
            // Its writer never set the size: the list holds what follows up
            // to the index, and the rest of the form is walked from there.
            if (w.movi.empty()) w.moviType = body;
            w.openMovi = static_cast<int>(w.movi.size());
            w.movi.push_back({body + 4, end});
            form(w, body + 4, end, first);
            return false;
        }
        if (first && id(h, "RIFF") && size >= 4 && stop - body >= 4 && w.src.read(body, t, 4) &&
            id(t, "AVIX") && w.segments < kMaxSegments) {
            ++w.segments; // an extension the first form's size takes in
            form(w, body + 4, stop, false);
        } else if (id(h, "LIST") && size >= 4 && stop - body >= 4 && w.src.read(body, t, 4)) {
            if (first && id(t, "hdrl") && !w.haveMain) headerList(w, body + 4, stop);
            if (id(t, "movi")) {
                if (w.movi.empty()) w.moviType = body;
                w.movi.push_back({body + 4, stop});
            }
        } else if (first && id(h, "idx1") && !w.haveIndex) {
            w.index = {body, stop};
            w.haveIndex = true;
        }
        return true;
    });
}

// The wanted chunks of a 'movi' list. A header that is no chunk's, or a
// size past the list's end with a chunk further on, is damage: walking goes
// on at the next chunk found, and the damaged one is left out. A size past
// the end with nothing after it is a file cut inside that chunk.
void scan(Walker& w, uint64_t begin, uint64_t end, const uint8_t wanted[4], unsigned depth) {
    auto& chunks = w.out.audioChunks;
    uint64_t pos = begin;
    for (size_t n = 0; pos + 8 <= end && n < kMaxChunks && chunks.size() < kMaxChunks; ++n) {
        uint8_t h[8], t[4];
        if (!w.src.read(pos, h, 8)) return;
        const uint32_t size = le32(h + 4);
        const uint64_t body = pos + 8;
        if (!moviId(h)) {
            pos = resync(w.src, pos + 1, end);
            continue;
        }
        if (size > end - body) {
            const uint64_t next = resync(w.src, body, end);
            if (next < end) {
                pos = next;
                continue;
            }
            if (end - body > kResyncSpan) return;
        }
        const uint64_t stop = std::min<uint64_t>(body + size, end);
        if (id(h, "LIST") && size >= 4 && stop - body >= 4 && depth < kMaxDepth && w.src.read(body, t, 4))
            scan(w, body + 4, stop, wanted, depth + 1); // 'rec ' groups
        else if (std::memcmp(h, wanted, 4) == 0 && stop > body)
            chunks.push_back({body, stop - body});
        pos = body + size + (size & 1);
    }
}

// The audio entries of idx1, when every one of them points at a chunk that
// lies inside the first movi list; false leaves the list to a scan.
bool fromIndex(Walker& w, const uint8_t wanted[4]) {
    if (!w.haveIndex || w.movi.empty()) return false;
    const Range movi = w.movi.front();
    auto& chunks = w.out.audioChunks;
    const uint64_t entries = std::min<uint64_t>((w.index.end - w.index.begin) / 16, kMaxChunks);
    uint64_t base = 0;
    bool baseKnown = false;
    uint8_t block[16 * 1024];
    for (uint64_t e = 0; e < entries;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(entries - e, sizeof block / 16));
        if (!w.src.read(w.index.begin + e * 16, block, n * 16)) return false;
        for (size_t k = 0; k < n; ++k) {
            const uint8_t* entry = block + 16 * k;
            if (std::memcmp(entry, wanted, 4) != 0) continue;
            const uint32_t offset = le32(entry + 8), size = le32(entry + 12);
            if (!baseKnown) {
                // Offsets count from the 'movi' type, or (some writers) from
                // the file's start; a damaged chunk size still names its id.
                for (bool sized : {true, false})
                    for (uint64_t b : {w.moviType, uint64_t(0)}) {
                        uint8_t h[8];
                        if (!baseKnown && w.src.read(b + offset, h, 8) && std::memcmp(h, wanted, 4) == 0 &&
                            (!sized || le32(h + 4) == size)) {
                            base = b;
                            baseKnown = true;
                        }
                    }
                if (!baseKnown) return false;
            }
            const uint64_t at = base + offset;
            if (at < movi.begin || at + 8 + uint64_t(size) > movi.end) return false;
            if (size) chunks.push_back({at + 8, size});
        }
        e += n;
    }
    return !chunks.empty();
}

} // namespace

uint64_t AviLayout::audioBytes() const {
    uint64_t n = 0;
    for (const AviChunk& c : audioChunks)
        n += c.size;
    return n;
}

AviError AviChunks::parse(ByteSource& file, AviLayout& out) {
    out = AviLayout();
    auto window = std::make_unique<BufferedByteSource>(file);
    ByteSource& src = *window;
    uint8_t h[12];
    if (src.size() < 12 || !src.read(0, h, 12) || !id(h, "RIFF") || !id(h + 8, "AVI "))
        return AviError::NotAvi;
    const uint32_t riff = le32(h + 4);
    const uint64_t end = riff == 0 ? src.size() : std::min<uint64_t>(uint64_t(riff) + 8, src.size());
    Walker w{src, out, false, {}, 0, {0, 0}, false};
    form(w, 12, end, true);
    if (!w.haveMain) return AviError::NoHeader;
    if (w.openMovi >= 0 && w.haveIndex && w.index.begin >= w.movi[w.openMovi].begin + 8)
        w.movi[w.openMovi].end = w.index.begin - 8;
    // Files past 1 GB go on in further RIFF forms of type 'AVIX'.
    uint64_t pos = uint64_t(riff) + 8 + (riff & 1);
    for (unsigned n = 0; riff && n < kMaxSegments && pos + 12 <= src.size(); ++n) {
        if (!src.read(pos, h, 12) || !id(h, "RIFF") || !id(h + 8, "AVIX")) break;
        const uint32_t size = le32(h + 4);
        form(w, pos + 12, std::min<uint64_t>(pos + 8 + uint64_t(size), src.size()), false);
        pos += 8 + uint64_t(size) + (size & 1);
    }

    for (size_t i = 0; i < out.streams.size(); ++i) {
        const uint32_t type = out.streams[i].type;
        if (out.video < 0 && type == 0x73646976u) out.video = static_cast<int>(i); // 'vids'
        if (out.audio < 0 && type == 0x73647561u) out.audio = static_cast<int>(i); // 'auds'
    }
    if (out.audio < 0) return AviError::None;
    const uint8_t wanted[4] = {static_cast<uint8_t>('0' + out.audio / 10),
                               static_cast<uint8_t>('0' + out.audio % 10), 'w', 'b'};
    out.fromIndex = fromIndex(w, wanted);
    if (!out.fromIndex) {
        out.audioChunks.clear();
        for (const Range& r : w.movi)
            scan(w, r.begin, r.end, wanted, 0);
    } else {
        for (size_t i = 1; i < w.movi.size(); ++i) // idx1 covers the first form only
            scan(w, w.movi[i].begin, w.movi[i].end, wanted, 0);
    }
    return AviError::None;
}

bool AviChunks::audioChunks(ByteSource& src, std::vector<AviChunk>& out) {
    AviLayout layout;
    const bool ok = parse(src, layout) == AviError::None && layout.audio >= 0 && !layout.audioChunks.empty();
    out = std::move(layout.audioChunks);
    return ok;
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
    if (n == 0) return true;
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

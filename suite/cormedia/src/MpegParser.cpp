#include "MpegParser.h"
#include <cstring>

namespace cormedia {
namespace {

constexpr uint64_t kSyncSearch = 128 * 1024; // how far from the start the first frame may lie
constexpr uint32_t kResync = 8192;           // junk tolerated between frames
constexpr unsigned kConfirm = 3;             // consecutive frames that make a stream
constexpr unsigned kSpotChecks = 15;         // places where a stream taken at its Info frame's word is looked at

// Reads through a window so frame walking costs few file reads.
class Window {
public:
    explicit Window(ByteSource& s) : m_src(s) {}
    bool get(uint64_t at, uint8_t* out, size_t n) {
        if (at < m_base || at + n > m_base + m_len) {
            const uint64_t size = m_src.size();
            if (at >= size || n > size - at) return false;
            m_base = at;
            m_len = static_cast<size_t>(size - at < sizeof m_buf ? size - at : sizeof m_buf);
            if (!m_src.read(m_base, m_buf, m_len)) {
                m_len = 0;
                return false;
            }
        }
        std::memcpy(out, m_buf + (at - m_base), n);
        return true;
    }
    uint64_t size() const { return m_src.size(); }

private:
    ByteSource& m_src;
    uint8_t m_buf[65536];
    uint64_t m_base = 0;
    size_t m_len = 0;
};

// The length of an ID3v2 tag at `at`, its header and footer included; 0 when none is there.
uint64_t id3v2At(Window& w, uint64_t at) {
    uint8_t h[10];
    if (!w.get(at, h, 10) || std::memcmp(h, "ID3", 3) != 0 || h[3] == 0xFF || h[4] == 0xFF) return 0;
    if ((h[6] | h[7] | h[8] | h[9]) & 0x80) return 0;
    const uint64_t size = (uint64_t(h[6]) << 21) | (h[7] << 14) | (h[8] << 7) | h[9];
    return 10 + size + ((h[5] & 0x10) ? 10 : 0);
}

// Past a run of zero bytes at `at` (padding before the audio).
uint64_t skipZeros(Window& w, uint64_t at) {
    uint8_t b[4096];
    while (at < w.size()) {
        const size_t n = static_cast<size_t>(w.size() - at < sizeof b ? w.size() - at : sizeof b);
        if (!w.get(at, b, n)) return at;
        size_t i = 0;
        while (i < n && b[i] == 0)
            ++i;
        at += i;
        if (i < n) break;
    }
    return at;
}

// A copy of the header right after it (the padding bit aside): a run of
// bare headers, which holds no audio.
bool bareHeader(Window& w, uint64_t at, const uint8_t h[4]) {
    uint8_t b[4];
    return w.get(at + 4, b, 4) && b[0] == h[0] && b[1] == h[1] && (b[2] | 2) == (h[2] | 2) && b[3] == h[3];
}

bool frameAt(Window& w, uint64_t at, MpegHeader& out) {
    uint8_t h[4];
    return w.get(at, h, 4) && MpegHeader::parse(h, out) && !bareHeader(w, at, h);
}

// A frame at `at` followed by kConfirm-1 more of the same stream. Fewer
// frames do when they end the file and start at its audio (`start`): a
// lone header whose frame happens to end with the file is no stream.
bool confirmed(Window& w, uint64_t at, MpegHeader& first, uint64_t start) {
    if (!frameAt(w, at, first)) return false;
    uint64_t pos = at + first.frameBytes;
    for (unsigned i = 1; i < kConfirm; ++i) {
        MpegHeader next;
        if (pos == w.size()) return at == start || i >= 2; // a very short file
        if (!frameAt(w, pos, next) || !next.sameStream(first)) return false;
        pos += next.frameBytes;
    }
    return true;
}

// Whether a run of frames of `first`'s stream starts within `span` bytes of `at`.
bool streamNear(Window& w, uint64_t at, uint64_t span, const MpegHeader& first) {
    MpegHeader h;
    for (uint64_t p = at; p < at + span && p + 4 <= w.size(); ++p)
        if (confirmed(w, p, h, ~uint64_t(0)) && h.sameStream(first)) return true;
    return false;
}

void readInfoFrame(Window& w, uint64_t at, const MpegHeader& h, MpegInfo& out) {
    const unsigned side = h.version == 10 ? (h.channels == 1 ? 17 : 32) : (h.channels == 1 ? 9 : 17);
    uint8_t tag[4];
    const uint64_t x = at + 4 + side;
    if (h.layer != 3) return;
    // A VBRI frame (Fraunhofer's encoder) sits at a fixed place and holds no
    // audio; its counts are left alone and the stream walked instead.
    if (w.get(at + 36, tag, 4) && std::memcmp(tag, "VBRI", 4) == 0) {
        out.infoFrame = true;
        return;
    }
    if (!w.get(x, tag, 4)) return;
    if (std::memcmp(tag, "Xing", 4) != 0 && std::memcmp(tag, "Info", 4) != 0) return;
    out.infoFrame = true;
    uint8_t f[8];
    if (!w.get(x + 4, f, 8)) return;
    const uint32_t flags = f[3];
    auto be32 = [](const uint8_t* b) {
        return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
    };
    if (flags & 1) out.infoFrames = be32(f + 4);
    if (flags & 2) {
        uint8_t n[4];
        if (w.get(x + 8 + ((flags & 1) ? 4 : 0), n, 4)) out.infoBytes = be32(n);
    }
    uint64_t lame = x + 8 + ((flags & 1) ? 4 : 0) + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) +
                    ((flags & 8) ? 4 : 0);
    uint8_t l[24];
    if (lame + 24 > at + h.frameBytes || !w.get(lame, l, 24)) return;
    // LAME and encoders writing its tag layout (Lavc/Lavf) keep delay and padding here.
    if (std::memcmp(l, "LAME", 4) != 0 && std::memcmp(l, "Lavc", 4) != 0 && std::memcmp(l, "Lavf", 4) != 0)
        return;
    out.lameTag = true;
    out.encoderDelay = (uint32_t(l[21]) << 4) | (l[22] >> 4);
    out.encoderPadding = ((uint32_t(l[22]) & 0x0F) << 8) | l[23];
}

// The size of a frame of `h`'s stream at bitrate index `index` (1..14),
// without padding.
unsigned frameBytesAt(const MpegHeader& h, unsigned index) {
    const unsigned base = h.rate << (h.version == 10 ? 0 : h.version == 20 ? 1 : 2);
    const unsigned sri = base == 44100 ? 0 : base == 48000 ? 1 : 2;
    const uint8_t bytes[4] = {0xFF,
                              static_cast<uint8_t>(0xE1 |
                                                   ((h.version == 10   ? 3
                                                     : h.version == 20 ? 2
                                                                       : 0)
                                                    << 3) |
                                                   ((4 - h.layer) << 1)),
                              static_cast<uint8_t>((index << 4) | (sri << 2)),
                              static_cast<uint8_t>(h.channels == 1 ? 0xC0 : 0)};
    MpegHeader f;
    return MpegHeader::parse(bytes, f) ? f.frameBytes : 0;
}

} // namespace

bool MpegHeader::parse(const uint8_t h[4], MpegHeader& out) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;
    const unsigned ver = (h[1] >> 3) & 3, lay = (h[1] >> 1) & 3;
    const unsigned bri = h[2] >> 4, sri = (h[2] >> 2) & 3, pad = (h[2] >> 1) & 1, mode = h[3] >> 6;
    if (ver == 1 || lay == 0 || bri == 0 || bri == 15 || sri == 3) return false; // free format unsupported
    static const unsigned rates[3] = {44100, 48000, 32000};
    static const unsigned br[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    out.version = ver == 3 ? 10 : ver == 2 ? 20 : 25;
    out.layer = 4 - lay;
    const bool mpeg1 = out.version == 10;
    out.bitrate = br[mpeg1 ? 0 : 1][out.layer - 1][bri] * 1000;
    out.rate = rates[sri] >> (mpeg1 ? 0 : out.version == 20 ? 1 : 2);
    out.channels = mode == 3 ? 1 : 2;
    if (out.layer == 1) {
        out.samples = 384;
        out.frameBytes = (12 * out.bitrate / out.rate + pad) * 4;
    } else if (out.layer == 2 || mpeg1) {
        out.samples = 1152;
        out.frameBytes = 144 * out.bitrate / out.rate + pad;
    } else {
        out.samples = 576;
        out.frameBytes = 72 * out.bitrate / out.rate + pad;
    }
    return out.frameBytes >= 8;
}

bool MpegParser::looksLikeMpeg(ByteSource& src) {
    MpegInfo info;
    return parse(src, info);
}

bool MpegParser::parse(ByteSource& src, MpegInfo& out, bool walk) {
    out = MpegInfo();
    Window w(src);
    const uint64_t size = w.size();
    uint64_t start = id3v2At(w, 0);
    if (start >= size) return false;
    // Zero padding before the audio does not count against the search.
    start = skipZeros(w, start);

    uint64_t pos = start;
    MpegHeader first;
    const uint64_t limit = start + kSyncSearch < size ? start + kSyncSearch : size;
    while (pos + 4 <= limit && !confirmed(w, pos, first, start))
        ++pos;
    if (pos + 4 > limit) return false;

    readInfoFrame(w, pos, first, out);
    if (out.infoFrame) pos += first.frameBytes;
    out.first = first;
    out.audioOffset = pos;

    if (!walk && out.infoFrame && out.infoFrames && out.infoBytes > first.frameBytes) {
        const uint64_t stated = out.audioOffset - first.frameBytes + out.infoBytes;
        uint8_t tag[3];
        const bool id3v1 = size >= 128 && w.get(size - 128, tag, 3) && std::memcmp(tag, "TAG", 3) == 0;
        // The stated frames must fit the stated bytes at some bitrate of the stream.
        const uint64_t bytes = stated - out.audioOffset, frames = out.infoFrames;
        const unsigned small = frameBytesAt(first, 1), large = frameBytesAt(first, 14) + 4;
        const bool fits = small && frames * small <= bytes && bytes <= frames * large;
        // A stream that changes its mode or breaks off inside the stated
        // bytes is walked: its Info frame counts what the encoder wrote.
        bool whole = fits && (stated == size || (id3v1 && stated == size - 128));
        for (unsigned k = 1; whole && k <= kSpotChecks; ++k)
            whole = streamNear(w, out.audioOffset + bytes * k / (kSpotChecks + 1), 2 * large, first);
        if (whole) {
            out.walked = false;
            out.frames = out.infoFrames;
            out.audioBytes = stated - out.audioOffset;
            // The average rate of the stated bytes over the stated time.
            out.bitrateSum = out.audioBytes * 8 * first.rate / first.samples;
            return true;
        }
    }
    uint64_t end = pos, runStart = pos, joined = 0;
    while (pos + 4 <= size) {
        MpegHeader h;
        if (frameAt(w, pos, h) && h.sameStream(first)) {
            if (pos == runStart && out.frames) {
                // A stream joined on after junk or a tag may open with its
                // own Info frame, which holds no audio.
                MpegInfo joinedOn;
                readInfoFrame(w, pos, h, joinedOn);
                if (joinedOn.infoFrame) {
                    runStart = end = pos += h.frameBytes;
                    continue;
                }
            }
            if (out.frames == 0) out.first = h;
            if (out.frames % MpegInfo::kSeekStride == 0) out.frameOffsets.push_back(joined + (pos - runStart));
            ++out.frames;
            out.bitrateSum += h.bitrate;
            if (pos + h.frameBytes > size) { // cut in the middle of this frame
                out.missingBytes = static_cast<uint32_t>(pos + h.frameBytes - size);
                end = size;
                break;
            }
            pos += h.frameBytes;
            end = pos;
            continue;
        }
        uint8_t tag[3];
        if (w.get(pos, tag, 3) && std::memcmp(tag, "TAG", 3) == 0) break; // ID3v1
        // Junk between frames (a damaged header among them, or the tag of a
        // file joined on): look a little way ahead for the stream again, and
        // leave the junk out.
        const uint64_t tagBytes = id3v2At(w, pos);
        if (tagBytes > size - pos) break;
        uint64_t next = pos + (tagBytes ? tagBytes : 1);
        const uint64_t stop = size - next > kResync ? next + kResync : size;
        MpegHeader again;
        while (next + 4 <= stop && !(confirmed(w, next, again, ~uint64_t(0)) && again.sameStream(first)))
            ++next;
        if (next + 4 > stop) break;
        if (end > runStart) out.runs.push_back({runStart, end - runStart});
        joined += end - runStart;
        runStart = pos = end = next;
    }
    if (end > runStart) out.runs.push_back({runStart, end - runStart});
    out.audioBytes = joined + (end - runStart);
    return out.frames > 0;
}

} // namespace cormedia

/*
 * Recognises a picture file by its leading bytes and fills a PictureHeader from the format's own
 * header fields, without decoding a pixel. read() picks one parser by signature, and the parsers
 * fetch what they need through at(), which refuses any range outside the file. The format is set
 * before the parser runs and valid is assigned only as a parser's last step, so a damaged file
 * keeps its recognised format, and perhaps some fields, while valid stays at its default. Loops
 * that follow offsets or lengths taken from the file carry a guard count, so malformed data cannot
 * keep them running.
 */
#include "PictureHeader.h"
#include <cstring>

namespace corfile {
namespace {

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t le32(const std::uint8_t* p) {
    // The top byte is widened to unsigned before the shift, since a byte of 0x80 or more moved up
    // 24 places would not fit a signed int.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
std::uint32_t be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

} // namespace

bool PictureHeaderReader::at(std::uint64_t offset, void* out, std::uint32_t size) const {
    // The order matters: once offset is known to be within the file, m_size - offset cannot wrap,
    // whereas testing offset + size could overflow for a huge offset.
    if (offset > m_size || size > m_size - offset) return false;
    return m_readAt(m_context, offset, out, size);
}

PictureHeader PictureHeaderReader::read() {
    PictureHeader h;
    std::uint8_t s[44] = {};
    // A file shorter than 44 bytes is read as far as it goes and the rest of s stays zero. Each
    // signature test below also checks m_size, so this padding is never taken for file content.
    if (!at(0, s, m_size < sizeof s ? static_cast<std::uint32_t>(m_size) : sizeof s)) return h;
    if (m_size >= 2 && s[0] == 'B' && s[1] == 'M') {
        h.format = kFmtBmp;
        bmp(h);
    } else if (m_size >= 8 && std::memcmp(s, "\x89PNG\r\n\x1a\n", 8) == 0) {
        h.format = kFmtPng;
        png(h);
    } else if (m_size >= 6 && (std::memcmp(s, "GIF87a", 6) == 0 || std::memcmp(s, "GIF89a", 6) == 0)) {
        h.format = kFmtGif;
        gif(h);
    } else if (m_size >= 3 && s[0] == 0xFF && s[1] == 0xD8 && s[2] == 0xFF) {
        h.format = kFmtJpeg;
        jpeg(h);
    } else if (m_size >= 8 && ((s[0] == 'I' && s[1] == 'I' && s[2] == 42 && s[3] == 0) ||
                               (s[0] == 'M' && s[1] == 'M' && s[2] == 0 && s[3] == 42))) {
        h.format = kFmtTiff;
        tiff(h, s[0] == 'M');
    } else if (m_size >= 44 && le32(s) == 1 && std::memcmp(s + 40, " EMF", 4) == 0) {
        h.format = kFmtEmf;
        emf(h);
    }
    return h;
}

void PictureHeaderReader::bmp(PictureHeader& h) {
    std::uint8_t b[54];
    // 26 bytes are the 14-byte file header and the smallest info header, 12 bytes. The longer form
    // is read again to 54 bytes once its size is known, so a tiny old-style file is not refused
    // for being short.
    if (!at(0, b, 26)) return;
    const std::uint32_t infoSize = le32(b + 14);
    std::int32_t width, height;
    std::uint32_t bits, used = 0;
    if (infoSize == 12) {
        width = le16(b + 18);
        height = le16(b + 20);
        bits = le16(b + 24);
    } else if (infoSize >= 40 && infoSize <= 124) {
        if (!at(0, b, 54)) return;
        width = static_cast<std::int32_t>(le32(b + 18));
        height = static_cast<std::int32_t>(le32(b + 22));
        bits = le16(b + 28);
        used = le32(b + 46);
    } else {
        return;
    }
    // A negative height marks rows stored top-down and is negated below. INT32_MIN is refused
    // because its negation does not fit 32 bits.
    if (width <= 0 || height == 0 || height == INT32_MIN) return;
    h.width = static_cast<std::uint32_t>(width);
    h.height = static_cast<std::uint32_t>(height < 0 ? -height : height);
    h.bitDepth = bits;
    if (bits <= 8) {
        h.color = kColorIndexed;
        h.channels = 1;
        h.bitsPerSample = bits;
        // A zero colour count means the full palette for the depth: 4 bits give 1 << 4 = 16
        // entries. A stated count above 256 returns before valid is set.
        h.paletteColors = used ? used : 1u << bits;
        if (h.paletteColors > 256) return;
    } else {
        h.color = bits == 32 ? kColorRgbAlpha : kColorRgb;
        h.channels = bits == 32 ? 4 : 3;
        h.bitsPerSample = 8;
        if (bits == 16) {
            // 5-5-5 words unless bit fields give green six bits.
            std::uint8_t mask[4];
            // The info size is tested first because b is filled past byte 26 only for the longer
            // header. With compression 3 the colour masks start at 54, red first, so green is at
            // 58; 0x7E0 has six bits set. If the mask cannot be read, 5 is assumed.
            const std::uint32_t compression = infoSize >= 40 ? le32(b + 30) : 0;
            h.bitsPerSample = compression == 3 && at(58, mask, 4) && le32(mask) == 0x7E0 ? 6 : 5;
        }
    }
    h.valid = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

void PictureHeaderReader::png(PictureHeader& h) {
    std::uint8_t b[33];
    // 33 bytes are the 8-byte signature and the whole IHDR chunk: length, type, 13 data bytes and
    // checksum. IHDR has to come first, as the fields below are read at fixed offsets.
    if (!at(0, b, 33) || std::memcmp(b + 12, "IHDR", 4) != 0 || be32(b + 8) != 13) return;
    h.width = be32(b + 16);
    h.height = be32(b + 20);
    const unsigned depth = b[24], type = b[25];
    static const struct {
        unsigned type, channels, color;
    } kTypes[] = {{0, 1, kColorGray},
                  {2, 3, kColorRgb},
                  {3, 1, kColorIndexed},
                  {4, 2, kColorGrayAlpha},
                  {6, 4, kColorRgbAlpha}};
    bool known = false;
    for (const auto& t : kTypes)
        if (t.type == type) {
            h.channels = t.channels;
            h.color = t.color;
            known = true;
        }
    if (!known || !(depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)) return;
    h.bitsPerSample = depth;
    // PNG states its depth per channel, so 8-bit colour with alpha becomes 8 * 4 = 32 bits per
    // pixel.
    h.bitDepth = depth * h.channels;
    // The chunks must run whole from the header to IEND, with image data
    // between and every checksum right: a cut, spliced or corrupted file is
    // damaged before any codec sees it (Wine's PNG codec leaks on each
    // damaged file it is given).
    bool data = false, end = false;
    // Starts at IHDR again, just past the signature, so that its checksum is verified too.
    std::uint64_t offset = 8;
    // A chunk takes at least 12 bytes (length, type, checksum), so a file cannot hold more than
    // m_size / 12 of them. Bytes after IEND are not looked at.
    for (std::uint64_t guard = 0; !end && guard < m_size / 12 + 1; ++guard) {
        std::uint8_t c[8];
        if (!at(offset, c, 8)) return;
        const std::uint32_t length = be32(c);
        if (length > 0x7FFFFFFFu || offset + 12ull + length > m_size) return;
        if (!chunkIntact(offset, length)) return;
        if (std::memcmp(c + 4, "PLTE", 4) == 0) {
            // Palette entries are three bytes each, and 768 bytes make the limit of 256 entries.
            if (length % 3 || length == 0 || length > 768) return;
            h.paletteColors = length / 3;
        } else if (std::memcmp(c + 4, "IDAT", 4) == 0) {
            if (type == 3 && !h.paletteColors) return; // an indexed picture needs its palette first
            data = true;
        } else if (std::memcmp(c + 4, "IEND", 4) == 0) {
            end = true;
        }
        offset += 12ull + length;
    }
    if (!data || !end) return;
    h.valid = h.width && h.height;
}

// Computes the chunk's CRC-32 over its type and data, but not its length field, and compares it
// with the big-endian value stored after them. The data passes through a fixed 16 KB buffer, so a
// large chunk never has to be in memory whole. An unreadable piece counts as a mismatch.
bool PictureHeaderReader::chunkIntact(std::uint64_t offset, std::uint32_t length) const {
    // Built once, on the first call; each entry is the CRC step for one byte value, which lets the
    // loop below handle a byte at a time instead of a bit.
    static const auto table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    std::uint8_t piece[16384];
    std::uint64_t at4 = offset + 4; // type and data
    for (std::uint64_t left = 4ull + length; left;) {
        const std::uint32_t n = left < sizeof piece ? static_cast<std::uint32_t>(left) : sizeof piece;
        if (!at(at4, piece, n)) return false;
        for (std::uint32_t i = 0; i < n; ++i) crc = table[(crc ^ piece[i]) & 0xFF] ^ (crc >> 8);
        at4 += n;
        left -= n;
    }
    std::uint8_t stored[4];
    // By now at4 has moved past type and data and points at the stored checksum.
    return at(at4, stored, 4) && be32(stored) == (crc ^ 0xFFFFFFFFu);
}

void PictureHeaderReader::gif(PictureHeader& h) {
    std::uint8_t b[13];
    if (!at(0, b, 13)) return;
    h.width = le16(b + 6);
    h.height = le16(b + 8);
    h.color = kColorIndexed;
    h.channels = 1;
    h.bitsPerSample = 8;
    h.bitDepth = 8; // codes of at most 8 bits
    std::uint64_t offset = 13;
    if (b[10] & 0x80) {
        // The low three bits hold the size as a power of two less one: 0 gives 2 entries, 7 gives
        // 256. The table follows the header at three bytes an entry.
        h.paletteColors = 2u << (b[10] & 7);
        offset += 3ull * h.paletteColors;
    }
    // Frames: image descriptors, with extensions between them, to the trailer.
    std::uint32_t frames = 0;
    // Steps over a run of data blocks, each led by its length byte, and leaves o just past the
    // zero length that ends the run. False if the file stops first.
    auto skipBlocks = [&](std::uint64_t& o) {
        for (int guard = 0; guard < (1 << 24); ++guard) {
            std::uint8_t n;
            if (!at(o, &n, 1)) return false;
            o += 1ull + n;
            if (n == 0) return true;
        }
        return false;
    };
    for (int guard = 0; guard < 100000; ++guard) {
        std::uint8_t kind;
        if (!at(offset, &kind, 1)) break; // a cut file: what was found stands
        if (kind == 0x3B) break;
        if (kind == 0x21) {
            // Skips the introducer and the label; what follows is walked as plain blocks whatever
            // the extension is.
            offset += 2;
            if (!skipBlocks(offset)) break;
        } else if (kind == 0x2C) {
            std::uint8_t d[10];
            if (!at(offset, d, 10)) break;
            offset += 10;
            if (d[9] & 0x80) {
                // Without a global palette, the first local one found supplies the count; later
                // ones only move the offset.
                if (!h.paletteColors) h.paletteColors = 2u << (d[9] & 7);
                offset += 3ull * (2u << (d[9] & 7));
            }
            offset += 1; // LZW code size
            if (!skipBlocks(offset)) break;
            // Counted only after its data was walked to the end, so a frame cut off midway is not
            // included.
            ++frames;
        } else {
            break;
        }
    }
    h.frames = frames;
    h.valid = h.width && h.height && frames > 0;
}

// Walks the marker segments after the two-byte start marker until the first frame header, which
// holds the size and channels. Reaching image data or the end marker before that leaves the
// picture invalid.
void PictureHeaderReader::jpeg(PictureHeader& h) {
    std::uint64_t offset = 2;
    for (int guard = 0; guard < 10000; ++guard) {
        std::uint8_t m[2];
        if (!at(offset, m, 2)) return;
        if (m[0] != 0xFF) return;
        if (m[1] == 0xFF) {
            ++offset; // fill byte
            continue;
        }
        const std::uint8_t marker = m[1];
        if (marker == 0xD9 || marker == 0xDA) return; // image data before any frame header
        // These markers stand alone, without a length field, so only their own two bytes are
        // skipped.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            offset += 2;
            continue;
        }
        std::uint8_t l[2];
        if (!at(offset + 2, l, 2)) return;
        const std::uint16_t length = be16(l);
        if (length < 2) return;
        // The range C0 to CF holds the frame headers, except C4, C8 and CC, which are not frames
        // and are skipped by length like other segments.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            std::uint8_t f[6];
            // The length counts its own two bytes, so 8 is the least that covers the six read
            // here: bits per sample, height, width and channel count.
            if (length < 8 || !at(offset + 4, f, 6)) return;
            h.bitsPerSample = f[0];
            h.height = be16(f + 1);
            h.width = be16(f + 3);
            h.channels = f[5];
            h.bitDepth = h.bitsPerSample * h.channels;
            h.color = h.channels == 1   ? kColorGray
                      : h.channels == 3 ? kColorRgb
                      : h.channels == 4 ? kColorCmyk
                                        : kColorNone;
            h.valid = h.width && h.height && h.color != kColorNone;
            return;
        }
        // The two extra bytes are the marker, which the length leaves out: a length of 16 moves on
        // by 18.
        offset += 2ull + length;
    }
}

void PictureHeaderReader::tiff(PictureHeader& h, bool big) {
    // The byte order is the file's own, so fields are read through these two helpers rather than
    // le16 or be16 directly.
    auto u16 = [big](const std::uint8_t* p) { return big ? be16(p) : le16(p); };
    auto u32 = [big](const std::uint8_t* p) { return big ? be32(p) : le32(p); };
    std::uint8_t b[8];
    if (!at(0, b, 8)) return;
    std::uint64_t ifd = u32(b + 4);
    // These starting values stand when the tag is absent: one sample of one bit. The photometric
    // value 0xFFFF matches no case below, so a file without that tag ends up with no colour model
    // and is not valid.
    std::uint32_t pages = 0, samples = 1, photometric = 0xFFFF;
    std::uint32_t bits[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    std::uint32_t bitsCount = 0;
    bool hasMap = false;
    for (int guard = 0; ifd && guard < 10000; ++guard) {
        std::uint8_t n[2];
        if (!at(ifd, n, 2)) break;
        const std::uint16_t entries = u16(n);
        // Only the first page describes the picture; later directories are just counted. A
        // directory cut short here returns at once, while a later one that cannot be read ends the
        // chain and keeps the pages found.
        if (pages == 0) {
            for (std::uint16_t i = 0; i < entries; ++i) {
                std::uint8_t e[12];
                if (!at(ifd + 2 + 12ull * i, e, 12)) return;
                const std::uint16_t tag = u16(e), type = u16(e + 2);
                const std::uint32_t count = u32(e + 4);
                // A 16-bit value sits in the first two of the four value bytes. Read as 32 bits in
                // a big-endian file, 00 08 00 00 would give 0x80000 instead of 8.
                auto value = [&]() -> std::uint32_t { return type == 3 ? u16(e + 8) : u32(e + 8); };
                switch (tag) {
                case 256:
                    h.width = value();
                    break;
                case 257:
                    h.height = value();
                    break;
                case 258:
                    if (type != 3 || count == 0 || count > 8) return;
                    bitsCount = count;
                    // Up to two 16-bit values fit in the entry itself; with more, the field holds
                    // their offset in the file. The limit of 8 above keeps both v and bits from
                    // overrunning.
                    if (count <= 2) {
                        bits[0] = u16(e + 8);
                        bits[1] = u16(e + 10);
                    } else {
                        std::uint8_t v[16];
                        if (!at(u32(e + 8), v, 2 * count)) return;
                        for (std::uint32_t k = 0; k < count; ++k) bits[k] = u16(v + 2 * k);
                    }
                    break;
                case 262:
                    photometric = value();
                    break;
                case 277:
                    samples = value();
                    break;
                case 320:
                    hasMap = true;
                    break;
                default:
                    break;
                }
            }
        }
        ++pages;
        std::uint8_t next[4];
        if (!at(ifd + 2 + 12ull * entries, next, 4)) break;
        const std::uint64_t following = u32(next);
        if (following <= ifd) break; // a chain that loops back is cut here
        ifd = following;
    }
    if (pages == 0 || samples == 0 || samples > 8) return;
    h.frames = pages;
    h.channels = samples;
    h.bitsPerSample = bits[0];
    h.bitDepth = 0;
    // Samples without a depth of their own take the first one's: three samples with a single
    // stated depth of 8 add up to 24. The check that samples is at most 8 keeps k inside bits.
    for (std::uint32_t k = 0; k < samples; ++k) h.bitDepth += bits[bitsCount ? (k < bitsCount ? k : 0) : 0];
    switch (photometric) {
    case 0:
    case 1:
        h.color = samples >= 2 ? kColorGrayAlpha : kColorGray;
        break;
    case 2:
        h.color = samples >= 4 ? kColorRgbAlpha : kColorRgb;
        break;
    case 3:
        h.color = kColorIndexed;
        // The depth limit keeps the count at 256 or less; without a colour map tag paletteColors
        // is left as it was.
        if (hasMap && h.bitsPerSample <= 8) h.paletteColors = 1u << h.bitsPerSample;
        break;
    case 5:
        h.color = kColorCmyk;
        break;
    default:
        h.color = kColorNone;
        break;
    }
    h.valid = h.width && h.height && h.color != kColorNone;
}

void PictureHeaderReader::emf(PictureHeader& h) {
    std::uint8_t b[24];
    if (!at(0, b, 24)) return;
    // The bounds in device units, inclusive.
    const std::int32_t l = static_cast<std::int32_t>(le32(b + 8)), t = static_cast<std::int32_t>(le32(b + 12));
    const std::int32_t r = static_cast<std::int32_t>(le32(b + 16)), bt = static_cast<std::int32_t>(le32(b + 20));
    if (r < l || bt < t) return;
    // Both edges belong to the picture, hence the + 1: 0 to 99 is 100 wide. The subtraction is
    // done in 64 bits because edges far apart, such as -2000000000 and 2000000000, differ by more
    // than a signed 32-bit value holds.
    h.width = static_cast<std::uint32_t>(static_cast<std::int64_t>(r) - l + 1);
    h.height = static_cast<std::uint32_t>(static_cast<std::int64_t>(bt) - t + 1);
    h.bitDepth = 24;
    h.channels = 3;
    h.bitsPerSample = 8;
    h.color = kColorRgb;
    h.valid = true;
}

} // namespace corfile

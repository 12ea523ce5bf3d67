#include "WavParser.h"
#include <cstring>
#include <memory>

namespace cormedia {
namespace {
constexpr unsigned kMaxChunks = 1u << 20; // empty chunks a writer put before the data
constexpr uint32_t kMaxFmtBytes = 4096;

bool plausibleId(const uint8_t id[4]) {
    for (int i = 0; i < 4; ++i)
        if (id[i] < 0x20 || id[i] > 0x7E) return false;
    return true;
}
} // namespace

bool WavParser::looksLikeWav(const uint8_t h[12]) {
    return std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "WAVE", 4) == 0;
}

WavError WavParser::parse(ByteSource& file, WavInfo& out) {
    out = WavInfo();
    auto window = std::make_unique<BufferedByteSource>(file);
    ByteSource& src = *window;
    const uint64_t fileSize = src.size();
    uint8_t header[12];
    if (fileSize < 12 || !src.read(0, header, 12))
        return fileSize < 12 ? WavError::Truncated : WavError::NotRiff;
    if (!looksLikeWav(header)) return WavError::NotRiff;

    const uint32_t riffSize = le32(header + 4);
    // A writer that never closed its file leaves 0 here; read to the end.
    // A size short of the chunks it holds is wrong too: the chunks are
    // walked to the end of the file, where their own sizes end them.
    const uint64_t end = fileSize;
    if (riffSize != 0 && uint64_t(riffSize) + 8 > fileSize) out.clamped = true;

    bool haveFormat = false, haveData = false;
    uint64_t pos = 12;
    for (unsigned n = 0; n < kMaxChunks && pos + 8 <= end; ++n) {
        uint8_t ck[8];
        if (!src.read(pos, ck, 8)) return WavError::Truncated;
        if (!plausibleId(ck)) break; // garbage after the last chunk
        const uint32_t size = le32(ck + 4);
        const uint64_t body = pos + 8;
        uint64_t avail = end - body;

        if (std::memcmp(ck, "fmt ", 4) == 0 && !haveFormat) {
            if (size < 16) return WavError::BadFormat;
            if (size > avail) return WavError::Truncated;
            uint8_t fmt[kMaxFmtBytes];
            const uint32_t take = size < kMaxFmtBytes ? size : kMaxFmtBytes;
            if (!src.read(body, fmt, take)) return WavError::Truncated;
            if (!WaveFormat::parse(fmt, take, out.format)) return WavError::BadFormat;
            haveFormat = true;
        } else if (std::memcmp(ck, "fact", 4) == 0 && size >= 4 && size <= avail) {
            uint8_t f[4];
            if (src.read(body, f, 4)) {
                out.factFrames = le32(f);
                out.hasFact = true;
            }
        } else if (std::memcmp(ck, "data", 4) == 0 && !haveData) {
            uint64_t bytes = size;
            if (size == 0 && riffSize == 0) {
                bytes = avail;
                out.recovered = true;
            } else if (bytes > avail) {
                bytes = avail;
                out.clamped = true;
            }
            out.dataOffset = body;
            out.dataBytes = bytes;
            haveData = true;
            if (bytes == avail) break; // nothing can follow
        }
        if (size > avail) break;
        uint64_t next = body + size;
        if (size & 1) {
            // The pad byte after an odd chunk is often missing; follow
            // whichever position holds a chunk header.
            uint8_t a[4], b[4];
            const bool padOk = next + 1 + 8 <= end && src.read(next + 1, a, 4) && plausibleId(a);
            const bool rawOk = next + 8 <= end && src.read(next, b, 4) && plausibleId(b);
            next += (padOk || !rawOk) ? 1 : 0;
        }
        pos = next;
    }

    if (!haveFormat) return haveData ? WavError::NoFormat : WavError::Truncated;
    if (!haveData) return WavError::NoData;
    // MPEG frames vary in size whatever block align says: the frame parser
    // finds where they end.
    const uint16_t tag = out.format.effectiveTag();
    if (tag != kTagMpeg && tag != kTagMp3) {
        out.tailBytes = static_cast<uint32_t>(out.dataBytes % out.format.blockAlign);
        out.dataBytes -= out.tailBytes;
    }
    return WavError::None;
}

const char* wavErrorText(WavError e) {
    switch (e) {
    case WavError::None:
        return "ok";
    case WavError::NotRiff:
        return "not a RIFF WAVE file";
    case WavError::Truncated:
        return "the file ends inside its header";
    case WavError::NoFormat:
        return "no format chunk";
    case WavError::BadFormat:
        return "unusable format chunk";
    case WavError::NoData:
        return "no data chunk";
    }
    return "?";
}

} // namespace cormedia

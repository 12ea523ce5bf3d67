#include "AviProbe.h"
#include "AcmDecoder.h"
#include "AdpcmBlockGuard.h"
#include "FileByteSource.h"
#include "AviChunks.h"
#include "Handles.h"
#include "cormedia.h"
#include <algorithm>
#include <cstring>
#include <vector>

namespace cormedia {
namespace {

std::string narrow(const WCHAR* w) {
    char s[256] = {};
    WideCharToMultiByte(CP_ACP, 0, w, -1, s, sizeof s - 1, nullptr, nullptr);
    return s;
}

// The first video stream from its own headers; a decompressor is looked
// for only with a format header that holds together.
void describeVideo(const AviStream& s, MediaDescription& d) {
    d.hasVideo = true;
    d.videoFrames = s.length;
    d.fps = s.scale ? double(s.rate) / s.scale : 0;
    d.width = s.frame[2] > s.frame[0] ? static_cast<uint32_t>(s.frame[2] - s.frame[0]) : 0;
    d.height = s.frame[3] > s.frame[1] ? static_cast<uint32_t>(s.frame[3] - s.frame[1]) : 0;
    d.videoFourcc = s.handler;
    if (s.format.size() < sizeof(BITMAPINFOHEADER)) return;
    BITMAPINFOHEADER bih;
    std::memcpy(&bih, s.format.data(), sizeof bih);
    const LONG height = bih.biHeight < 0 ? -bih.biHeight : bih.biHeight;
    if (bih.biSize < sizeof bih || bih.biSize > s.format.size() || bih.biWidth <= 0 || bih.biWidth > 32768 ||
        height == 0 || height > 32768 || bih.biBitCount > 64)
        return;
    d.width = static_cast<uint32_t>(bih.biWidth);
    d.height = static_cast<uint32_t>(height);
    if (bih.biCompression == BI_RGB || bih.biCompression == BI_BITFIELDS) {
        d.videoDecodable = true; // uncompressed frames need no codec
        d.videoFourcc = bih.biCompression == BI_RGB ? mmioFOURCC('D', 'I', 'B', ' ') : d.videoFourcc;
        d.videoCodecName = "uncompressed RGB";
        return;
    }
    if (!d.videoFourcc || d.videoFourcc == mmioFOURCC(' ', ' ', ' ', ' ')) d.videoFourcc = bih.biCompression;
    // The codecs are asked about a copy of no more than the header itself.
    std::vector<uint8_t> header(s.format.begin(), s.format.begin() + bih.biSize);
    auto* ph = reinterpret_cast<BITMAPINFOHEADER*>(header.data());
    unique_hic ic(ICLocate(ICTYPE_VIDEO, d.videoFourcc, ph, nullptr, ICMODE_DECOMPRESS));
    if (!ic && bih.biCompression != d.videoFourcc)
        ic.reset(ICLocate(ICTYPE_VIDEO, bih.biCompression, ph, nullptr, ICMODE_DECOMPRESS));
    if (!ic) return;
    d.videoDecodable = true;
    ICINFO ii = {};
    ii.dwSize = sizeof ii;
    if (ICGetInfo(ic.get(), &ii, sizeof ii))
        d.videoCodecName = narrow(ii.szDescription[0] ? ii.szDescription : ii.szName);
}

// The first audio stream, read from its chunks as one run of bytes: the
// length is what those chunks hold, whatever the headers claim.
void describeAudio(ByteSource& file, const AviLayout& layout, MediaDescription& d) {
    const AviStream& s = layout.streams[static_cast<size_t>(layout.audio)];
    if (!WaveFormat::parse(s.format.data(), s.format.size(), d.stored)) return;
    d.hasAudio = true;
    d.audioStream = 0;
    d.aviChunks = layout.audioChunks;
    const uint16_t tag = d.stored.effectiveTag();
    const bool mpeg = tag == kTagMp3 || tag == kTagMpeg;
    // Each chunk holds whole blocks: a chunk cut or damaged inside one must
    // not shift the blocks of the chunks after it. The last block of the
    // last chunk may be cut by the end of the file.
    const uint32_t align = d.stored.blockAlign;
    uint32_t partial = 0;
    if (!mpeg && align > 1 && !d.aviChunks.empty()) {
        partial = static_cast<uint32_t>(d.aviChunks.back().size % align);
        for (AviChunk& c : d.aviChunks)
            c.size -= c.size % align;
        if (partial) d.aviChunks.back().size += partial;
        d.aviChunks.erase(std::remove_if(d.aviChunks.begin(), d.aviChunks.end(),
                                         [](const AviChunk& c) { return c.size == 0; }),
                          d.aviChunks.end());
    }
    if (d.aviChunks.empty()) return; // declared, but nothing of it in the file
    ChunkedByteSource joined(file, d.aviChunks);
    d.dataOffset = 0;
    d.dataBytes = joined.size();
    if (d.stored.isLinear()) {
        d.decoded = d.stored;
        d.decodable = true;
        d.totalFrames = d.dataBytes / d.stored.blockAlign;
        return;
    }
    // MPEG audio is stored a frame per chunk at a variable rate: parsed as
    // one MPEG stream for its exact length and entry points.
    if (mpeg) {
        if (!describeMpegAudio(joined, d)) d.decodable = false;
        return;
    }
    if (s.sampleSize == 0) return; // other variable-rate audio: described only
    if (!AdpcmBlockGuard::anyBlockSound(joined, d.stored)) { // nothing of it decodes
        d.hasAudio = false;
        d.aviChunks.clear();
        return;
    }
    d.decodable = AcmDecoder::canDecode(d.stored.raw, &d.decoded);
    if (!d.decodable) return;
    const uint32_t perBlock = AcmDecoder::decodedBytesPerBlock(d.stored.raw) / d.decoded.blockAlign;
    const uint64_t blocks = d.dataBytes / d.stored.blockAlign;
    d.totalFrames = blocks * perBlock;
    d.codedRuns = {{0, d.dataBytes}};
    // A cut last block is decoded padded to its full size, and as many of
    // its frames counted as its bytes hold.
    const uint32_t cut = partialBlockFrames(d.stored, d.dataBytes % d.stored.blockAlign);
    if (cut && cut < perBlock) {
        d.totalFrames += cut;
        d.codedZeroTail = d.stored.blockAlign - static_cast<uint32_t>(d.dataBytes % d.stored.blockAlign);
    }
    addBlockSeekPoints(d, blocks, perBlock);
}

} // namespace

bool AviProbe::looksLikeAvi(const uint8_t h[12]) {
    return std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "AVI ", 4) == 0;
}

ProbeResult AviProbe::describe(const std::string& path, MediaDescription& d) {
    FileByteSource file;
    if (!file.open(path)) return ProbeResult::NoFile;
    AviLayout layout;
    if (AviChunks::parse(file, layout) != AviError::None) return ProbeResult::Damaged;
    d.container = Container::Avi;
    d.formatId = CORMEDIA_FMT_AVI;
    d.signature = CORMEDIA_SIG_VIDEO;
    if (layout.video >= 0) describeVideo(layout.streams[static_cast<size_t>(layout.video)], d);
    if (layout.audio >= 0) describeAudio(file, layout, d);
    return d.hasVideo || d.hasAudio ? ProbeResult::Ok : ProbeResult::Unsupported;
}

} // namespace cormedia

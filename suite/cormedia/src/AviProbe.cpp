#include "AviProbe.h"
#include "AcmDecoder.h"
#include "FileByteSource.h"
#include "Handles.h"
#include "cormedia.h"
#include <cstring>
#include <vector>

namespace cormedia {
namespace {

std::string narrow(const WCHAR* w) {
    char s[256] = {};
    WideCharToMultiByte(CP_ACP, 0, w, -1, s, sizeof s - 1, nullptr, nullptr);
    return s;
}

void describeVideo(PAVISTREAM video, MediaDescription& d) {
    AVISTREAMINFOA info = {};
    if (AVIStreamInfoA(video, &info, sizeof info) != AVIERR_OK) return;
    d.hasVideo = true;
    d.videoFrames = info.dwLength;
    d.fps = info.dwScale ? double(info.dwRate) / info.dwScale : 0;
    d.width = static_cast<uint32_t>(info.rcFrame.right - info.rcFrame.left);
    d.height = static_cast<uint32_t>(info.rcFrame.bottom - info.rcFrame.top);
    d.videoFourcc = info.fccHandler;

    LONG size = 0;
    if (AVIStreamReadFormat(video, AVIStreamStart(video), nullptr, &size) != AVIERR_OK ||
        size < static_cast<LONG>(sizeof(BITMAPINFOHEADER)) || size > (1 << 20))
        return;
    std::vector<uint8_t> fmt(static_cast<size_t>(size));
    if (AVIStreamReadFormat(video, AVIStreamStart(video), fmt.data(), &size) != AVIERR_OK) return;
    auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(fmt.data());
    if (bih->biWidth > 0) d.width = static_cast<uint32_t>(bih->biWidth);
    if (bih->biHeight) d.height = static_cast<uint32_t>(bih->biHeight < 0 ? -bih->biHeight : bih->biHeight);
    if (bih->biCompression == BI_RGB || bih->biCompression == BI_BITFIELDS) {
        d.videoDecodable = true; // uncompressed frames need no codec
        d.videoFourcc = bih->biCompression == BI_RGB ? mmioFOURCC('D', 'I', 'B', ' ') : d.videoFourcc;
        d.videoCodecName = "uncompressed RGB";
        return;
    }
    if (!d.videoFourcc || d.videoFourcc == mmioFOURCC(' ', ' ', ' ', ' ')) d.videoFourcc = bih->biCompression;
    unique_hic ic(ICLocate(ICTYPE_VIDEO, d.videoFourcc, bih, nullptr, ICMODE_DECOMPRESS));
    if (!ic && bih->biCompression != d.videoFourcc)
        ic.reset(ICLocate(ICTYPE_VIDEO, bih->biCompression, bih, nullptr, ICMODE_DECOMPRESS));
    if (!ic) return;
    d.videoDecodable = true;
    ICINFO ii = {};
    ii.dwSize = sizeof ii;
    if (ICGetInfo(ic.get(), &ii, sizeof ii))
        d.videoCodecName = narrow(ii.szDescription[0] ? ii.szDescription : ii.szName);
}

void describeAudio(PAVISTREAM audio, MediaDescription& d) {
    LONG size = 0;
    if (AVIStreamReadFormat(audio, AVIStreamStart(audio), nullptr, &size) != AVIERR_OK || size < 16 ||
        size > 65536)
        return;
    std::vector<uint8_t> fmt(static_cast<size_t>(size));
    AVISTREAMINFOA info = {};
    if (AVIStreamReadFormat(audio, AVIStreamStart(audio), fmt.data(), &size) != AVIERR_OK ||
        AVIStreamInfoA(audio, &info, sizeof info) != AVIERR_OK)
        return;
    if (!WaveFormat::parse(fmt.data(), fmt.size(), d.stored)) return;
    d.hasAudio = true;
    d.audioStream = 0;
    const uint64_t length = static_cast<uint64_t>(AVIStreamLength(audio) > 0 ? AVIStreamLength(audio) : 0);
    if (d.stored.isLinear()) {
        d.decoded = d.stored;
        d.decodable = true;
        d.totalFrames = info.dwSampleSize > 1    ? length * info.dwSampleSize / d.stored.blockAlign
                        : info.dwSampleSize == 1 ? length / d.stored.blockAlign
                                                 : length;
        return;
    }
    // MPEG audio in AVI is stored a frame per chunk at a variable rate; this
    // system's AVIFile miscounts such streams and fails its own checks when
    // reading them. Its chunks are read directly and parsed as one MPEG
    // stream instead.
    const uint16_t tag = d.stored.effectiveTag();
    if (tag == kTagMp3 || tag == kTagMpeg) {
        FileByteSource file;
        if (!file.open(d.path) || !AviChunks::audioChunks(file, d.aviChunks)) return;
        ChunkedByteSource joined(file, d.aviChunks);
        if (!describeMpegAudio(joined, d)) d.decodable = false;
        return;
    }
    if (info.dwSampleSize == 0) return; // other variable-rate audio: described only
    d.decodable = AcmDecoder::canDecode(d.stored.raw, &d.decoded);
    if (d.decodable) {
        const uint64_t bytes = length * info.dwSampleSize;
        const uint32_t perBlock = AcmDecoder::decodedBytesPerBlock(d.stored.raw) / d.decoded.blockAlign;
        d.totalFrames = bytes / d.stored.blockAlign * perBlock;
    }
}

} // namespace

bool AviProbe::looksLikeAvi(const uint8_t h[12]) {
    return std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "AVI ", 4) == 0;
}

ProbeResult AviProbe::describe(const std::string& path, MediaDescription& d) {
    AviLibrary library;
    unique_avifile file;
    if (AVIFileOpenA(file.put(), path.c_str(), OF_READ | OF_SHARE_DENY_NONE, nullptr) != AVIERR_OK)
        return ProbeResult::Damaged;
    d.container = Container::Avi;
    d.formatId = CORMEDIA_FMT_AVI;
    d.signature = CORMEDIA_SIG_VIDEO;
    unique_avistream video, audio;
    if (AVIFileGetStream(file.get(), video.put(), streamtypeVIDEO, 0) == AVIERR_OK)
        describeVideo(video.get(), d);
    if (AVIFileGetStream(file.get(), audio.put(), streamtypeAUDIO, 0) == AVIERR_OK)
        describeAudio(audio.get(), d);
    return d.hasVideo || d.hasAudio ? ProbeResult::Ok : ProbeResult::Unsupported;
}

} // namespace cormedia

#include "MediaProbe.h"
#include "FileByteSource.h"
#include "AcmDecoder.h"
#include "AviProbe.h"
#include "MpegParser.h"
#include "WavParser.h"
#include "cormedia.h"
#include "Handles.h"
#include <cstring>

namespace cormedia {
namespace {

ProbeResult describeWav(FileByteSource& file, MediaDescription& d) {
    WavInfo info;
    const WavError e = WavParser::parse(file, info);
    if (e != WavError::None) return ProbeResult::Damaged;
    d.container = Container::Wav;
    d.formatId = CORMEDIA_FMT_WAV;
    d.signature = CORMEDIA_SIG_WAVE;
    d.stored = info.format;
    d.hasAudio = true;
    d.dataOffset = info.dataOffset;
    d.dataBytes = info.dataBytes;
    d.recovered = info.recovered;
    if (info.format.isLinear()) {
        d.decoded = info.format;
        d.decodable = true;
        d.totalFrames = info.dataBytes / info.format.blockAlign;
        return ProbeResult::Ok;
    }
    // Compressed: decodable when a codec here takes it; the file is
    // described either way.
    d.decodable = AcmDecoder::canDecode(info.format.raw, &d.decoded, &d.preparedCodec);
    if (!d.decodable) {
        d.totalFrames = info.factFrames;
        return ProbeResult::Ok;
    }
    const uint32_t perBlock =
        AcmDecoder::decodedBytesPerBlock(info.format.raw, d.preparedCodec.get()) / d.decoded.blockAlign;
    const uint64_t estimate = info.dataBytes / info.format.blockAlign * perBlock;
    d.totalFrames =
        info.hasFact && (estimate == 0 || info.factFrames <= estimate) ? info.factFrames : estimate;
    // ADPCM and G.711 blocks decode on their own: a read anywhere enters at
    // its block (points every few thousand frames).
    const uint16_t tag = info.format.effectiveTag();
    if (perBlock && (tag == kTagAdpcm || tag == kTagImaAdpcm || tag == kTagAlaw || tag == kTagMulaw)) {
        const uint64_t blocks = info.dataBytes / info.format.blockAlign;
        const uint64_t stride = perBlock >= 4096 ? 1 : 4096 / perBlock;
        for (uint64_t b = 0; b < blocks; b += stride)
            d.seekPoints.push_back({b * info.format.blockAlign, b * perBlock});
    }
    return ProbeResult::Ok;
}

std::vector<uint8_t> mpegSourceFormat(const MpegHeader& h, unsigned bitrate) {
    std::vector<uint8_t> v;
    if (h.layer == 3) {
        MPEGLAYER3WAVEFORMAT f = {};
        f.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
        f.wfx.nChannels = static_cast<WORD>(h.channels);
        f.wfx.nSamplesPerSec = h.rate;
        f.wfx.nAvgBytesPerSec = bitrate / 8;
        f.wfx.nBlockAlign = 1;
        f.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
        f.wID = MPEGLAYER3_ID_MPEG;
        f.fdwFlags = MPEGLAYER3_FLAG_PADDING_ISO;
        f.nBlockSize = static_cast<WORD>(h.frameBytes);
        f.nFramesPerBlock = 1;
        f.nCodecDelay = 0;
        const auto* p = reinterpret_cast<const uint8_t*>(&f);
        v.assign(p, p + sizeof f);
    } else {
        MPEG1WAVEFORMAT f = {};
        f.wfx.wFormatTag = WAVE_FORMAT_MPEG;
        f.wfx.nChannels = static_cast<WORD>(h.channels);
        f.wfx.nSamplesPerSec = h.rate;
        f.wfx.nAvgBytesPerSec = bitrate / 8;
        f.wfx.nBlockAlign = static_cast<WORD>(h.frameBytes);
        f.wfx.cbSize = sizeof f - sizeof(WAVEFORMATEX);
        f.fwHeadLayer = h.layer == 1 ? ACM_MPEG_LAYER1 : ACM_MPEG_LAYER2;
        f.dwHeadBitrate = bitrate;
        f.fwHeadMode = h.channels == 1 ? ACM_MPEG_SINGLECHANNEL : ACM_MPEG_STEREO;
        f.fwHeadModeExt = 0;
        f.wHeadEmphasis = 1;
        f.fwHeadFlags = h.version == 10 ? ACM_MPEG_ID_MPEG1 : 0;
        const auto* p = reinterpret_cast<const uint8_t*>(&f);
        v.assign(p, p + sizeof f);
    }
    return v;
}

ProbeResult describeMpeg(FileByteSource& file, MediaDescription& d) {
    if (!describeMpegAudio(file, d)) return ProbeResult::Unknown;
    d.container = Container::Mpeg;
    d.formatId = CORMEDIA_FMT_MPEG;
    d.signature = CORMEDIA_SIG_MPEG;
    return ProbeResult::Ok;
}

} // namespace

bool describeMpegAudio(ByteSource& src, MediaDescription& d) {
    MpegInfo info;
    if (!MpegParser::parse(src, info)) return false;
    d.hasAudio = true;
    d.mpegLayer = info.first.layer;
    d.mpegBitrate = info.averageBitrate();
    d.mpegFrames = info.frames;
    d.mpegFrameBytes = info.first.frameBytes;
    d.dataOffset = info.audioOffset;
    d.dataBytes = info.audioBytes;
    const std::vector<uint8_t> wfx = mpegSourceFormat(info.first, info.first.bitrate);
    WaveFormat::parse(wfx.data(), wfx.size(), d.stored);
    d.decodable = AcmDecoder::canDecode(d.stored.raw, &d.decoded, &d.preparedCodec);
    // A Layer-3 decoder runs 529 samples late; the encoder's delay and
    // padding (LAME tag) are not part of the audio either.
    const uint64_t coded = info.codedSamples();
    const uint32_t decoderDelay = info.first.layer == 3 ? 529 : 0;
    const uint64_t trim = uint64_t(info.encoderDelay) + info.encoderPadding;
    d.mpegSkipStart = info.encoderDelay + decoderDelay;
    // Any frame is an entry point once the frames before it have refilled
    // the bit reservoir (at most 511 bytes back) and the filter banks.
    d.seekPoints.reserve(info.frameOffsets.size());
    for (size_t k = 0; k < info.frameOffsets.size(); ++k)
        d.seekPoints.push_back({info.frameOffsets[k], uint64_t(k) * info.first.samples});
    d.seekWarmup = info.first.layer == 3 ? 8 : 2;
    d.totalFrames = coded > trim + (trim ? 0 : decoderDelay) ? coded - trim - (trim ? 0 : decoderDelay) : 0;
    return true;
}

ProbeResult MediaProbe::describe(const std::string& path, MediaDescription& d) {
    d = MediaDescription();
    d.path = path;
    FileByteSource file;
    if (!file.open(path)) return ProbeResult::NoFile;
    uint8_t head[12] = {};
    if (file.size() >= 12 && !file.read(0, head, 12)) return ProbeResult::NoFile;
    if (WavParser::looksLikeWav(head)) return describeWav(file, d);
    if (AviProbe::looksLikeAvi(head)) return AviProbe::describe(path, d);
    return describeMpeg(file, d);
}

} // namespace cormedia

#include "MediaProbe.h"
#include "FileByteSource.h"
#include "AcmDecoder.h"
#include "AdpcmBlockGuard.h"
#include "AviProbe.h"
#include "MpegParser.h"
#include "WavParser.h"
#include "cormedia.h"
#include "Handles.h"
#include <algorithm>
#include <cstring>

namespace cormedia {
namespace {

// A byte range of another source (a WAV data chunk) seen from its start.
class RangeSource : public ByteSource {
public:
    RangeSource(ByteSource& src, uint64_t offset, uint64_t length)
        : m_src(src), m_offset(offset), m_length(length) {}
    uint64_t size() const override { return m_length; }
    bool read(uint64_t offset, void* buffer, size_t n) override {
        return offset <= m_length && n <= m_length - offset && m_src.read(m_offset + offset, buffer, n);
    }

private:
    ByteSource& m_src;
    uint64_t m_offset, m_length;
};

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
    // MPEG audio in WAV: the frames themselves say what the stream is and
    // how long; fmt, fact and block align of such files are often wrong.
    const uint16_t tag = info.format.effectiveTag();
    if (tag == kTagMpeg || tag == kTagMp3) {
        RangeSource data(file, info.dataOffset, info.dataBytes);
        if (!describeMpegAudio(data, d)) return ProbeResult::Damaged;
        d.dataOffset += info.dataOffset;
        for (ByteRun& r : d.codedRuns)
            r.offset += info.dataOffset;
        return ProbeResult::Ok;
    }
    // Compressed: decodable when a codec here takes it; the file is
    // described either way. A fact chunk may shorten the length to what the
    // encoder put in, never lengthen it past what the blocks hold.
    RangeSource coded(file, info.dataOffset, info.dataBytes);
    if (!AdpcmBlockGuard::anyBlockSound(coded, info.format)) return ProbeResult::Damaged;
    d.decodable = AcmDecoder::canDecode(info.format.raw, &d.decoded, &d.preparedCodec);
    if (!d.decodable) {
        // Without a codec the blocks' content is unknown; no coding packs
        // more than 64 frames into a byte.
        d.totalFrames = info.hasFact ? std::min<uint64_t>(info.factFrames, info.dataBytes * 64) : 0;
        return ProbeResult::Ok;
    }
    const uint32_t perBlock =
        AcmDecoder::decodedBytesPerBlock(info.format.raw, d.preparedCodec.get()) / d.decoded.blockAlign;
    const uint64_t blocks = info.dataBytes / info.format.blockAlign;
    uint64_t estimate = blocks * perBlock;
    // A last block cut by the end of the file: decoded padded, counted as far as its bytes go.
    const uint32_t cut = partialBlockFrames(info.format, info.tailBytes);
    if (cut && cut < perBlock) {
        estimate += cut;
        d.codedRuns = {{info.dataOffset, info.dataBytes + info.tailBytes}};
        d.codedZeroTail = info.format.blockAlign - info.tailBytes;
    }
    d.totalFrames = info.hasFact && info.factFrames <= estimate ? info.factFrames : estimate;
    if (tag == kTagAdpcm || tag == kTagImaAdpcm || tag == kTagAlaw || tag == kTagMulaw)
        addBlockSeekPoints(d, blocks, perBlock);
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

// Every kSeekStride-th frame is an entry point once the frames of the
// point before it have refilled the bit reservoir (at most 511 bytes back)
// and the filter banks.
std::vector<SeekPoint> mpegSeekPoints(const MpegInfo& info) {
    std::vector<SeekPoint> points;
    points.reserve(info.frameOffsets.size());
    for (size_t k = 0; k < info.frameOffsets.size(); ++k)
        points.push_back({info.frameOffsets[k], uint64_t(k) * MpegInfo::kSeekStride * info.first.samples});
    return points;
}

ProbeResult describeMpeg(FileByteSource& file, MediaDescription& d) {
    // Opening stays cheap: a tagged file is walked by its first session.
    if (!describeMpegAudio(file, d, false)) return ProbeResult::Unknown;
    d.container = Container::Mpeg;
    d.formatId = CORMEDIA_FMT_MPEG;
    d.signature = CORMEDIA_SIG_MPEG;
    return ProbeResult::Ok;
}

} // namespace

uint32_t partialBlockFrames(const WaveFormat& f, uint64_t bytes) {
    const unsigned ch = f.channels;
    if (ch == 0 || ch > 2 || bytes >= f.blockAlign) return 0;
    if (f.tag == kTagAdpcm && bytes >= 7u * ch) return static_cast<uint32_t>((bytes - 6u * ch) * 2 / ch);
    if (f.tag == kTagImaAdpcm && f.bits == 4 && bytes >= 4u * ch)
        return static_cast<uint32_t>(1 + (bytes - 4u * ch) / (4u * ch) * 8);
    return 0;
}

void addBlockSeekPoints(MediaDescription& d, uint64_t blocks, uint32_t perBlock) {
    if (!perBlock) return;
    const uint64_t stride = perBlock >= 4096 ? 1 : 4096 / perBlock;
    for (uint64_t b = 0; b < blocks; b += stride)
        d.seekPoints.push_back({b * d.stored.blockAlign, b * perBlock});
}

bool describeMpegAudio(ByteSource& src, MediaDescription& d, bool walk) {
    MpegInfo info;
    if (!MpegParser::parse(src, info, walk)) return false;
    d.hasAudio = true;
    d.mpegLayer = info.first.layer;
    d.mpegBitrate = info.averageBitrate();
    d.mpegFrames = info.frames;
    d.mpegFrameBytes = info.first.frameBytes;
    d.dataOffset = info.audioOffset;
    d.dataBytes = info.audioBytes;
    d.codedRuns = info.runs;
    d.codedZeroTail = info.missingBytes;
    if (!info.walked) d.frameMap = std::make_shared<FrameMap>();
    const std::vector<uint8_t> wfx = mpegSourceFormat(info.first, info.first.bitrate);
    WaveFormat::parse(wfx.data(), wfx.size(), d.stored);
    d.decodable = AcmDecoder::canDecode(d.stored.raw, &d.decoded, &d.preparedCodec);
    // A Layer-3 decoder runs 529 samples late; with a LAME tag the
    // encoder's delay is dropped as well, and its padding only from a
    // stream that holds the frames its Info frame states (a cut file keeps
    // every frame it has, a cut last one too): the lengths ffmpeg gives.
    const uint64_t spf = info.first.samples;
    const uint32_t decoderDelay = info.first.layer == 3 ? 529 : 0;
    uint64_t end = info.codedSamples();
    uint64_t skip = decoderDelay;
    if (info.lameTag) {
        skip += info.encoderDelay;
        // Padding the decoder's delay covers is not trimmed (ffmpeg's rule).
        const uint64_t tagged = uint64_t(info.infoFrames) * spf + decoderDelay;
        if (info.infoFrames == info.frames && tagged > info.encoderPadding)
            end = std::min<uint64_t>(end, tagged - info.encoderPadding);
    }
    d.mpegSkipStart = static_cast<uint32_t>(skip);
    d.seekPoints = mpegSeekPoints(info);
    d.seekWarmup = 1; // a stride of frames: more than a decoder needs to settle
    d.totalFrames = end > skip ? end - skip : 0;
    return true;
}

const FrameMap& completeFrames(const MediaDescription& d) {
    FrameMap& map = *d.frameMap;
    std::lock_guard<std::mutex> lock(map.lock);
    if (map.ready) return map;
    FileByteSource file;
    MpegInfo info;
    if (file.open(d.path) && MpegParser::parse(file, info) && !info.runs.empty()) {
        map.runs = info.runs;
        map.zeroTail = info.missingBytes;
        map.seekPoints = mpegSeekPoints(info);
    } else {
        map.runs = {{d.dataOffset, d.dataBytes}}; // the file changed since: its frames as described
    }
    map.ready = true;
    return map;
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

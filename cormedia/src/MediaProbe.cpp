/*
 * Identifies a file by its first twelve bytes and fills the description from the WAV parser's
 * findings. The description is reset up front, so nothing from an earlier probe survives.
 */
#include "MediaProbe.h"
#include "FileByteSource.h"
#include "WavParser.h"
#include "cormedia.h"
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
        // Whole frames count, a trailing partial one is dropped: 1003 bytes at 4 per frame give
        // 250.
        d.totalFrames = info.dataBytes / info.format.blockAlign;
        return ProbeResult::Ok;
    }
    // The stored format and data range remain filled in, but decodable is not set, and
    // AudioSession::open refuses such a description.
    return ProbeResult::Unsupported;
}

} // namespace

ProbeResult MediaProbe::describe(const std::string& path, MediaDescription& d) {
    d = MediaDescription();
    d.path = path;
    FileByteSource file;
    if (!file.open(path)) return ProbeResult::NoFile;
    uint8_t head[12] = {};
    if (file.size() >= 12 && !file.read(0, head, 12)) return ProbeResult::NoFile;
    if (WavParser::looksLikeWav(head)) return describeWav(file, d);
    return ProbeResult::Unknown;
}

} // namespace cormedia

/*
 * Picks and opens the decoder for a described file. Linear WAV audio is read directly, linear AVI
 * audio without coded runs goes to the AVI PCM decoder, and the rest is made one byte stream and
 * handed to an ACM decoder. A stage that fails to open ends in null, except the linear WAV one,
 * which falls through to the ACM path.
 */
#include "AudioSession.h"
#include "AcmDecoder.h"
#include "AdpcmBlockGuard.h"
#include "AviAudio.h"
#include "FileRangeStream.h"
#include "JoinedStream.h"
#include "MediaProbe.h"
#include "WavPcmDecoder.h"

namespace cormedia {

std::unique_ptr<AudioDecoder> openDecoder(const MediaDescription& d) {
    if (d.container == Container::Wav && d.stored.isLinear()) {
        auto dec = std::make_unique<WavPcmDecoder>();
        if (dec->open(d)) return dec;
    }
    std::unique_ptr<CompressedStream> stream;
    // With a frame map, runs, zero tail and seek points come from it and the description's own are
    // ignored.
    const FrameMap* map = d.frameMap ? &completeFrames(d) : nullptr;
    const std::vector<ByteRun>& runs = map ? map->runs : d.codedRuns;
    const std::vector<SeekPoint>& points = map ? map->seekPoints : d.seekPoints;
    if (!runs.empty()) { // MPEG frames, or the chunks of an AVI stream
        auto joined = std::make_unique<JoinedStream>();
        // Chunks are passed for AVI alone: its runs count within the joined payloads, other runs
        // are file offsets.
        if (!joined->open(d.path, d.container == Container::Avi ? &d.aviChunks : nullptr, runs,
                          map ? map->zeroTail : d.codedZeroTail))
            return nullptr;
        stream = std::move(joined);
    } else if (d.container == Container::Wav) {
        auto range = std::make_unique<FileRangeStream>();
        if (!range->open(d.path, d.dataOffset, d.dataBytes)) return nullptr;
        stream = std::move(range);
    } else if (d.container == Container::Avi && d.stored.isLinear()) {
        auto dec = std::make_unique<AviPcmDecoder>();
        return dec->open(d) ? std::move(dec) : nullptr;
    } else {
        return nullptr;
    }
    stream = AdpcmBlockGuard::wrap(std::move(stream), d.stored);
    auto dec = std::make_unique<AcmDecoder>();
    if (dec->open(std::move(stream), d.stored.raw, d.mpegSkipStart, &points, d.seekWarmup, d.preparedCodec))
        return dec;
    return nullptr;
}

} // namespace cormedia

#include "AudioSession.h"
#include "AcmDecoder.h"
#include "AviAudio.h"
#include "AviChunkStream.h"
#include "FileRangeStream.h"
#include "WavPcmDecoder.h"

namespace cormedia {

std::unique_ptr<AudioDecoder> openDecoder(const MediaDescription& d) {
    if (d.container == Container::Wav && d.stored.isLinear()) {
        auto dec = std::make_unique<WavPcmDecoder>();
        if (dec->open(d)) return dec;
    }
    if (d.container == Container::Wav || d.container == Container::Mpeg) {
        auto stream = std::make_unique<FileRangeStream>();
        if (!stream->open(d.path, d.dataOffset, d.dataBytes)) return nullptr;
        auto dec = std::make_unique<AcmDecoder>();
        if (dec->open(std::move(stream), d.stored.raw, d.container == Container::Mpeg ? d.mpegSkipStart : 0,
                      &d.seekPoints, d.seekWarmup, d.preparedCodec))
            return dec;
    }
    if (d.container == Container::Avi && d.stored.isLinear()) {
        auto dec = std::make_unique<AviPcmDecoder>();
        if (dec->open(d)) return dec;
    } else if (d.container == Container::Avi && !d.aviChunks.empty()) {
        auto stream = std::make_unique<AviChunkStream>();
        if (!stream->open(d.path, d.aviChunks, d.dataOffset, d.dataBytes)) return nullptr;
        auto dec = std::make_unique<AcmDecoder>();
        if (dec->open(std::move(stream), d.stored.raw, d.mpegSkipStart, &d.seekPoints, d.seekWarmup))
            return dec;
    } else if (d.container == Container::Avi) {
        auto stream = std::make_unique<AviCodedStream>();
        if (!stream->open(d.path)) return nullptr;
        auto dec = std::make_unique<AcmDecoder>();
        if (dec->open(std::move(stream), d.stored.raw, 0)) return dec;
    }
    return nullptr;
}

} // namespace cormedia

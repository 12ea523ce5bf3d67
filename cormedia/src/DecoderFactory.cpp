/*
 * Opens a WavPcmDecoder for linear WAV audio and returns null for other formats or when opening
 * fails.
 */
#include "AudioSession.h"
#include "WavPcmDecoder.h"

namespace cormedia {

std::unique_ptr<AudioDecoder> openDecoder(const MediaDescription& d) {
    if (d.container == Container::Wav && d.stored.isLinear()) {
        auto dec = std::make_unique<WavPcmDecoder>();
        if (dec->open(d)) return dec;
    }
    return nullptr;
}

} // namespace cormedia

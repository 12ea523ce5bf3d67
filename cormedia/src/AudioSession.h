// One decoding session: a decoder for the file plus a conversion into the
// format the caller asked for, read by frame number.
#pragma once
#include "AudioDecoder.h"
#include "MediaDescription.h"
#include "PcmConverter.h"
#include <memory>
#include <vector>

namespace cormedia {

class AudioSession {
public:
    // `want` null: the decoder's own format. Fails when the file cannot be
    // decoded or `want` is not a linear format at the file's rate.
    static std::unique_ptr<AudioSession> open(std::shared_ptr<const MediaDescription> media,
                                              const WaveFormat* want);
    const WaveFormat& format() const { return m_out; }
    // `count` frames from `first` into a buffer the session owns; frames past
    // the end of the audio are silence.
    bool read(uint64_t first, uint32_t count, uint8_t** data);

    static constexpr size_t kMaxReadBytes = 64u << 20;

private:
    std::shared_ptr<const MediaDescription> m_media;
    std::unique_ptr<AudioDecoder> m_decoder;
    WaveFormat m_out;
    PcmConverter m_convert;
    std::vector<uint8_t> m_buffer, m_scratch;
};

// The decoder that suits a described file; null when there is none.
std::unique_ptr<AudioDecoder> openDecoder(const MediaDescription& media);

} // namespace cormedia

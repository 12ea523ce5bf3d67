// One decoding session: a decoder for the file plus a conversion into the
// format the caller asked for, read by frame number.
#pragma once
#include "AudioDecoder.h"
#include "MediaDescription.h"
#include "PcmConverter.h"
#include "Resampler.h"
#include <memory>
#include <vector>

namespace cormedia {

class AudioSession {
public:
    // `want` null: the decoder's own format. Fails when the file cannot be
    // decoded or `want` is not a linear format. Another rate than the
    // file's is converted; the session then counts frames at its own rate.
    static std::unique_ptr<AudioSession> open(std::shared_ptr<const MediaDescription> media,
                                              const WaveFormat* want);
    const WaveFormat& format() const { return m_out; }
    // `count` frames from `first` into a buffer the session owns; frames past
    // the end of the audio are silence.
    bool read(uint64_t first, uint32_t count, uint8_t** data);
    uint64_t totalFrames() const { return m_total; }

    static constexpr size_t kMaxReadBytes = 64u << 20;

private:
    // Decoded frames through m_convert into `out` (block `outBlock`), with
    // silence outside the audio; `first` may be negative.
    bool decode(int64_t first, uint32_t count, uint8_t* out, size_t outBlock, uint8_t silence);

    std::shared_ptr<const MediaDescription> m_media;
    std::unique_ptr<AudioDecoder> m_decoder;
    WaveFormat m_out;
    PcmConverter m_convert; // decoder -> m_out, or -> doubles at the file's rate when resampling
    std::unique_ptr<Resampler> m_resampler;
    PcmConverter m_finish; // doubles at the session's rate -> m_out
    WaveFormat m_wide;     // those doubles
    uint64_t m_total = 0;
    std::vector<uint8_t> m_buffer, m_scratch;
    std::vector<double> m_source, m_resampled;
};

// The decoder that suits a described file; null when there is none.
std::unique_ptr<AudioDecoder> openDecoder(const MediaDescription& media);

} // namespace cormedia

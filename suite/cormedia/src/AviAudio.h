// Linear PCM from an AVI audio stream, read straight from its chunks (see
// AviChunks) by frame.
#pragma once
#include "AudioDecoder.h"
#include "AviChunks.h"
#include "FileByteSource.h"
#include "MediaDescription.h"
#include <memory>

namespace cormedia {

class AviPcmDecoder : public AudioDecoder {
public:
    // `d` must outlive the decoder (its chunk list is read in place).
    bool open(const MediaDescription& d);
    const WaveFormat& format() const override { return m_format; }
    bool read(uint64_t first, uint32_t count, uint8_t* out, uint32_t& got) override;

private:
    FileByteSource m_file;
    std::unique_ptr<ChunkedByteSource> m_joined;
    WaveFormat m_format;
    uint64_t m_frames = 0;
};

} // namespace cormedia

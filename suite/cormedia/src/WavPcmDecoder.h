// Linear PCM straight out of a WAV data chunk: random access by offset.
#pragma once
#include "AudioDecoder.h"
#include "FileByteSource.h"
#include "MediaDescription.h"

namespace cormedia {

class WavPcmDecoder : public AudioDecoder {
public:
    bool open(const MediaDescription& d);
    const WaveFormat& format() const override { return m_format; }
    bool read(uint64_t first, uint32_t count, uint8_t* out, uint32_t& got) override;

private:
    FileByteSource m_file;
    WaveFormat m_format;
    uint64_t m_offset = 0, m_frames = 0;
};

} // namespace cormedia

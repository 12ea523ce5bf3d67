// The audio stream of an AVI file, opened through AVIFile: linear PCM read
// by frame, or the coded bytes in order for an ACM decoder.
#pragma once
#include "AudioDecoder.h"
#include "CompressedStream.h"
#include "Handles.h"
#include "MediaDescription.h"
#include <memory>
#include <vector>

namespace cormedia {

class AviAudioStream {
public:
    bool open(const std::string& path);
    PAVISTREAM get() const { return m_stream.get(); }

private:
    std::unique_ptr<AviLibrary> m_library = std::make_unique<AviLibrary>();
    unique_avifile m_file;
    unique_avistream m_stream;
};

class AviPcmDecoder : public AudioDecoder {
public:
    bool open(const MediaDescription& d);
    const WaveFormat& format() const override { return m_format; }
    bool read(uint64_t first, uint32_t count, uint8_t* out, uint32_t& got) override;

private:
    AviAudioStream m_avi;
    WaveFormat m_format;
    uint32_t m_unitsPerFrame = 1; // stream samples per PCM frame
};

class AviCodedStream : public CompressedStream {
public:
    bool open(const std::string& path);
    long read(uint8_t* buffer, size_t n) override;
    bool rewind() override;

private:
    bool fill();
    AviAudioStream m_avi;
    LONG m_pos = 0, m_end = 0;
    bool m_chunked = false;
    std::vector<uint8_t> m_chunk; // read from the stream, not yet handed out
    size_t m_chunkPos = 0;
};

} // namespace cormedia

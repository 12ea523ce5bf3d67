// The coded bytes of an AVI audio stream read straight from its chunks
// (see AviChunks), as a decoder's input.
#pragma once
#include "AviChunks.h"
#include "CompressedStream.h"
#include "FileByteSource.h"
#include <memory>

namespace cormedia {

class AviChunkStream : public CompressedStream {
public:
    // `chunks` must outlive the stream; [offset, offset + length) is a range
    // of the chunks' joined bytes.
    bool open(const std::string& path, const std::vector<AviChunk>& chunks, uint64_t offset, uint64_t length);
    long read(uint8_t* buffer, size_t n) override;
    bool rewind() override { return seek(0); }
    bool seek(uint64_t offset) override {
        if (offset > m_length) return false;
        m_pos = offset;
        return true;
    }

private:
    FileByteSource m_file;
    std::unique_ptr<ChunkedByteSource> m_joined;
    uint64_t m_offset = 0, m_length = 0, m_pos = 0;
};

} // namespace cormedia

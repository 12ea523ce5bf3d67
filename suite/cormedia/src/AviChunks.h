// The chunks of one stream in an AVI's 'movi' list, found by walking the
// RIFF structure ourselves, and the stream's bytes seen as one run. Used
// for MPEG audio in AVI, which the system's AVIFile cannot read.
#pragma once
#include "ByteSource.h"
#include <string>
#include <vector>

namespace cormedia {

struct AviChunk {
    uint64_t offset; // of the payload in the file
    uint32_t size;
};

class AviChunks {
public:
    // The payload chunks of the first audio stream ("NNwb"), in file order.
    // False when the file has no such stream or its structure is broken
    // before any chunk is found.
    static bool audioChunks(ByteSource& src, std::vector<AviChunk>& out);
};

// The concatenated payloads of a chunk list as one ByteSource.
class ChunkedByteSource : public ByteSource {
public:
    ChunkedByteSource(ByteSource& file, const std::vector<AviChunk>& chunks);
    uint64_t size() const override { return m_size; }
    bool read(uint64_t offset, void* buffer, size_t n) override;

private:
    ByteSource& m_file;
    const std::vector<AviChunk>& m_chunks;
    std::vector<uint64_t> m_starts; // virtual offset of each chunk
    uint64_t m_size = 0;
};

} // namespace cormedia

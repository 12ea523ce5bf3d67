// The RIFF structure of an AVI file, walked by this library itself: the
// main header, each stream's header and format, and the payload chunks of
// the first audio stream, from the index when it is sound and by walking
// 'movi' otherwise. Every size is checked against the file before it is
// used, so a damaged file yields fewer chunks, never a read outside it.
#pragma once
#include "ByteSource.h"
#include <string>
#include <vector>

namespace cormedia {

using AviChunk = ByteRun; // the payload of a chunk in the file

struct AviStream {
    uint32_t type = 0;    // 'vids', 'auds', ...
    uint32_t handler = 0; // fccHandler
    uint32_t scale = 0, rate = 0, length = 0, sampleSize = 0;
    int16_t frame[4] = {};       // rcFrame: left, top, right, bottom
    std::vector<uint8_t> format; // the strf body
};

enum class AviError {
    None,
    NotAvi,   // no "RIFF" .... "AVI " header
    NoHeader, // no readable 'hdrl' with its 'avih'
};

struct AviLayout {
    uint32_t declaredStreams = 0; // avih dwStreams
    std::vector<AviStream> streams;
    int video = -1, audio = -1;        // the first of each kind among `streams`
    std::vector<AviChunk> audioChunks; // of stream `audio`, in stream order
    bool fromIndex = false;            // the chunks came from idx1
    uint64_t audioBytes() const;
};

class AviChunks {
public:
    static AviError parse(ByteSource& src, AviLayout& out);
    // The payload chunks of the first audio stream ("NNwb"), in file order.
    // False when the file has no such stream or no chunk of it.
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

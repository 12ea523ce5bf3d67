// Coded bytes for a decoder, read in order: runs of a file, or runs of the
// joined payloads of AVI chunks, with the junk between them left out, and
// zero bytes after them that complete a last frame cut by the file's end.
#pragma once
#include "AviChunks.h"
#include "CompressedStream.h"
#include "FileByteSource.h"
#include <memory>
#include <string>

namespace cormedia {

class JoinedStream : public PositionedStream {
public:
    // `chunks` null: `runs` are offsets in the file. Both must outlive the stream.
    bool open(const std::string& path, const std::vector<ByteRun>* chunks, const std::vector<ByteRun>& runs,
              uint32_t zeroTail);
    long read(uint8_t* buffer, size_t n) override;

private:
    FileByteSource m_file;
    std::unique_ptr<ChunkedByteSource> m_chunks, m_runs;
};

} // namespace cormedia

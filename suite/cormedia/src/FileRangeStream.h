// A byte range of a file (a WAV data chunk, the frames of an MPEG stream).
#pragma once
#include "CompressedStream.h"
#include "FileByteSource.h"
#include <string>

namespace cormedia {

class FileRangeStream : public PositionedStream {
public:
    bool open(const std::string& path, uint64_t offset, uint64_t length);
    long read(uint8_t* buffer, size_t n) override;

private:
    FileByteSource m_file;
    uint64_t m_offset = 0;
};

} // namespace cormedia

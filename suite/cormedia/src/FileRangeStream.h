// A byte range of a file (a WAV data chunk, the frames of an MPEG stream).
#pragma once
#include "CompressedStream.h"
#include "FileByteSource.h"
#include <string>

namespace cormedia {

class FileRangeStream : public CompressedStream {
public:
    bool open(const std::string& path, uint64_t offset, uint64_t length);
    long read(uint8_t* buffer, size_t n) override;
    bool rewind() override {
        m_pos = 0;
        return true;
    }
    bool seek(uint64_t offset) override {
        if (offset > m_length) return false;
        m_pos = offset;
        return true;
    }

private:
    FileByteSource m_file;
    uint64_t m_offset = 0, m_length = 0, m_pos = 0;
};

} // namespace cormedia

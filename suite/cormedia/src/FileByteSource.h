// A ByteSource over a file opened for shared reading, so a recording that is
// still being written can be described and read.
#pragma once
#include "ByteSource.h"
#include "Handles.h"
#include <string>

namespace cormedia {

class FileByteSource : public ByteSource {
public:
    bool open(const std::string& path);
    uint64_t size() const override { return m_size; }
    bool read(uint64_t offset, void* buffer, size_t n) override;

private:
    unique_hfile m_file;
    uint64_t m_size = 0;
};

} // namespace cormedia

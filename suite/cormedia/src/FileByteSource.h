// A ByteSource over a file opened for shared reading, so a recording that is
// still being written can be described and read. Reads go at the file
// pointer, moved only when the offset jumps: an offset given with each read
// (an OVERLAPPED on a synchronous handle) costs a wineserver round trip per
// call under Wine. One user at a time, as every ByteSource.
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
    static constexpr uint64_t kUnknown = ~uint64_t(0);
    unique_hfile m_file;
    uint64_t m_size = 0;
    uint64_t m_pointer = kUnknown; // where the file pointer is, when known
};

} // namespace cormedia

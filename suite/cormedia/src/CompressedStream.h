// Coded audio bytes read in order, from the start again on demand: what an
// ACM decoder consumes.
#pragma once
#include <cstddef>
#include <cstdint>

namespace cormedia {

class CompressedStream {
public:
    virtual ~CompressedStream() = default;
    // Up to n bytes; 0 at the end. Negative on a read error.
    virtual long read(uint8_t* buffer, size_t n) = 0;
    virtual bool rewind() = 0;
    // To a byte offset from the start; false when the stream cannot.
    virtual bool seek(uint64_t) { return false; }
};

} // namespace cormedia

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

// A stream of known length read from a position: seeking moves the position,
// never past the end.
class PositionedStream : public CompressedStream {
public:
    bool rewind() override { return seek(0); }
    bool seek(uint64_t offset) override {
        if (offset > m_length) return false;
        m_pos = offset;
        return true;
    }

protected:
    uint64_t m_pos = 0, m_length = 0;
};

} // namespace cormedia

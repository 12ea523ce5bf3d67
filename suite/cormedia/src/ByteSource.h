// Random-access bytes of a media file. The parsers see files only through
// this, so they carry no platform calls and can be fuzzed natively.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace cormedia {

// A run of bytes in a file: an AVI chunk's payload, a stretch of MPEG frames.
struct ByteRun {
    uint64_t offset;
    uint64_t size;
};

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t size() const = 0;
    // Exactly n bytes at offset, or false (past the end, I/O error).
    virtual bool read(uint64_t offset, void* buffer, size_t n) = 0;
};

class MemoryByteSource : public ByteSource {
public:
    MemoryByteSource(const uint8_t* data, size_t n) : m_data(data), m_size(n) {}
    explicit MemoryByteSource(const std::vector<uint8_t>& v) : m_data(v.data()), m_size(v.size()) {}
    uint64_t size() const override { return m_size; }
    bool read(uint64_t offset, void* buffer, size_t n) override {
        if (offset > m_size || n > m_size - offset) return false;
        if (n) std::memcpy(buffer, m_data + offset, n);
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
};

// Small reads through a 64 KB window: chunk headers of a file walked
// chunk by chunk come mostly from one read.
class BufferedByteSource : public ByteSource {
public:
    explicit BufferedByteSource(ByteSource& s) : m_src(s) {}
    uint64_t size() const override { return m_src.size(); }
    bool read(uint64_t at, void* out, size_t n) override {
        if (n > sizeof m_buf) return m_src.read(at, out, n);
        if (at < m_base || at - m_base > m_len || n > m_len - (at - m_base)) {
            const uint64_t total = m_src.size();
            if (at > total || n > total - at) return false;
            m_base = at;
            m_len = static_cast<size_t>(total - at < sizeof m_buf ? total - at : sizeof m_buf);
            if (!m_src.read(m_base, m_buf, m_len)) {
                m_len = 0;
                return false;
            }
        }
        if (n) std::memcpy(out, m_buf + (at - m_base), n);
        return true;
    }

private:
    ByteSource& m_src;
    uint8_t m_buf[65536];
    uint64_t m_base = 0;
    size_t m_len = 0;
};

inline uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace cormedia

/*
 * Reads exact byte ranges of a file that others may still write, rename or delete. The size is
 * taken once at open and bounds each read; the tracked pointer lets sequential reads skip the
 * seek.
 */
#include "FileByteSource.h"

namespace cormedia {

bool FileByteSource::open(const std::string& path) {
    m_file.reset(CreateFileA(path.c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!m_file) return false;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_file.get(), &size)) {
        m_file.reset();
        return false;
    }
    m_size = static_cast<uint64_t>(size.QuadPart);
    m_pointer = 0;
    return true;
}

bool FileByteSource::read(uint64_t offset, void* buffer, size_t n) {
    // Subtracting after the offset test cannot wrap, as offset + n could.
    if (!m_file || offset > m_size || n > m_size - offset) return false;
    if (offset != m_pointer) {
        LARGE_INTEGER to;
        to.QuadPart = static_cast<LONGLONG>(offset);
        if (!SetFilePointerEx(m_file.get(), to, nullptr, FILE_BEGIN)) {
            m_pointer = kUnknown;
            return false;
        }
        m_pointer = offset;
    }
    auto* p = static_cast<uint8_t*>(buffer);
    while (n) {
        const DWORD want = n > (1u << 30) ? (1u << 30) : static_cast<DWORD>(n);
        DWORD got = 0;
        if (!ReadFile(m_file.get(), p, want, &got, nullptr) || got == 0) {
            // A file that ends early also fails the read. The pointer is now uncertain, so the
            // next read must seek.
            m_pointer = kUnknown;
            return false;
        }
        p += got;
        m_pointer += got;
        n -= got;
    }
    return true;
}

} // namespace cormedia

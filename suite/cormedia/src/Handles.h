// Move-only owners of the platform handles this library opens, one line per
// type. (Local to cormedia: the suite's shared holders do not cover ACM or
// AVIFile.)
#pragma once
#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>
#include <vfw.h>
#include <utility>

namespace cormedia {

// Traits: type T, invalid(), close(T).
template <typename Traits> class UniqueAny {
public:
    using T = typename Traits::type;
    UniqueAny() = default;
    explicit UniqueAny(T h) : m_h(h) {}
    UniqueAny(UniqueAny&& o) noexcept : m_h(std::exchange(o.m_h, Traits::invalid())) {}
    UniqueAny& operator=(UniqueAny&& o) noexcept {
        if (this != &o) reset(std::exchange(o.m_h, Traits::invalid()));
        return *this;
    }
    UniqueAny(const UniqueAny&) = delete;
    UniqueAny& operator=(const UniqueAny&) = delete;
    ~UniqueAny() { reset(); }
    void reset(T h = Traits::invalid()) {
        if (m_h != Traits::invalid()) Traits::close(m_h);
        m_h = h;
    }
    T get() const { return m_h; }
    T* put() {
        reset();
        return &m_h;
    }
    explicit operator bool() const { return m_h != Traits::invalid(); }

private:
    T m_h = Traits::invalid();
};

template <typename H, H Null, typename R, R(WINAPI* Close)(H)> struct HandleTraits {
    using type = H;
    static H invalid() { return Null; }
    static void close(H h) { Close(h); }
};
struct FileTraits {
    using type = HANDLE;
    static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) { CloseHandle(h); }
};
struct AcmStreamTraits {
    using type = HACMSTREAM;
    static HACMSTREAM invalid() { return nullptr; }
    static void close(HACMSTREAM h) { acmStreamClose(h, 0); }
};

using unique_hfile = UniqueAny<FileTraits>;
using unique_hacmstream = UniqueAny<AcmStreamTraits>;
using unique_avifile = UniqueAny<HandleTraits<PAVIFILE, nullptr, ULONG, AVIFileRelease>>;
using unique_avistream = UniqueAny<HandleTraits<PAVISTREAM, nullptr, ULONG, AVIStreamRelease>>;
using unique_hic = UniqueAny<HandleTraits<HIC, nullptr, LRESULT, ICClose>>;

// AVIFileInit/AVIFileExit are counted: each user keeps one for as long as it
// holds AVIFile objects.
class AviLibrary {
public:
    AviLibrary() { AVIFileInit(); }
    ~AviLibrary() { AVIFileExit(); }
    AviLibrary(const AviLibrary&) = delete;
    AviLibrary& operator=(const AviLibrary&) = delete;
};

} // namespace cormedia

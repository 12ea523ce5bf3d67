// Move-only owners of the handles the player opens, one line per type.
// (Local to the player: cormedia does not link the class library, whose
// shared holders live in afxhandles.h.)
#pragma once
#include <windows.h>
#include <mmsystem.h>
#include <utility>

namespace cormedia::player {

template <typename T, typename Close> class unique_any {
public:
    unique_any() noexcept = default;
    explicit unique_any(T h) noexcept : m_h(h) {}
    unique_any(unique_any&& o) noexcept : m_h(std::exchange(o.m_h, T())) {}
    unique_any& operator=(unique_any&& o) noexcept {
        if (this != &o) reset(std::exchange(o.m_h, T()));
        return *this;
    }
    unique_any(const unique_any&) = delete;
    unique_any& operator=(const unique_any&) = delete;
    ~unique_any() { reset(); }

    T get() const noexcept { return m_h; }
    explicit operator bool() const noexcept { return m_h != T(); }
    void reset(T h = T()) noexcept {
        T old = std::exchange(m_h, h);
        if (old != T()) Close()(old);
    }
    T* put() noexcept {
        reset();
        return &m_h;
    }

private:
    T m_h = T();
};

// clang-format off
struct close_waveout { void operator()(HWAVEOUT h) const noexcept { ::waveOutClose(h); } }; using unique_hwaveout = unique_any<HWAVEOUT, close_waveout>;
struct close_event { void operator()(HANDLE h) const noexcept { ::CloseHandle(h); } };      using unique_event = unique_any<HANDLE, close_event>;
// clang-format on

} // namespace cormedia::player

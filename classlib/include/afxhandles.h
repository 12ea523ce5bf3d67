// Move-only owners of platform handles, in the manner of WIL's unique_any:
// one line per handle type names how it is closed and which value means none.
#pragma once
#include "afxapi.h"
#include <mmsystem.h>
#include <utility>

namespace afx {

// Close supplies two static functions: invalid() gives the value that means no handle, and
// close(h) frees a real one. Closing happens only in reset(), which skips the invalid value, so an
// empty owner never calls close().
template <typename T, typename Close> class unique_any {
public:
    using pointer = T;
    unique_any() noexcept : m_h(Close::invalid()) {}
    // Takes ownership of h; explicit, so that a raw handle is not adopted unnoticed and then
    // closed by a temporary.
    explicit unique_any(T h) noexcept : m_h(h) {}
    unique_any(unique_any&& other) noexcept : m_h(other.release()) {}
    unique_any& operator=(unique_any&& other) noexcept {
        // release() empties the source before reset() closes the handle held here, so two objects
        // never own the same handle.
        if (this != &other) reset(other.release());
        return *this;
    }
    unique_any(const unique_any&) = delete;
    unique_any& operator=(const unique_any&) = delete;
    ~unique_any() { reset(); }

    T get() const noexcept { return m_h; }
    bool is_valid() const noexcept { return m_h != Close::invalid(); }
    explicit operator bool() const noexcept { return is_valid(); }
    // Gives the handle up without closing it; from then on the caller has to close it.
    T release() noexcept { return std::exchange(m_h, Close::invalid()); }
    // The new value is stored before the old handle is closed, so code that runs during the close,
    // such as window procedures called by DestroyWindow, already sees the new one. h must not be
    // the handle already held: it would be closed and still kept.
    void reset(T h = Close::invalid()) noexcept {
        T old = std::exchange(m_h, h);
        if (old != Close::invalid()) Close::close(old);
    }
    // For out-parameters: closes what is held and hands out its slot.
    T* put() noexcept {
        // The callee writes over m_h directly, so an old handle not closed here would leak. If the
        // callee writes nothing, the slot still reads as empty.
        reset();
        return &m_h;
    }
    void swap(unique_any& other) noexcept { std::swap(m_h, other.m_h); }

private:
    T m_h;
};

// Builds the struct that unique_any takes as Close. closeCall becomes the body of close() and must
// name its parameter h; a call of several steps needs parentheses around it, or its comma would
// split the macro's arguments.
#define AFX_HANDLE_CLOSER(name, T, none, closeCall)                                                          \
    struct name {                                                                                            \
        static T invalid() noexcept { return none; }                                                         \
        static void close(T h) noexcept { closeCall; }                                                       \
    }

// clang-format off
AFX_HANDLE_CLOSER(close_dc, HDC, nullptr, ::DeleteDC(h));                    using unique_hdc = unique_any<HDC, close_dc>;
// A GDI object must not be deleted while it is selected into a DC. A select_object_guard declared
// after the owner is destroyed first and so keeps that order.
AFX_HANDLE_CLOSER(close_bitmap, HBITMAP, nullptr, ::DeleteObject(h));        using unique_hbitmap = unique_any<HBITMAP, close_bitmap>;
AFX_HANDLE_CLOSER(close_font, HFONT, nullptr, ::DeleteObject(h));            using unique_hfont = unique_any<HFONT, close_font>;
AFX_HANDLE_CLOSER(close_brush, HBRUSH, nullptr, ::DeleteObject(h));          using unique_hbrush = unique_any<HBRUSH, close_brush>;
AFX_HANDLE_CLOSER(close_pen, HPEN, nullptr, ::DeleteObject(h));              using unique_hpen = unique_any<HPEN, close_pen>;
AFX_HANDLE_CLOSER(close_rgn, HRGN, nullptr, ::DeleteObject(h));              using unique_hrgn = unique_any<HRGN, close_rgn>;
// For icons the program created itself; shared ones, as LoadIcon returns, must not go to
// DestroyIcon.
AFX_HANDLE_CLOSER(close_icon, HICON, nullptr, ::DestroyIcon(h));             using unique_hicon = unique_any<HICON, close_icon>;
AFX_HANDLE_CLOSER(close_mmio, HMMIO, nullptr, ::mmioClose(h, 0));            using unique_hmmio = unique_any<HMMIO, close_mmio>;
// Wave devices are reset first: a device closed with buffers still queued would refuse to close and go on
// writing into them after their owner freed them.
AFX_HANDLE_CLOSER(close_wavein, HWAVEIN, nullptr, (::waveInReset(h), ::waveInClose(h)));     using unique_hwavein = unique_any<HWAVEIN, close_wavein>;
AFX_HANDLE_CLOSER(close_waveout, HWAVEOUT, nullptr, (::waveOutReset(h), ::waveOutClose(h))); using unique_hwaveout = unique_any<HWAVEOUT, close_waveout>;
AFX_HANDLE_CLOSER(close_mixer, HMIXER, nullptr, ::mixerClose(h));            using unique_hmixer = unique_any<HMIXER, close_mixer>;
AFX_HANDLE_CLOSER(close_handle, HANDLE, nullptr, ::CloseHandle(h));          using unique_handle = unique_any<HANDLE, close_handle>;
using unique_event = unique_handle;
// CreateFile reports failure with INVALID_HANDLE_VALUE, while CreateEvent returns null, hence a
// second closer for HANDLE: in a unique_handle a failed open would count as valid.
AFX_HANDLE_CLOSER(close_hfile, HANDLE, INVALID_HANDLE_VALUE, ::CloseHandle(h)); using unique_hfile = unique_any<HANDLE, close_hfile>;
AFX_HANDLE_CLOSER(close_module, HMODULE, nullptr, ::FreeLibrary(h));         using unique_hmodule = unique_any<HMODULE, close_module>;
// After a successful SetClipboardData the system owns the block, so release() must be called
// instead of letting this free it.
AFX_HANDLE_CLOSER(close_global, HGLOBAL, nullptr, ::GlobalFree(h));          using unique_hglobal = unique_any<HGLOBAL, close_global>;
AFX_HANDLE_CLOSER(close_hook, HHOOK, nullptr, ::UnhookWindowsHookEx(h));     using unique_hhook = unique_any<HHOOK, close_hook>;
// DestroyWindow works only on the thread that created the window, so the owner has to be reset or
// destroyed there.
AFX_HANDLE_CLOSER(close_window, HWND, nullptr, ::DestroyWindow(h));          using unique_hwnd = unique_any<HWND, close_window>;
// clang-format on

// A DC from GetDC/GetWindowDC, given back with ReleaseDC to its window.
class unique_hdc_window {
public:
    unique_hdc_window() noexcept = default;
    unique_hdc_window(HWND wnd, HDC dc) noexcept : m_wnd(wnd), m_dc(dc) {}
    // ReleaseDC has to run on the thread that called GetDC, so the result must not be moved to
    // another thread.
    static unique_hdc_window get(HWND wnd) noexcept { return unique_hdc_window(wnd, ::GetDC(wnd)); }
    unique_hdc_window(unique_hdc_window&& o) noexcept
        : m_wnd(std::exchange(o.m_wnd, nullptr)), m_dc(std::exchange(o.m_dc, nullptr)) {}
    unique_hdc_window& operator=(unique_hdc_window&& o) noexcept {
        if (this != &o) {
            // The old DC goes back to its own window before either member is overwritten, since
            // ReleaseDC needs the matching pair.
            reset();
            m_wnd = std::exchange(o.m_wnd, nullptr);
            m_dc = std::exchange(o.m_dc, nullptr);
        }
        return *this;
    }
    unique_hdc_window(const unique_hdc_window&) = delete;
    unique_hdc_window& operator=(const unique_hdc_window&) = delete;
    ~unique_hdc_window() { reset(); }
    HDC get() const noexcept { return m_dc; }
    explicit operator bool() const noexcept { return m_dc != nullptr; }
    void reset() noexcept {
        // Tests the DC and not the window, because a null window is valid here: GetDC(nullptr)
        // gives the screen's DC.
        if (m_dc) ::ReleaseDC(m_wnd, m_dc);
        m_dc = nullptr;
        m_wnd = nullptr;
    }

private:
    HWND m_wnd = nullptr;
    HDC m_dc = nullptr;
};

// BeginPaint/EndPaint for one WM_PAINT.
class unique_hdc_paint {
public:
    // BeginPaint is called in the body because m_ps is declared last: in the initializer list of
    // m_dc it would fill m_ps, which would then be cleared by its own initializer.
    explicit unique_hdc_paint(HWND wnd) noexcept : m_wnd(wnd) { m_dc = ::BeginPaint(wnd, &m_ps); }
    // A copy would call EndPaint a second time for the same paint.
    unique_hdc_paint(const unique_hdc_paint&) = delete;
    unique_hdc_paint& operator=(const unique_hdc_paint&) = delete;
    ~unique_hdc_paint() { ::EndPaint(m_wnd, &m_ps); }
    HDC get() const noexcept { return m_dc; }
    const PAINTSTRUCT& paint() const noexcept { return m_ps; }

private:
    HWND m_wnd;
    HDC m_dc = nullptr;
    PAINTSTRUCT m_ps{};
};

// Puts back the object that SelectObject replaced when it goes out of scope.
class select_object_guard {
public:
    // A null obj selects nothing and leaves m_old null, so the destructor does nothing either.
    select_object_guard(HDC dc, HGDIOBJ obj) noexcept
        : m_dc(dc), m_old(obj ? ::SelectObject(dc, obj) : nullptr) {}
    select_object_guard(const select_object_guard&) = delete;
    select_object_guard& operator=(const select_object_guard&) = delete;
    ~select_object_guard() {
        // Null and HGDI_ERROR are failure results of SelectObject, so there is no earlier object
        // to put back.
        if (m_old && m_old != HGDI_ERROR) ::SelectObject(m_dc, m_old);
    }
    // The object that was selected before.
    HGDIOBJ previous() const noexcept { return m_old; }

private:
    // Borrowed: the DC has to outlive the guard.
    HDC m_dc;
    HGDIOBJ m_old;
};

// GlobalLock for a scope.
class global_lock {
public:
    // get() is null both for a null h and for a failed lock, so callers must test it.
    explicit global_lock(HGLOBAL h) noexcept : m_h(h), m_p(h ? ::GlobalLock(h) : nullptr) {}
    global_lock(const global_lock&) = delete;
    global_lock& operator=(const global_lock&) = delete;
    ~global_lock() {
        // Unlocks only after a successful lock, which keeps the block's lock count balanced.
        if (m_p) ::GlobalUnlock(m_h);
    }
    void* get() const noexcept { return m_p; }

private:
    HGLOBAL m_h;
    void* m_p;
};

} // namespace afx

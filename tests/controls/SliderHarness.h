// A real parent window for the trim sliders, the notifications that reach it,
// and real mouse messages posted into the slider's queue.
#pragma once
#include <windows.h>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include "CuvSlider.h"
#include "afxwin.h"

namespace slidertest {

constexpr UINT kNotifyMsg = 0x8002;
constexpr UINT kSliderId = 29013;

struct Note {
    int part;
    int event;
    long value;
    bool operator==(const Note& o) const { return part == o.part && event == o.event && value == o.value; }
};

inline void pump();

// The skin sizes a slider recorded at load, in the names the tests' geometry uses.
struct SkinSizes {
    int Tw = 0, Th = 0, Iw = 0, Ih = 0, Lh = 0, Mh = 0, Bh = 0;
    void read(const CuvSlider& s) {
        Tw = s.SkinSize(CuvSlider::kSizeThumb).cx;
        Th = s.SkinSize(CuvSlider::kSizeThumb).cy;
        Iw = s.SkinSize(CuvSlider::kSizeIn).cx;
        Ih = s.SkinSize(CuvSlider::kSizeIn).cy;
        Lh = s.SkinSize(CuvSlider::kSizeLeftCap).cy;
        Mh = s.SkinSize(CuvSlider::kSizeMiddle).cy;
        Bh = s.SkinSize(CuvSlider::kSizeRed).cy;
    }
};

// While it lives, the test is this thread's only mouse: mouse messages the system
// makes up on its own (for cursor moves and window changes of other test
// processes in the same Wine prefix) turn into WM_NULL carrying the newest
// point the test posted, so they neither add steps nor move the thumb.
class TestMouse {
public:
    TestMouse();
    ~TestMouse();
    TestMouse(const TestMouse&) = delete;
    TestMouse& operator=(const TestMouse&) = delete;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp);
    HHOOK m_hook;
};

// A visible top-level window of a plain grey with a CWnd bound to it; records
// every slider notification and lets a test react inside it.
class ParentWindow {
public:
    explicit ParentWindow(int width = 420, int height = 120, COLORREF ground = RGB(0xD6, 0xDA, 0xE0));
    ~ParentWindow();
    CWnd* wnd() { return &m_wnd; }
    // Paints the client area in another colour from now on.
    void setGround(COLORREF ground);
    HWND hwnd() const { return m_wnd.m_hWnd; }
    std::vector<Note> notes;
    std::function<void(const Note&)> onNote;

private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    TestMouse m_mouse;
    CWnd m_wnd;
    HBRUSH m_ground;
};

inline std::string toString(const std::vector<Note>& notes) {
    std::ostringstream out;
    for (const Note& n : notes)
        out << "(" << n.part << "," << n.event << "," << n.value << ")";
    return out.str();
}

inline constexpr char kClass[] = "MelvoxSliderTestParent";
inline ParentWindow* g_current = nullptr;

// Marks the mouse messages the test posts; no MK_ flag uses this bit.
inline constexpr WPARAM kPosted = 0x4000;
inline LPARAM g_lastPoint = 0;

inline TestMouse::TestMouse()
    : m_hook(::SetWindowsHookExA(WH_GETMESSAGE, &Hook, nullptr, ::GetCurrentThreadId())) {}

inline TestMouse::~TestMouse() {
    if (m_hook) ::UnhookWindowsHookEx(m_hook);
}

inline LRESULT CALLBACK TestMouse::Hook(int code, WPARAM wp, LPARAM lp) {
    MSG* msg = reinterpret_cast<MSG*>(lp);
    if (code == HC_ACTION && msg && msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST &&
        !(msg->wParam & kPosted)) {
        msg->message = WM_NULL;
        msg->lParam = g_lastPoint;
    }
    return ::CallNextHookEx(nullptr, code, wp, lp);
}

inline LRESULT CALLBACK ParentWindow::Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    ParentWindow* self = g_current;
    if (self && msg == kNotifyMsg) {
        Note n{HIWORD(wp), LOWORD(wp), static_cast<long>(lp)};
        self->notes.push_back(n);
        if (self->onNote) self->onNote(n);
        return 0;
    }
    if (self && msg == WM_ERASEBKGND) {
        RECT rc;
        ::GetClientRect(wnd, &rc);
        ::FillRect(reinterpret_cast<HDC>(wp), &rc, self->m_ground);
        return 1;
    }
    return ::DefWindowProcA(wnd, msg, wp, lp);
}

inline ParentWindow::ParentWindow(int width, int height, COLORREF ground)
    : m_ground(::CreateSolidBrush(ground)) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = kClass;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    ::RegisterClassA(&wc);
    g_current = this;
    HWND wnd = ::CreateWindowExA(0, kClass, "Slider", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40, width,
                                 height, nullptr, nullptr, wc.hInstance, nullptr);
    m_wnd.Attach(wnd);
    pump();
}

inline ParentWindow::~ParentWindow() {
    HWND wnd = m_wnd.Detach();
    ::DestroyWindow(wnd);
    pump();
    if (g_current == this) g_current = nullptr;
    ::DeleteObject(m_ground);
}

inline void ParentWindow::setGround(COLORREF ground) {
    ::DeleteObject(m_ground);
    m_ground = ::CreateSolidBrush(ground);
    ::RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// Dispatches everything queued for this thread.
inline void pump() {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// Posts a mouse message with the client point (the button held for moves and presses).
inline void post(HWND wnd, UINT msg, int x, int y) {
    WPARAM keys = (msg == WM_LBUTTONUP) ? 0 : MK_LBUTTON;
    g_lastPoint = MAKELPARAM(static_cast<short>(x), static_cast<short>(y));
    ::PostMessageA(wnd, msg, keys | kPosted, g_lastPoint);
}

// Posts and dispatches at once.
inline void mouse(HWND wnd, UINT msg, int x, int y) {
    post(wnd, msg, x, y);
    pump();
}

} // namespace slidertest

/*
 * Hosts a slider under test: its notifications arrive in the parent's window procedure, which
 * finds its object through g_current, stores each one as a Note and hands it to onNote. mouse()
 * calls post(), which moves the real cursor and queues the message, then pump(), which dispatches
 * until the queue is empty, so the resulting notes are recorded when it returns. post() alone
 * leaves messages waiting, which lets a test queue several before one pump.
 */
#include "SliderHarness.h"
#include <sstream>

namespace slidertest {

std::string toString(const std::vector<Note>& notes) {
    std::ostringstream out;
    for (const Note& n : notes)
        out << "(" << n.part << "," << n.event << "," << n.value << ")";
    return out.str();
}

namespace {
const char kClass[] = "MelvoxSliderTestParent";
ParentWindow* g_current = nullptr;
} // namespace

MouseLock::MouseLock() : m_mutex(::CreateMutexA(nullptr, FALSE, "MelvoxTestMouseCursor")) {
    if (m_mutex) ::WaitForSingleObject(m_mutex, 60000); // abandoned by a crashed test: ours now
}

MouseLock::~MouseLock() {
    if (!m_mutex) return;
    ::ReleaseMutex(m_mutex);
    ::CloseHandle(m_mutex);
}

LRESULT CALLBACK ParentWindow::Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    ParentWindow* self = g_current;
    if (self && msg == kNotifyMsg) {
        // The high word of wParam carries the part and the low word the event; lParam is the
        // value.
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

ParentWindow::ParentWindow(int width, int height, COLORREF ground) : m_ground(::CreateSolidBrush(ground)) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = kClass;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    ::RegisterClassA(&wc);
    // Set before the window is created, because CreateWindowExA already sends messages to Proc,
    // which would otherwise not find this object.
    g_current = this;
    HWND wnd = ::CreateWindowExA(0, kClass, "Slider", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40, width,
                                 height, nullptr, nullptr, wc.hInstance, nullptr);
    m_wnd.Attach(wnd);
    pump();
}

ParentWindow::~ParentWindow() {
    // The handle is detached first, so that m_wnd no longer holds it when the window is destroyed.
    // The brush goes last, since Proc fills the background with it.
    HWND wnd = m_wnd.Detach();
    ::DestroyWindow(wnd);
    pump();
    if (g_current == this) g_current = nullptr;
    ::DeleteObject(m_ground);
}

void ParentWindow::setGround(COLORREF ground) {
    ::DeleteObject(m_ground);
    m_ground = ::CreateSolidBrush(ground);
    ::RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void pump() {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

void post(HWND wnd, UINT msg, int x, int y) {
    POINT screen{x, y};
    ::ClientToScreen(wnd, &screen);
    ::SetCursorPos(screen.x, screen.y);
    // The move the system makes for the new cursor position is the same move again:
    // drop it (input only; what is already posted stays queued).
    MSG input;
    while (::PeekMessageA(&input, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE | PM_QS_INPUT)) {
    }
    WPARAM keys = (msg == WM_LBUTTONUP) ? 0 : MK_LBUTTON;
    ::PostMessageA(wnd, msg, keys, MAKELPARAM(static_cast<short>(x), static_cast<short>(y)));
}

void mouse(HWND wnd, UINT msg, int x, int y) {
    post(wnd, msg, x, y);
    pump();
}

} // namespace slidertest

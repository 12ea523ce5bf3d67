/*
 * Gives the tests a real top-level window with a time-code control on it, and drives that control
 * through the thread's message queue. The window procedure finds its Parent through the pointer
 * stored at creation and appends each notification it recognises to notes, in order of arrival.
 * The key and mouse helpers post a message and then pump, so the control has handled it, and the
 * parent has recorded the outcome, by the time they return. realClick is the exception: it only
 * injects input, and the caller has to pump.
 */
#include "TimeCodeFixture.h"
#include <cstdio>

namespace timecode {

namespace {
const char kParentClass[] = "TimeCodeTestParent";

} // namespace

Parent::Parent() {
    // Each Parent registers the class again. From the second one on the call fails because the
    // class exists, which is fine: creation by name finds the first registration.
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &Parent::proc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kParentClass;
    ::RegisterClassA(&wc);
    // The last argument, this, comes back in WM_NCCREATE, where proc stores it.
    m_hwnd = ::CreateWindowExA(0, kParentClass, "time code", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300,
                               120, nullptr, nullptr, wc.hInstance, this);
    ::SetForegroundWindow(m_hwnd);
    pump();
}

// Pumping after the destruction clears messages still queued, so they do not run in the middle of
// the next test.
Parent::~Parent() {
    if (m_hwnd) ::DestroyWindow(m_hwnd);
    pump();
}

LRESULT CALLBACK Parent::proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE)
        ::SetWindowLongPtrA(hwnd, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams));
    // Null for messages that arrive before WM_NCCREATE, such as WM_GETMINMAXINFO. Those go
    // straight to DefWindowProc.
    auto* self = reinterpret_cast<Parent*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self && msg == WM_COMMAND) {
        const char* what = nullptr;
        // The high word holds the notification code, the low word the control id. Other codes are
        // swallowed without a note.
        switch (HIWORD(wp)) {
        case EN_SETFOCUS:
            what = "setfocus";
            break;
        case EN_KILLFOCUS:
            what = "killfocus";
            break;
        case EN_CHANGE:
            what = "change";
            break;
        }
        if (what) self->notes.push_back({what, LOWORD(wp), reinterpret_cast<HWND>(lp)});
        return 0;
    }
    if (self && msg == WM_NOTIFY) {
        const auto* nm = reinterpret_cast<const NMHDR*>(lp);
        // NM_RETURN is negative while code is unsigned, hence the cast. The id must also agree in
        // wParam and in the header, or nothing is recorded.
        if (nm->code == static_cast<UINT>(NM_RETURN) && nm->idFrom == wp)
            self->notes.push_back({"return", static_cast<int>(nm->idFrom), nm->hwndFrom});
        return 0;
    }
    // Last message of the window's life. Clearing the pointer keeps proc from using the Parent
    // after this.
    if (msg == WM_NCDESTROY) ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    return ::DefWindowProcA(hwnd, msg, wp, lp);
}

std::string Parent::noteList() const {
    std::string s;
    for (const Note& n : notes)
        s += (s.empty() ? "" : ",") + n.what;
    return s;
}

int Parent::count(const char* what) const {
    int n = 0;
    for (const Note& note : notes)
        n += note.what == what;
    return n;
}

void pump() {
    MSG msg;
    // The null window covers every window of the thread. WM_CHAR messages posted by
    // TranslateMessage are picked up by the same loop.
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

void pumpFor(DWORD ms) {
    DWORD end = ::GetTickCount() + ms;
    // The signed difference stays correct when the tick count wraps. The wait below lasts at most
    // 10 ms at a time, so the end is noticed without any messages.
    while (static_cast<int>(end - ::GetTickCount()) > 0) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        pump();
    }
}

namespace {
LPARAM keyData(UINT vk, bool up, bool repeat) {
    UINT scan = ::MapVirtualKeyA(vk, 0 /* MAPVK_VK_TO_VSC */);
    // Repeat count 1 in the low word, scan code from bit 16. Bit 30 says the key was down before
    // and bit 31 that it is being released, so a key-up carries both.
    LPARAM lp = 1 | (static_cast<LPARAM>(scan) << 16);
    if (repeat || up) lp |= 1 << 30;
    if (up) lp |= static_cast<LPARAM>(1u << 31);
    return lp;
}
} // namespace

void keyDown(HWND to, UINT vk, bool repeat) {
    ::PostMessageA(to, WM_KEYDOWN, vk, keyData(vk, false, repeat));
    pump();
}

void keyUp(HWND to, UINT vk) {
    ::PostMessageA(to, WM_KEYUP, vk, keyData(vk, true, false));
    pump();
}

void pressKey(HWND to, UINT vk) {
    keyDown(to, vk);
    keyUp(to, vk);
}

void typeKeys(HWND to, const char* keys) {
    // The character code serves as the virtual key, which holds for digits and capital letters. A
    // lowercase letter would become another key: 'a' is VK_NUMPAD1.
    for (; *keys; ++keys)
        pressKey(to, static_cast<unsigned char>(*keys));
}

void mouseDown(HWND to, int x, int y) {
    ::PostMessageA(to, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    pump();
}

// A captured mouse sends its release to the capturing window, so that window comes first. The
// point is passed on unconverted and must be in that window's coordinates.
void mouseUp(HWND to, int x, int y) {
    ::PostMessageA(::GetCapture() ? ::GetCapture() : to, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    pump();
}

void mouseMove(HWND to, int x, int y) {
    ::PostMessageA(to, WM_MOUSEMOVE, ::GetCapture() ? MK_LBUTTON : 0, MAKELPARAM(x, y));
    pump();
}

bool realClick(HWND over, int x, int y) {
    POINT p = {x, y};
    ::ClientToScreen(over, &p);
    ::SetCursorPos(p.x, p.y);
    // Injected clicks land wherever the cursor is, so it has to be moved first. Returns true if
    // both events were accepted, not once they are handled.
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    return ::SendInput(2, in, sizeof(INPUT)) == 2;
}

Control::Control(BOOL editable, BOOL small, bool initialise) {
    RECT rc = {10, 10, 10 + 105, 10 + 21};
    ctrl.Create(TIMECODE_CLASS_NAME, "0;0", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rc,
                CWnd::FromHandle(parent.hwnd()), kControlId);
    // Passing false for initialise leaves the control created but without fnInitialize, so a test
    // can look at that state.
    if (initialise) ctrl.fnInitialize(TRUE, editable, small);
    pump();
}

std::string Control::fields() const {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", ctrl.fnGetField(0), ctrl.fnGetField(1),
                  ctrl.fnGetField(2), ctrl.fnGetField(3));
    return text;
}

} // namespace timecode

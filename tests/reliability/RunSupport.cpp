/*
 * Counts the recorder's notices by reason in a window that is never shown, and gives the stages a
 * timed message pump and a clock. The window's procedure runs on the thread that made it, so a
 * posted notice is counted only once that thread pumps.
 */
#include "RunSupport.h"
#include "CuMCIAudioRecorder.h"

namespace reliability {

NoticeWindow::NoticeWindow() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "MelvoxReliabilityOwner";
    RegisterClassA(&wc);
    m_hwnd = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance,
                             nullptr);
    SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

NoticeWindow::~NoticeWindow() {
    if (m_hwnd) DestroyWindow(m_hwnd);
}

int NoticeWindow::count(WPARAM reason) const {
    auto it = m_counts.find(reason);
    return it == m_counts.end() ? 0 : it->second;
}

int NoticeWindow::total() const {
    int n = 0;
    for (const auto& c : m_counts)
        n += c.second;
    return n;
}

LRESULT CALLBACK NoticeWindow::proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == MVX_WM_RECORDER) {
        auto* self = reinterpret_cast<NoticeWindow*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
        // The pointer is stored only after CreateWindowExA returns, so it is null for messages
        // sent during creation.
        if (self) ++self->m_counts[wp];
        return 0;
    }
    return DefWindowProcA(wnd, msg, wp, lp);
}

void pump(DWORD ms) {
    // Unsigned subtraction keeps the span right when the tick count wraps: start 0xFFFFFFF0 and
    // now 0x10 give 32 ms.
    const DWORD start = GetTickCount();
    do {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    } while (GetTickCount() - start < ms);
}

double now() {
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) / double(f.QuadPart);
}

} // namespace reliability

/*
 * Supplies a shared window class for the host's own windows and a helper that puts child controls
 * on them.
 */
#include "HostWindowClass.h"

const char* fnHostWindowClass() {
    static const char kName[] = "MelvoxHostWindow";
    // Runs on the first call only; the outcome, failure included, holds for the rest of the
    // process.
    static const bool registered = [] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        wc.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
        // A system colour stands in for a brush when one is added to its index.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kName;
        return RegisterClassA(&wc) != 0;
    }();
    // The system's own class still lets a window be created.
    return registered ? kName : "STATIC";
}

HWND fnAddChild(HWND parent, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id) {
    HWND child = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                                 nullptr);
    // A stock font, so nobody has to delete it.
    if (child) SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return child;
}

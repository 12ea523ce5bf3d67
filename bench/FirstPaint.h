// From showing a modal dialog to its first complete paint: a watcher thread
// sees a dialog of the calling thread visible with nothing left to paint in
// it or its controls, notes the time and closes it (IDOK).
#pragma once
#include "BenchClock.h"
#include <windows.h>
#include <atomic>
#include <functional>
#include <thread>

namespace bench {

namespace detail {
inline BOOL CALLBACK findDialog(HWND wnd, LPARAM lp) {
    char name[16] = {};
    GetClassNameA(wnd, name, sizeof name);
    if (lstrcmpA(name, "#32770") == 0 && IsWindowVisible(wnd)) {
        *reinterpret_cast<HWND*>(lp) = wnd;
        return FALSE;
    }
    return TRUE;
}

inline BOOL CALLBACK childPending(HWND child, LPARAM lp) {
    RECT rc;
    if (IsWindowVisible(child) && GetUpdateRect(child, &rc, FALSE)) {
        *reinterpret_cast<bool*>(lp) = true;
        return FALSE;
    }
    return TRUE;
}
} // namespace detail

// Milliseconds from calling `show` (which runs the dialog modally and returns
// its result) to the first complete paint; -1 when it never came or the
// dialog did not end with IDOK.
inline double firstPaintMs(const std::function<int()>& show) {
    const DWORD uiThread = GetCurrentThreadId();
    std::atomic<double> painted{0};
    std::atomic<bool> stop{false};
    std::thread watcher([&] {
        while (!stop) {
            HWND found = nullptr;
            EnumThreadWindows(uiThread, detail::findDialog, reinterpret_cast<LPARAM>(&found));
            RECT rc;
            if (found && !GetUpdateRect(found, &rc, FALSE)) {
                bool pending = false;
                EnumChildWindows(found, detail::childPending, reinterpret_cast<LPARAM>(&pending));
                if (!pending) {
                    painted = now();
                    PostMessageA(found, WM_COMMAND, IDOK, 0);
                    return;
                }
            }
            Sleep(0);
        }
    });
    const double start = now();
    const int result = show();
    stop = true;
    watcher.join();
    return result == IDOK && painted > 0 ? (painted - start) * 1000 : -1;
}

} // namespace bench

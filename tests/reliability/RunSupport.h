// What the probe's stages share: a hidden window that counts the recorder's
// notices, a message pump and a clock.
#pragma once
#include <windows.h>
#include <map>

namespace reliability {

class NoticeWindow {
public:
    NoticeWindow();
    ~NoticeWindow();
    HWND hwnd() const { return m_hwnd; }
    int count(WPARAM reason) const;
    int total() const;

private:
    static LRESULT CALLBACK proc(HWND, UINT, WPARAM, LPARAM);
    HWND m_hwnd = nullptr;
    std::map<WPARAM, int> m_counts;
};

// Dispatches this thread's messages for up to `ms` (at least once).
void pump(DWORD ms);
double now(); // seconds, monotonic

} // namespace reliability

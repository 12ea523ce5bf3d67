// A real parent window for the trim sliders, the notifications that reach it,
// and real mouse messages posted into the slider's queue.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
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
std::string toString(const std::vector<Note>& notes);

// The one mouse cursor of the desktop, held for a whole test: test processes of
// the same Wine prefix run side by side and would otherwise move it under each other.
class MouseLock {
public:
    MouseLock();
    ~MouseLock();
    MouseLock(const MouseLock&) = delete;
    MouseLock& operator=(const MouseLock&) = delete;

private:
    HANDLE m_mutex;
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
    MouseLock m_mouse;
    CWnd m_wnd;
    HBRUSH m_ground;
};

// Dispatches everything queued for this thread.
void pump();
// Puts the cursor on the client point, as a mouse does, and posts the mouse message
// with it (the button held for moves and presses). Any move the system makes up
// meanwhile then carries the same point.
void post(HWND wnd, UINT msg, int x, int y);
// Posts and dispatches at once.
void mouse(HWND wnd, UINT msg, int x, int y);

} // namespace slidertest

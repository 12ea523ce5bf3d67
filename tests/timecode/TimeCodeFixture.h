// A top-level parent that records what the time-code control tells it, the
// control on it, and input delivered the way a user's arrives: through the
// thread's message queue, translated and dispatched.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "CTimeCodeCtrl.h"

namespace timecode {

constexpr int kControlId = 29023;

// One notification as the parent saw it: "setfocus", "killfocus", "change", "return".
struct Note {
    std::string what;
    int id;
    HWND from;
};

class Parent {
public:
    Parent();
    ~Parent();
    Parent(const Parent&) = delete;
    Parent& operator=(const Parent&) = delete;
    HWND hwnd() const { return m_hwnd; }
    std::vector<Note> notes;
    // The notification names in order, comma separated.
    std::string noteList() const;
    int count(const char* what) const;

private:
    static LRESULT CALLBACK proc(HWND, UINT, WPARAM, LPARAM);
    HWND m_hwnd = nullptr;
};

// Dispatches every message waiting on this thread (timers included).
void pump();
// Pumps for about ms milliseconds.
void pumpFor(DWORD ms);

// Keyboard input posted to the focus window as the system would post it.
void keyDown(HWND to, UINT vk, bool repeat = false);
void keyUp(HWND to, UINT vk);
void pressKey(HWND to, UINT vk);
// Characters typed: digits and arrows by their virtual keys.
void typeKeys(HWND to, const char* keys);

// Mouse input posted to a window at a client point.
void mouseDown(HWND to, int x, int y);
void mouseUp(HWND to, int x, int y);
void mouseMove(HWND to, int x, int y);
// A real left click (SendInput) at a client point of a window: what the
// focus-time mouse hook sees.
bool realClick(HWND over, int x, int y);

// A control on a parent, created by class name like the clip dialog does.
struct Control {
    explicit Control(BOOL editable = TRUE, BOOL small = FALSE, bool initialise = true);
    Parent parent;
    CTimeCodeCtrl ctrl;
    HWND hwnd() const { return ctrl.m_hWnd; }
    std::string fields() const; // "hh:mm:ss:ff"
};

} // namespace timecode

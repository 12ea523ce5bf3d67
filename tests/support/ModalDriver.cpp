/*
 * Polls every 50 ms for a visible window of the current thread and hands the first match to the
 * action, once. A thread timer's callback receives only the timer's id, so the constructor enters
 * the object in a map under that id and onTimer looks it up there. Finding a window and passing
 * the deadline both stop the timer, so at most one of the two outcome flags gets set. Ticks arrive
 * only while the constructing thread pumps messages.
 */
#include "ModalDriver.h"
#include <map>
#include <vector>

namespace testsupport {
namespace {
std::map<UINT_PTR, ModalDriver*>& drivers() {
    static std::map<UINT_PTR, ModalDriver*> m;
    return m;
}

struct Search {
    const char* cls;
    HWND found;
};

// Returning TRUE goes on to the next window and FALSE stops the enumeration at this one.
BOOL CALLBACK findWindow(HWND wnd, LPARAM lp) {
    auto* s = reinterpret_cast<Search*>(lp);
    if (!IsWindowVisible(wnd)) return TRUE;
    if (s->cls) {
        char name[64] = {};
        GetClassNameA(wnd, name, sizeof name);
        if (lstrcmpiA(name, s->cls) != 0) return TRUE;
    }
    s->found = wnd;
    return FALSE;
}
} // namespace

ModalDriver::ModalDriver(const char* windowClass, Action action, DWORD timeoutMs)
    : m_class(windowClass ? windowClass : ""), m_action(std::move(action)),
      m_deadline(GetTickCount() + timeoutMs) {
    m_timer = SetTimer(nullptr, 0, 50, &ModalDriver::onTimer);
    drivers()[m_timer] = this;
}

ModalDriver::~ModalDriver() {
    // Zero once tick() has stopped the timer and removed the map entry itself.
    if (m_timer) {
        KillTimer(nullptr, m_timer);
        drivers().erase(m_timer);
    }
}

void CALLBACK ModalDriver::onTimer(HWND, UINT, UINT_PTR id, DWORD) {
    auto it = drivers().find(id);
    if (it != drivers().end()) it->second->tick();
}

void ModalDriver::tick() {
    Search s{m_class.empty() ? nullptr : m_class.c_str(), nullptr};
    EnumThreadWindows(GetCurrentThreadId(), findWindow, reinterpret_cast<LPARAM>(&s));
    if (s.found) {
        // Disarmed before the action runs: the action may pump messages, and a further tick would
        // then start it a second time.
        KillTimer(nullptr, m_timer);
        drivers().erase(m_timer);
        m_timer = 0;
        m_fired = true;
        m_action(s.found);
        return;
    }
    if (static_cast<LONG>(GetTickCount() - m_deadline) > 0) {
        KillTimer(nullptr, m_timer);
        drivers().erase(m_timer);
        m_timer = 0;
        m_timedOut = true;
        Search any{nullptr, nullptr};
        EnumThreadWindows(GetCurrentThreadId(), findWindow, reinterpret_cast<LPARAM>(&any));
        // Posted, not sent, so the modal loop handles the close after this callback has returned.
        if (any.found) PostMessageA(any.found, WM_CLOSE, 0, 0);
    }
}

std::string windowText(HWND wnd) {
    char buf[1024] = {};
    GetWindowTextA(wnd, buf, sizeof buf);
    return buf;
}

std::string messageBoxText(HWND box) {
    return windowText(GetDlgItem(box, 0xFFFF));
}

void pressButton(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (button)
        SendMessageA(button, BM_CLICK, 0, 0);
    else
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

} // namespace testsupport

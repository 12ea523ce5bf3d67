/*
 * Answers one modal dialog from a thread timer. The constructor must run before the modal call,
 * because that call's own message loop dispatches the timer, and each tick looks for a visible
 * dialog until one is found or about ten seconds pass. A timer callback gets no pointer to its
 * object, so the static s_active carries it there.
 */
#include "AutoAnswer.h"
#include <cstdio>

AutoAnswer* AutoAnswer::s_active = nullptr;

namespace {
BOOL CALLBACK fnFindDialog(HWND wnd, LPARAM lp) {
    char name[16] = {};
    GetClassNameA(wnd, name, sizeof name);
    if (!IsWindowVisible(wnd) || lstrcmpA(name, "#32770") != 0) return TRUE;
    *reinterpret_cast<HWND*>(lp) = wnd;
    return FALSE;
}

BOOL CALLBACK fnPrintStatic(HWND child, LPARAM) {
    char name[16] = {}, text[520] = {};
    GetClassNameA(child, name, sizeof name);
    if (lstrcmpiA(name, "Static") == 0 && GetWindowTextA(child, text, sizeof text) > 0)
        std::printf("  text:    %s\n", text);
    return TRUE;
}
} // namespace

AutoAnswer::AutoAnswer(bool enabled, int button) : m_button(button) {
    if (!enabled) return;
    s_active = this;
    m_deadline = GetTickCount() + 10000;
    m_timer = SetTimer(nullptr, 0, 100, &AutoAnswer::onTimer);
}

AutoAnswer::~AutoAnswer() {
    if (m_timer) KillTimer(nullptr, m_timer);
    if (s_active == this) s_active = nullptr;
}

void CALLBACK AutoAnswer::onTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (s_active) s_active->fnTick();
}

void AutoAnswer::fnTick() {
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), fnFindDialog, reinterpret_cast<LPARAM>(&dialog));
    // The signed difference keeps the comparison right when the tick counter wraps to zero between
    // setting the deadline and reaching it.
    if (!dialog) {
        // Nothing came up in time: the caller reports what it got back.
        if (static_cast<LONG>(GetTickCount() - m_deadline) > 0) {
            KillTimer(nullptr, m_timer);
            m_timer = 0;
        }
        return;
    }
    // The timer goes first: the click below can open another modal loop, which would dispatch
    // further ticks and press a second time.
    KillTimer(nullptr, m_timer);
    m_timer = 0;
    char caption[260] = {};
    GetWindowTextA(dialog, caption, sizeof caption);
    std::printf("  window:  \"%s\"\n", caption);
    EnumChildWindows(dialog, fnPrintStatic, 0);
    std::printf("  pressing %s\n", m_button == IDOK ? "OK" : m_button == IDCANCEL ? "Cancel" : "a button");
    std::fflush(stdout);
    m_answered = true;
    HWND button = GetDlgItem(dialog, m_button);
    if (button)
        SendMessageA(button, BM_CLICK, 0, 0);
    else
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(m_button, BN_CLICKED), 0);
}

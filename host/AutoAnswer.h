// Headless runs: answers the next modal window of this thread from inside its
// own modal loop, as a user would, and says what it saw on stdout.
#pragma once
#include <windows.h>

class AutoAnswer {
public:
    // Presses `button` in the first visible dialog or message box that this
    // thread opens from now on. Inactive when `enabled` is false.
    AutoAnswer(bool enabled, int button);
    ~AutoAnswer();
    AutoAnswer(const AutoAnswer&) = delete;
    AutoAnswer& operator=(const AutoAnswer&) = delete;

    bool answered() const { return m_answered; }

private:
    static void CALLBACK onTimer(HWND, UINT, UINT_PTR, DWORD);
    void fnTick();

    int m_button;
    UINT_PTR m_timer = 0;
    bool m_answered = false;
    DWORD m_deadline = 0;
    static AutoAnswer* s_active;
};

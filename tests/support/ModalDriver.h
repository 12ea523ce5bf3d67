// Drives modal UI from inside its own modal loop, as a user would: a thread
// timer fires while MessageBox or DoModal pumps messages on this thread, finds
// the window the code under test opened, reads it and presses its buttons.
#pragma once
#include <windows.h>
#include <functional>
#include <string>

namespace testsupport {

// Runs `action` on this thread once a top-level window of this thread whose
// class is `windowClass` (null: any) is visible. Gives up after `timeoutMs`
// and then closes whatever modal window is up so the test cannot hang.
class ModalDriver {
public:
    using Action = std::function<void(HWND)>;
    ModalDriver(const char* windowClass, Action action, DWORD timeoutMs = 10000);
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    bool fired() const { return m_fired; }
    bool timedOut() const { return m_timedOut; }

private:
    static void CALLBACK onTimer(HWND, UINT, UINT_PTR, DWORD);
    void tick();

    std::string m_class;
    Action m_action;
    DWORD m_deadline;
    UINT_PTR m_timer = 0;
    bool m_fired = false;
    bool m_timedOut = false;
};

// The text of a message box's static text (control id 0xFFFF).
std::string messageBoxText(HWND box);
std::string windowText(HWND wnd);
// Clicks a button of a dialog or message box by control id, as a user would.
void pressButton(HWND dialog, int id);

} // namespace testsupport

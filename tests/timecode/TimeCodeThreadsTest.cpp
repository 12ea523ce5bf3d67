// Two user-interface threads, each with a time-code control of its own: the
// focus-time mouse hook is the thread's, so one thread's control taking and
// losing its focus leaves the other's hook, and its click-elsewhere rule, as
// they were.
#include <gtest/gtest.h>
#include <windows.h>
#include <thread>
#include "TimeCodeFixture.h"

using namespace timecode;

namespace {

// On a thread of its own, on the test's desktop, in a window that does not
// take the foreground (that would take the focus from the first thread's
// control): a control focused and left again. Reports the hook it held.
HHOOK focusAndLeaveOnAnotherThread(HDESK desktop, bool* focused) {
    HHOOK held = nullptr;
    std::thread other([&] {
        ::SetThreadDesktop(desktop);
        HWND host = ::CreateWindowExA(WS_EX_NOACTIVATE, "STATIC", "other", WS_POPUP, 400, 300, 200, 60, nullptr,
                                      nullptr, nullptr, nullptr);
        ::ShowWindow(host, SW_SHOWNOACTIVATE);
        {
            CTimeCodeCtrl ctrl;
            RECT rc = {10, 10, 115, 31};
            ctrl.Create(TIMECODE_CLASS_NAME, "0;0", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rc, CWnd::FromHandle(host),
                        kControlId);
            ctrl.fnInitialize(TRUE, TRUE, FALSE);
            ::SetFocus(ctrl.m_hWnd);
            pump();
            *focused = ::GetFocus() == ctrl.m_hWnd;
            held = CTimeCodeCtrl::fnGetMouseHook();
            ::SetFocus(host);
            pump();
        }
        ::DestroyWindow(host);
        pump();
    });
    other.join();
    return held;
}

TEST(TimeCodeThreads, EachThreadKeepsItsOwnHook) {
    Control c;
    HWND label = ::CreateWindowExA(0, "STATIC", "label", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 150, 10, 80, 20,
                                   c.parent.hwnd(), nullptr, nullptr, nullptr);
    ::SetFocus(c.hwnd());
    pump();
    const HHOOK mine = CTimeCodeCtrl::fnGetMouseHook();
    ASSERT_NE(nullptr, mine);

    bool otherFocused = false;
    const HHOOK theirs = focusAndLeaveOnAnotherThread(::GetThreadDesktop(::GetCurrentThreadId()), &otherFocused);
    ASSERT_TRUE(otherFocused) << "the other thread's control took its focus";
    EXPECT_NE(nullptr, theirs);
    EXPECT_NE(mine, theirs);
    ASSERT_EQ(c.hwnd(), ::GetFocus()) << "this thread's control kept its focus meanwhile";
    EXPECT_EQ(mine, CTimeCodeCtrl::fnGetMouseHook()) << "this thread's hook is still installed";

    // A real click on the label still ends this thread's editing.
    c.parent.notes.clear();
    ASSERT_TRUE(realClick(c.parent.hwnd(), 190, 20));
    pumpFor(200);
    EXPECT_EQ(::GetFocus(), c.parent.hwnd());
    EXPECT_EQ(c.parent.noteList(), "change,killfocus");
    EXPECT_EQ(nullptr, CTimeCodeCtrl::fnGetMouseHook());
    ::DestroyWindow(label);
}

} // namespace

// Melvox's error reporting as the user meets it: real message boxes, answered
// from inside their own modal loop, and the pending error of corcomm.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <thread>
#include "MelvoxModule.h"
#include "ModalDriver.h"
#include "corcomm.h"
#include "afxwin.h"

namespace {
// Checks what error reporting shows in real message boxes and what it leaves pending in corcomm. A
// box call returns only after the box is closed, so a test sets up a ModalDriver first; its action
// runs while the box is up, fills a SeenBox and presses a button, and the checks follow once the
// call is back. OwnerWindow and ThreadMessages count WM_SYSKEYDOWN messages that reach an owner or
// the bare thread. The pending error outlives a single call, so the fixture clears it around each
// test.
const char kAppName[] = "Melvox module tests";
// The name given here is the caption the tests expect on the box.
CWinApp theApp(kAppName);

using testsupport::ModalDriver;

// What a message box showed, read while it was up.
struct SeenBox {
    bool shown = false;
    std::string text, caption;
    // Stays null for a box without an owner window.
    HWND owner = nullptr;
};

// The action keeps a reference to seen, so the SeenBox must be declared before the driver and
// outlive it. Everything is read before the button is pressed, because the press ends the box.
ModalDriver::Action fnReadAndPress(SeenBox& seen, int button = IDOK) {
    return [&seen, button](HWND box) {
        seen.shown = true;
        seen.text = testsupport::messageBoxText(box);
        seen.caption = testsupport::windowText(box);
        seen.owner = GetWindow(box, GW_OWNER);
        testsupport::pressButton(box, button);
    };
}

// A window of the test that counts the WM_SYSKEYDOWN posts it receives.
class OwnerWindow {
public:
    // A second OwnerWindow in the same process finds the class already registered; that failure is
    // ignored, as the existing class has the same window procedure.
    OwnerWindow() {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &OwnerWindow::proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "MelvoxTestOwner";
        RegisterClassA(&wc);
        m_hwnd = CreateWindowA("MelvoxTestOwner", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                               nullptr, wc.hInstance, nullptr);
        // Messages sent during CreateWindowA arrive before this pointer is stored, which is why
        // proc checks self for null.
        SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    // The window goes while the members still exist, so messages sent during its destruction can
    // still use the stored pointer.
    ~OwnerWindow() { DestroyWindow(m_hwnd); }
    OwnerWindow(const OwnerWindow&) = delete;
    OwnerWindow& operator=(const OwnerWindow&) = delete;

    HWND hwnd() const { return m_hwnd; }
    int sysKeyDowns = 0;
    // Both parameters start at 1, so a later check for 0 proves that a message wrote them.
    WPARAM lastWParam = 1;
    LPARAM lastLParam = 1;

private:
    static LRESULT CALLBACK proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
        auto self = reinterpret_cast<OwnerWindow*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
        if (self && msg == WM_SYSKEYDOWN) {
            ++self->sysKeyDowns;
            self->lastWParam = wp;
            self->lastLParam = lp;
            return 0;
        }
        return DefWindowProcA(wnd, msg, wp, lp);
    }
    HWND m_hwnd = nullptr;
};

// Builds the expected placeholder with the id in decimal and in lower-case hex: 40850 gives "40850
// [9f92]".
std::string fnFallback(int id) {
    char text[128];
    wsprintfA(text, "<INTERNAL> Err string load fail, string ID:%d [%x]", id, id);
    return text;
}

// A shared id that corcomm's table lacks: 4019 unless the table has it.
int fnUnknownSharedId() {
    char probe[520];
    // The first id that corGetString does not find is taken; 0 means all four exist, and the
    // caller's assertion then stops the test.
    for (int id : {4019, 19999, 4321, 1})
        if (!corGetString(id, probe, sizeof probe)) return id;
    return 0;
}

class ErrorReport : public ::testing::Test {
protected:
    // Clears what an earlier test in this process may have left pending.
    void SetUp() override { corResetDllErrInfo(); }
    void TearDown() override { corResetDllErrInfo(); }
    static bool fnPending(CORERRINFO* info = nullptr) { return corGetDllErrInfo(info) != 0; }
};

TEST_F(ErrorReport, ShowsTheTextOfAStringIdInTheSuitesBox) {
    int unknownShared = fnUnknownSharedId();
    ASSERT_NE(unknownShared, 0);
    struct Case {
        int id;
        std::string text;
    } cases[] = {
        {40801, "No capture device found."},
        {40807, "Incorrect audio format."},
        {40810, "An error occurred while interrupting the recording process."},
        {40850,
         "<INTERNAL> Err string load fail, string ID:40850 [9f92]"}, // Melvox's range, not in its table
        {unknownShared, fnFallback(unknownShared)},
        // Resource ids are 16 bits: 40801 + 65536 must not come back as 40801.
        {40801 + 65536, "<INTERNAL> Err string load fail, string ID:106337 [19f61]"},
    };
    OwnerWindow owner;
    for (const Case& c : cases) {
        SeenBox seen;
        // A fresh driver and SeenBox for each case keep one box's result from passing for the
        // next.
        ModalDriver driver("#32770", fnReadAndPress(seen));
        int result = ufnShowErrorByStringID(owner.hwnd(), c.id);
        EXPECT_TRUE(seen.shown) << c.id;
        EXPECT_EQ(seen.text, c.text) << c.id;
        EXPECT_EQ(seen.caption, kAppName) << c.id;
        EXPECT_EQ(seen.owner, owner.hwnd()) << c.id;
        EXPECT_EQ(result, IDOK) << c.id;
    }
}

TEST_F(ErrorReport, SharedStringsComeFromTheCommonServices) {
    char expected[520] = {};
    // The expected text is fetched from corcomm itself, so the test holds whatever wording its
    // table has.
    ASSERT_TRUE(corGetString(CORSTR_NO_MEMORY, expected, sizeof expected));
    SeenBox seen;
    ModalDriver driver("#32770", fnReadAndPress(seen));
    ufnShowErrorByStringID(nullptr, CORSTR_NO_MEMORY);
    EXPECT_EQ(seen.text, expected);
}

TEST_F(ErrorReport, IdZeroShowsNothing) {
    SeenBox seen;
    ModalDriver driver("#32770", fnReadAndPress(seen), 300);
    EXPECT_EQ(ufnShowErrorByStringID(nullptr, 0), 0);
    // Pump long enough for the driver to have found any box.
    DWORD end = GetTickCount() + 400;
    MSG msg;
    // The signed difference survives the wrap of the tick count: with end at 100 and the count at
    // 0xFFFFFF00 it is -356, so the loop goes on.
    while (static_cast<LONG>(GetTickCount() - end) < 0) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(10);
    }
    EXPECT_FALSE(seen.shown);
}

TEST_F(ErrorReport, NoErrorIsPendingAfterAMessage) {
    const char* texts[] = {nullptr, "", "Cannot open the clip."};
    for (const char* text : texts) {
        // An error is pending before every call, so the null and empty texts, which show no box,
        // must clear it as well.
        corSetDllErrInfo("earlier failure", 2003, 2, 19071, 1, 1);
        SeenBox seen;
        // Something records an error while the box is up: it goes too.
        ModalDriver driver("#32770", [&](HWND box) {
            // Recorded before the button press, while the call is still inside the box's loop;
            // clearing only on entry would leave this one pending.
            corSetDllErrInfo("while the box was up", 4000, 2, 15102, 2, 2);
            fnReadAndPress(seen)(box);
        });
        int result = ufnShowErrorMessage(nullptr, text);
        bool shown = text && *text;
        EXPECT_EQ(seen.shown, shown) << (text ? text : "(null)");
        EXPECT_EQ(result, shown ? IDOK : 0) << (text ? text : "(null)");
        EXPECT_FALSE(fnPending()) << (text ? text : "(null)");
        if (shown) {
            EXPECT_EQ(seen.text, text);
        }
    }
}

TEST_F(ErrorReport, PostsSysKeyDownToTheOwnerBeforeTheBox) {
    OwnerWindow owner;
    SeenBox seen;
    // -1 tells an action that never ran from one that ran and saw no post.
    int postsSeenWhileUp = -1;
    ModalDriver driver("#32770", [&](HWND box) {
        postsSeenWhileUp = owner.sysKeyDowns;
        fnReadAndPress(seen)(box);
    });
    ufnShowErrorMessage(owner.hwnd(), "Cannot open the clip.");
    EXPECT_EQ(postsSeenWhileUp, 1); // the box's own loop delivered it
    // The same count after the box has closed shows that no second post followed.
    EXPECT_EQ(owner.sysKeyDowns, 1);
    EXPECT_EQ(owner.lastWParam, 0u);
    EXPECT_EQ(owner.lastLParam, 0);
}

// Every message this thread's loops take from the queue, seen through a
// message hook: the box's own loop swallows thread messages silently.
class ThreadMessages {
public:
    ThreadMessages() {
        // The hook procedure gets no user pointer, so it reaches the counter through this static;
        // only one ThreadMessages can count at a time.
        s_seen = this;
        m_hook = SetWindowsHookExA(WH_GETMESSAGE, &ThreadMessages::hook, nullptr, GetCurrentThreadId());
    }
    ~ThreadMessages() {
        UnhookWindowsHookEx(m_hook);
        s_seen = nullptr;
    }
    ThreadMessages(const ThreadMessages&) = delete;
    ThreadMessages& operator=(const ThreadMessages&) = delete;

    int strayKeyDowns = 0;

private:
    static LRESULT CALLBACK hook(int code, WPARAM wp, LPARAM lp) {
        auto msg = reinterpret_cast<const MSG*>(lp);
        // Only removals count, as a message merely peeked at would be seen again later. A null
        // hwnd marks a message posted to the thread and not to a window.
        if (code == HC_ACTION && wp == PM_REMOVE && s_seen && !msg->hwnd && msg->message == WM_SYSKEYDOWN)
            ++s_seen->strayKeyDowns;
        return CallNextHookEx(nullptr, code, wp, lp);
    }
    HHOOK m_hook = nullptr;
    static ThreadMessages* s_seen;
};
ThreadMessages* ThreadMessages::s_seen = nullptr;

TEST_F(ErrorReport, NoOwnerMeansNoStrayThreadMessage) {
    ThreadMessages messages;
    SeenBox seen;
    ModalDriver driver("#32770", fnReadAndPress(seen));
    ufnShowErrorMessage(nullptr, "Cannot open the clip.");
    // Without a box the count of zero below would prove nothing.
    ASSERT_TRUE(seen.shown);
    MSG msg;
    // Takes out whatever is still queued after the box, so that the hook sees it too.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_EQ(messages.strayKeyDowns, 0);
}

struct RecordCase {
    int id, code, severity, moduleId, funcIndex, placeIndex;
    const char* text;
};

// In the last row 40801 + 65536 is 106337, whose low 16 bits are 40801 again; cutting the id to 16
// bits would wrongly find the first row's text.
const RecordCase kRecordCases[] = {
    {40801, 5000, 2, 19072, 1, 1, "No capture device found."},
    {40803, 5000, 2, 19072, 3, 2, "This device is currently being used by another program."},
    {40808, 5000, 0, 19071, 7, 12, "Cannot prepare the buffer."},
    {40899, 5000, 2, 19072, 4, 3, ""},         // not in the table: an empty text, never a stale one
    {40801 + 65536, 5000, 2, 19072, 4, 4, ""}, // not a 16-bit resource id
};

TEST_F(ErrorReport, RecordsMelvoxsTextAsThePendingError) {
    for (const RecordCase& c : kRecordCases) {
        // Without this reset, the previous row's error could pass for this one's.
        corResetDllErrInfo();
        ufnSetErrorByStringID(c.id, c.code, c.severity, c.moduleId, c.funcIndex, c.placeIndex);
        CORERRINFO info = {};
        ASSERT_TRUE(fnPending(&info)) << c.id;
        EXPECT_STREQ(info.szText, c.text) << c.id;
        EXPECT_EQ(info.nCode, c.code) << c.id;
        EXPECT_EQ(info.nSeverity, c.severity) << c.id;
        EXPECT_EQ(info.nModuleId, c.moduleId) << c.id;
        EXPECT_EQ(info.nFuncIndex, c.funcIndex) << c.id;
        EXPECT_EQ(info.nPlaceIndex, c.placeIndex) << c.id;
    }
}

TEST_F(ErrorReport, RecordsFromACaptureThreadToo) {
    // The error is set on another thread and read on this one after the join, so the check fails
    // if the pending error is kept per thread.
    std::thread capture([] { ufnSetErrorByStringID(40809, 5000, 2, 19072, 5, 1); });
    capture.join();
    CORERRINFO info = {};
    ASSERT_TRUE(fnPending(&info));
    EXPECT_STREQ(info.szText, "Cannot start recording audio.");
    EXPECT_EQ(info.nModuleId, 19072);
}
} // namespace

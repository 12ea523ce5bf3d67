// The control under real keyboard, mouse, focus and timer messages.
#include <gtest/gtest.h>
#include "OwnDesktop.h"
#include <string>
#include "CTimeCodeDigits.h"
#include "TimeCodeFixture.h"

using namespace timecode;

namespace {
// Client point in the middle of a cell of the normal variant.
POINT cellCentre(int cell, bool small = false) {
    // A renderer made just for its layout: the cell rectangles depend on m_bSmall and do not
    // include the origin, which is added below, (3, 4) for the normal variant and (0, 1) for the
    // small one.
    CTimeCodeDigits r;
    r.m_bSmall = small;
    TimeCodeCell c = r.fnGetCellRect(cell);
    int ox = small ? 0 : 3, oy = small ? 1 : 4;
    return {c.x + ox + c.cx / 2, c.y + oy + c.cy / 2};
}

void clickCell(HWND wnd, int cell) {
    // Takes the normal layout, so it does not fit a small control.
    POINT p = cellCentre(cell);
    mouseDown(wnd, p.x, p.y);
    mouseUp(wnd, p.x, p.y);
}

// Gives the control the focus and makes `field` current with the keyboard.
void focusField(Control& c, int field) {
    ::SetFocus(c.hwnd());
    pump();
    // Home gives a known starting point, so `field` presses of Right end on that field whatever
    // was current before.
    pressKey(c.hwnd(), VK_HOME);
    for (int i = 0; i < field; ++i)
        pressKey(c.hwnd(), VK_RIGHT);
}

// Where a keyboard case starts: a value at a rate between two limits, and the
// field made current.
struct Start {
    // Times are frame counts at `rate`, and the fields run from 0 for hours to 3 for frames.
    double rate;
    int start, minTime, maxTime;
    int field;
};

// Puts the control at `s` and forgets the notifications that took.
void begin(Control& c, const Start& s) {
    // The order matters. fnSetTime moves a limit that the value passes, so the minimum is set
    // last: with a start of 16 minutes and a minimum of 25, setting the minimum first would let
    // the start pull it down to 16, and the case would test nothing.
    c.ctrl.fnSetMaxTime(s.maxTime);
    c.ctrl.fnSetTime(s.start, s.rate, TRUE);
    c.ctrl.fnSetMinTime(s.minTime);
    focusField(c, s.field);
    // Taking the focus has already sent a notification; the counts in the cases start from here.
    c.parent.notes.clear();
}
} // namespace

TEST(TimeCodeClass, RegisteredAtStartUpForEveryModule) {
    WNDCLASSA wc = {};
    // Looked up through the executable's own module; CS_GLOBALCLASS, checked below, is what makes
    // a class visible to modules that did not register it.
    ASSERT_TRUE(::GetClassInfoA(::GetModuleHandleA(nullptr), TIMECODE_CLASS_NAME, &wc));
    EXPECT_EQ(wc.style, static_cast<UINT>(CS_VREDRAW | CS_HREDRAW | CS_GLOBALCLASS));
    EXPECT_EQ(wc.hbrBackground, nullptr);
    EXPECT_NE(wc.hCursor, nullptr);
    EXPECT_TRUE(fnRegisterTimeCodeControl()) << "a second registration finds the class";
    char desk[64] = {};
    ::GetUserObjectInformationA(::GetThreadDesktop(::GetCurrentThreadId()), UOI_NAME, desk, sizeof desk,
                                nullptr);
    EXPECT_EQ(testsupport::ownDesktopName(), desk) << "the tests run on a desktop of their own";
}

TEST(TimeCodeClass, ConstructedStateAndDialogCodes) {
    Control c(TRUE, FALSE, false);
    ASSERT_NE(c.hwnd(), nullptr);
    EXPECT_STREQ(c.ctrl.GetRuntimeClass()->m_lpszClassName, "CTimeCodeCtrl");
    EXPECT_TRUE(c.ctrl.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_EQ(c.fields(), "00:00:00:00");
    EXPECT_EQ(c.ctrl.fnGetRate(), 100.0);
    EXPECT_EQ(c.ctrl.fnGetMinTime(), 0);
    // 76:54:32:10 at 100 frames a second.
    EXPECT_EQ(c.ctrl.fnGetMaxTime(), 27687210);
    // An exact match: DLGC_WANTTAB is absent, so Tab stays with the dialog and still leaves the
    // control.
    EXPECT_EQ(::SendMessageA(c.hwnd(), WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
    EXPECT_EQ(::SendMessageA(c.hwnd(), WM_HELPHITTEST, 0, 0), kControlId + 0x50000);
}

TEST(TimeCodeValue, SetTimeLimitsAndRates) {
    Control c;
    CTimeCodeCtrl& t = c.ctrl;
    t.fnSetTime(1800, 29.97, TRUE);
    EXPECT_EQ(c.fields(), "00:01:00:02");
    EXPECT_EQ(t.fnGetTime(), 1800);
    t.fnSetTime(17982, 29.97, TRUE);
    EXPECT_EQ(c.fields(), "00:10:00:00");
    t.fnSetTime(25, 0.0, TRUE); // rate 0 keeps 29.97
    EXPECT_EQ(t.fnGetRate(), 29.97);
    EXPECT_EQ(c.fields(), "00:00:00:25");

    t.fnSetTime(0, 100.0, FALSE);
    t.fnSetMaxTime(5000);
    // The value wins over the limits and takes them along: 6000 raises the maximum from 5000, and
    // further down 2000 lowers the minimum from 3000.
    t.fnSetTime(6000, 100.0, FALSE);
    EXPECT_EQ(t.fnGetMaxTime(), 6000) << "a value above the maximum raises it";
    t.fnSetMinTime(3000);
    t.fnSetTime(2000, 100.0, FALSE);
    EXPECT_EQ(t.fnGetMinTime(), 2000);
    t.fnSetMinTime(-5);
    EXPECT_EQ(t.fnGetMinTime(), 0);
    // The ceiling depends on the current rate: 100 hours of 100 frames a second, less one frame.
    t.fnSetMaxTime(INT_MAX);
    EXPECT_EQ(t.fnGetMaxTime(), 35999999) << "99:59:59:99 at 100";
    t.fnSetMaxTime(-5);
    EXPECT_EQ(t.fnGetMaxTime(), 0);

    t.fnSetTime(-700, 100.0, TRUE);
    EXPECT_EQ(c.fields(), "00:00:00:00");
    EXPECT_EQ(t.fnGetMinTime(), 0) << "a negative time does not drag the minimum below zero";
    // The maximum is 0 at this point, so the value first falls to the top label of 29.97 and then
    // raises the maximum.
    t.fnSetTime(INT_MAX, 29.97, TRUE);
    EXPECT_EQ(c.fields(), "99:59:59:29");
    EXPECT_EQ(t.fnGetTime(), 10789199);
    t.fnSetTime(5, 0.0004, TRUE);
    EXPECT_EQ(t.fnGetRate(), 29.97) << "a rate with less than one frame a second is not taken";
}

// Typing: each case starts at a value, makes a field current, types keys and
// ends with the fields, the current field and the EN_CHANGE count.
TEST(TimeCodeTyping, DigitsClampAndMoveOn) {
    // A first digit is shown as the field's units and sends no change; the second completes the
    // field, sends one and moves on, so eight digits give four. A clamped entry also sends one but
    // stays in its field, as 75 does when it becomes 59. "\x63\x64" are the virtual keys of numpad
    // 3 and 4.
    struct Case {
        const char* name;
        Start at;
        const char* keys;
        const char* fields;
        int current;
        int changes;
    } cases[] = {
        {"lone first digit holds the value", 100, 0, 0, 27687210, 1, "7", "00:07:00:00", 1, 0},
        {"minutes 75 clamps to 59 and stays", 100, 0, 0, 27687210, 1, "75", "00:59:00:00", 1, 1},
        {"seconds 25 moves to frames", 100, 0, 0, 27687210, 2, "25", "00:00:25:00", 3, 1},
        {"frames move on to hours", 100, 0, 0, 27687210, 3, "42", "00:00:00:42", 0, 1},
        {"a whole time code", 100, 0, 0, 27687210, 0, "01020304", "01:02:03:04", 0, 4},
        {"numpad digits", 100, 0, 0, 27687210, 2, "\x63\x64", "00:00:34:00", 3, 1},
        {"frames at 25 clamp to 24", 25, 0, 0, 27687210, 3, "99", "00:00:00:24", 3, 1},
        {"drop-frame 00 at minute 1 becomes 02", 29.97, 1800, 0, 27687210, 3, "00", "00:01:00:02", 0, 1},
        {"drop-frame 00 at minute 10 stays", 29.97, 17982, 0, 27687210, 3, "00", "00:10:00:00", 0, 1},
        {"above the maximum", 100, 0, 0, 360000, 0, "5", "01:00:00:00", 0, 0},
        {"maximum's part minus one", 100, 30 * 100 + 50, 0, 59 * 100 + 20, 2, "59", "00:00:58:50", 2, 1},
        {"below the minimum keeps the first digit", 100, 16 * 6000, 15 * 6000, 27687210, 1, "1",
         "00:15:00:00", 1, 0},
        {"and the second completes it", 100, 16 * 6000, 15 * 6000, 27687210, 1, "18", "00:18:00:00", 2, 1},
        {"below the minimum's tens", 100, 16 * 6000, 25 * 6000, 27687210, 1, "1", "00:25:00:00", 1, 0},
    };
    // Limits act on the composed time, not on the field alone. From 00:00:30:50 with a maximum of
    // 00:00:59:20, typing 59 would give 59:50, which is too late, so the seconds become 59 - 1 =
    // 58. With a minimum of 15 minutes a lone 1 shows 15, but the typed 1 is remembered and a
    // following 8 makes 18.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new control for each case, so that no limit, half-typed field or notification carries
        // over.
        Control c;
        begin(c, k.at);
        typeKeys(c.hwnd(), k.keys);
        EXPECT_EQ(c.fields(), k.fields);
        EXPECT_EQ(c.ctrl.fnGetCurrentField(), k.current);
        EXPECT_EQ(c.parent.count("change"), k.changes);
    }
}

TEST(TimeCodeTyping, NavigationKeysAndCharactersAlone) {
    Control c;
    focusField(c, 0);
    struct Step {
        UINT vk;
        int current;
    } steps[] = {{VK_LEFT, 3}, {VK_LEFT, 2}, {VK_RIGHT, 3}, {VK_RIGHT, 0}, {VK_END, 3}, {VK_HOME, 0}};
    // The fields form a ring: Left from hours goes to frames, and Right from frames goes back to
    // hours.
    for (const Step& s : steps) {
        pressKey(c.hwnd(), s.vk);
        EXPECT_EQ(c.ctrl.fnGetCurrentField(), s.current) << s.vk;
    }
    // A digit arriving only as a character is typed; '#' (VK_END's code) and
    // '`' (VK_NUMPAD0's) are not navigation or digits.
    keyDown(c.hwnd(), VK_SHIFT); // not handled, so the character that follows is
    ::SendMessageA(c.hwnd(), WM_CHAR, '4', 1);
    ::SendMessageA(c.hwnd(), WM_CHAR, '#', 1);
    ::SendMessageA(c.hwnd(), WM_CHAR, '`', 1);
    // Taken as End, '#' would have made the frames current; taken as numpad 0, '`' would have
    // completed 40 and moved on to the minutes.
    EXPECT_EQ(c.ctrl.fnGetCurrentField(), 0);
    EXPECT_EQ(c.fields(), "04:00:00:00");
}

TEST(TimeCodeTyping, IgnoredWhenNotEditableOrWhileAnArrowIsHeld) {
    // Not editable: focus, digits and arrow keys leave the value alone, the parent hears nothing
    // and no mouse hook is set.
    Control plain(FALSE);
    ::SetFocus(plain.hwnd());
    pump();
    typeKeys(plain.hwnd(), "12");
    pressKey(plain.hwnd(), VK_UP);
    EXPECT_EQ(plain.fields(), "00:00:00:00");
    EXPECT_EQ(plain.parent.noteList(), "") << "no focus notifications either";
    EXPECT_EQ(CTimeCodeCtrl::fnGetMouseHook(), nullptr);

    Control c;
    focusField(c, 2);
    POINT up = cellCentre(CTimeCodeDigits::kCellUp);
    mouseDown(c.hwnd(), up.x, up.y); // steps once and holds
    EXPECT_EQ(c.fields(), "00:00:01:00");
    // The mouse button is still down here, so neither the digit nor the Up key may act until it is
    // released.
    typeKeys(c.hwnd(), "5");
    pressKey(c.hwnd(), VK_UP);
    EXPECT_EQ(c.fields(), "00:00:01:00");
    mouseUp(c.hwnd(), up.x, up.y);
    // The capture that a held arrow takes must end with the release, or later mouse input would
    // still go to this control.
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST(TimeCodeSpin, StepsCarryAndStopAtLimits) {
    // A step adds the field's unit to the whole time, which is how it carries: 59 seconds is 5900,
    // plus 100 gives 6000, one minute. If that would pass the maximum, a finer field steps and
    // becomes current: 550 + 100 is above 620, so the frames go to 551. Hours at 99 have no next
    // value either, so the minutes step. In drop-frame a step onto a label that does not exist
    // lands on frame 02.
    struct Case {
        const char* name;
        Start at;
        UINT key;
        const char* fields;
        int current;
    } cases[] = {
        {"seconds 59 up rolls the minute", 100, 59 * 100, 0, 27687210, 2, VK_UP, "00:01:00:00", 2},
        {"minutes 0 down borrows an hour", 100, 360000, 0, 27687210, 1, VK_DOWN, "00:59:00:00", 1},
        {"frames up", 25, 24, 0, 27687210, 3, VK_UP, "00:00:01:00", 3},
        {"at the maximum nothing changes", 100, 500, 0, 500, 2, VK_UP, "00:00:05:00", 2},
        {"at the minimum nothing changes", 100, 500, 500, 27687210, 3, VK_DOWN, "00:00:05:00", 3},
        {"next to the maximum a finer field steps", 100, 550, 0, 620, 2, VK_UP, "00:00:05:51", 3},
        {"hours at 99 step the minutes", 100, 99 * 360000, 0, 27687210 * 2, 0, VK_UP, "99:01:00:00", 1},
        {"drop-frame minute up skips labels 00 and 01", 29.97, 0, 0, 27687210, 1, VK_UP, "00:01:00:02", 1},
        {"drop-frame frames down over the minute", 29.97, 1800, 0, 27687210, 3, VK_DOWN, "00:00:59:29", 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Control c;
        begin(c, k.at);
        pressKey(c.hwnd(), k.key);
        EXPECT_EQ(c.fields(), k.fields);
        EXPECT_EQ(c.ctrl.fnGetCurrentField(), k.current);
        // The count is the same at a limit: press and release both notify although the value
        // stays.
        EXPECT_EQ(c.parent.count("change"), 2) << "one for the step, one for the key's release";
    }
}

// A held arrow steps at the press, after the 4th and 8th slow tick, at the
// 9th, then at every tick of the fast timer; a held key does not repeat by
// itself, the timer repeats instead.
TEST(TimeCodeSpin, HeldKeyRepeatsOnTheTimer) {
    Control c;
    focusField(c, 3);
    keyDown(c.hwnd(), VK_UP);
    ASSERT_EQ(c.ctrl.fnGetTime(), 1);
    std::vector<int> afterTick;
    DWORD start = ::GetTickCount();
    // A message loop of its own, because the value has to be read after each single tick. The time
    // limit is checked between messages and ends the loop if the ticks come too slowly.
    while (afterTick.size() < 13 && ::GetTickCount() - start < 10000) {
        MSG msg;
        if (!::GetMessageA(&msg, nullptr, 0, 0)) break;
        // Tells the control's repeat timer from other timers that may run on this thread.
        bool tick = msg.message == WM_TIMER && msg.hwnd == c.hwnd() && msg.wParam == CTimeCodeCtrl::kTimerId;
        // Bit 30 marks a key that was already down. It is posted during the third tick, so a
        // control that stepped on it would show a 2 too early in the list.
        if (tick && afterTick.size() == 2) // the keyboard's own auto-repeat
            ::PostMessageA(c.hwnd(), WM_KEYDOWN, VK_UP, 1 | (1 << 30));
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
        if (tick) afterTick.push_back(c.ctrl.fnGetTime());
    }
    // The press gave 1. Ticks 1 to 3 keep it, the 4th makes 2, the 8th 3 and the 9th 4; from there
    // one step a tick leads to 8 at the 13th.
    const std::vector<int> expected = {1, 1, 1, 2, 2, 2, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(afterTick, expected);
    c.parent.notes.clear();
    keyUp(c.hwnd(), VK_UP);
    EXPECT_EQ(c.parent.noteList(), "change");
    // A timer that outlived the release would go on stepping during this wait.
    pumpFor(600);
    EXPECT_EQ(c.ctrl.fnGetTime(), 8) << "released: no more steps";
}

TEST(TimeCodeSpin, HeldMouseArrowReversesWhenSlidOntoTheOther) {
    Control c;
    c.ctrl.fnSetTime(10 * 100, 100.0, TRUE);
    focusField(c, 2);
    POINT up = cellCentre(CTimeCodeDigits::kCellUp), down = cellCentre(CTimeCodeDigits::kCellDown);
    mouseDown(c.hwnd(), up.x, up.y);
    EXPECT_EQ(c.fields(), "00:00:11:00");
    // The capture keeps mouse messages coming to the control while the button is down, wherever
    // the pointer goes.
    EXPECT_EQ(::GetCapture(), c.hwnd());
    // Sliding does not step by itself; it changes the direction that the next repeat takes.
    mouseMove(c.hwnd(), down.x, down.y);
    int ticks = 0;
    DWORD start = ::GetTickCount();
    while (ticks < 4 && ::GetTickCount() - start < 10000) {
        MSG msg;
        if (!::GetMessageA(&msg, nullptr, 0, 0)) break;
        ticks += msg.message == WM_TIMER && msg.hwnd == c.hwnd();
        ::DispatchMessageA(&msg);
    }
    // 10 seconds, 11 after the press, and back to 10; had the direction stayed, this would read
    // 12.
    EXPECT_EQ(c.fields(), "00:00:10:00") << "the 4th tick stepped down";
    c.parent.notes.clear();
    mouseUp(c.hwnd(), down.x, down.y);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(c.parent.noteList(), "change");
}

TEST(TimeCodeMouse, FirstClickOnAnArrowOnlyFocuses) {
    Control c;
    // Without the focus the click on the arrow is used up by taking it. The second click finds the
    // control focused and steps the hours, the field that is current at first.
    clickCell(c.hwnd(), CTimeCodeDigits::kCellUp);
    EXPECT_EQ(::GetFocus(), c.hwnd());
    EXPECT_EQ(c.fields(), "00:00:00:00");
    clickCell(c.hwnd(), CTimeCodeDigits::kCellUp);
    EXPECT_EQ(c.fields(), "01:00:00:00");
    clickCell(c.hwnd(), CTimeCodeDigits::kCellDown);
    EXPECT_EQ(c.fields(), "00:00:00:00");
}

TEST(TimeCodeMouse, ClickChoosesTheFieldByMidpoints) {
    for (bool small : {false, true}) {
        SCOPED_TRACE(small ? "small" : "normal");
        Control c(TRUE, small ? TRUE : FALSE);
        c.ctrl.fnInitialize(TRUE, TRUE, small ? TRUE : FALSE);
        // Normal lefts with the origin: 11 hours units, 27 minutes tens, 35, 51, 59, 72.
        struct Hit {
            // The pairs sit on both sides of a border, which lies midway between the units digit
            // of one field and the tens digit of the next: (11 + 27) / 2 = 19, (35 + 51) / 2 = 43
            // and (59 + 72) / 2 = 65. A click on the border itself belongs to the next field.
            int x, field;
        } normal[] = {{3, 0}, {18, 0}, {19, 1}, {42, 1}, {43, 2}, {64, 2}, {65, 3}, {86, 3}},
          tiny[] = {{0, 0}, {13, 0}, {14, 1}, {33, 1}, {34, 2}, {53, 2}, {54, 3}, {73, 3}};
        for (const Hit& h : small ? tiny : normal) {
            mouseDown(c.hwnd(), h.x, 8);
            mouseUp(c.hwnd(), h.x, 8);
            EXPECT_EQ(c.ctrl.fnGetCurrentField(), h.field) << "x " << h.x;
        }
        EXPECT_EQ(::GetFocus(), c.hwnd());
    }
}

TEST(TimeCodeFocus, NotificationsInOrderAndTheHookOnlyWhileFocused) {
    Control c;
    // The hook is reached through a static getter, so one left behind by an earlier test would
    // show here.
    ASSERT_EQ(CTimeCodeCtrl::fnGetMouseHook(), nullptr);
    ::SetFocus(c.hwnd());
    pump();
    EXPECT_NE(CTimeCodeCtrl::fnGetMouseHook(), nullptr);
    EXPECT_EQ(c.parent.noteList(), "setfocus");
    EXPECT_EQ(c.parent.notes[0].id, kControlId);
    EXPECT_EQ(c.parent.notes[0].from, c.hwnd());
    typeKeys(c.hwnd(), "3"); // a lone digit: the value holds it, no notification yet
    ::SetFocus(c.parent.hwnd());
    pump();
    EXPECT_EQ(CTimeCodeCtrl::fnGetMouseHook(), nullptr);
    // Leaving sends the change that the lone digit held back, and sends it before killfocus, so a
    // parent that reads the time on either gets the final value.
    EXPECT_EQ(c.parent.noteList(), "setfocus,change,killfocus");
    EXPECT_EQ(c.fields(), "03:00:00:00");

    // After a spin the change was already told: leaving sends no second one.
    ::SetFocus(c.hwnd());
    pump();
    c.parent.notes.clear();
    pressKey(c.hwnd(), VK_UP);
    ::SetFocus(c.parent.hwnd());
    pump();
    // Both changes come from the key, one for the step and one for the release.
    EXPECT_EQ(c.parent.noteList(), "change,change,killfocus");
}

TEST(TimeCodeFocus, FocusMovingBetweenTwoControlsKeepsOneHook) {
    Control c;
    CTimeCodeCtrl other;
    RECT rc = {10, 40, 115, 61};
    ASSERT_TRUE(other.Create(TIMECODE_CLASS_NAME, "0;0", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rc,
                             CWnd::FromHandle(c.parent.hwnd()), kControlId + 1));
    other.fnInitialize(TRUE, TRUE, FALSE);
    ::SetFocus(c.hwnd());
    pump();
    ASSERT_NE(CTimeCodeCtrl::fnGetMouseHook(), nullptr);
    c.parent.notes.clear();
    ::SetFocus(other.m_hWnd);
    pump();
    // The first control loses the focus before the second gains it, so its clean-up must not cost
    // the second one the hook.
    EXPECT_NE(CTimeCodeCtrl::fnGetMouseHook(), nullptr);
    // Nothing was typed or stepped in the first control, and leaving it still sends a change.
    EXPECT_EQ(c.parent.noteList(), "change,killfocus,setfocus");
    // Both controls notify the same parent, so the id is what tells them apart.
    EXPECT_EQ(c.parent.notes.back().id, kControlId + 1);
    c.ctrl.DestroyWindow(); // not the owner: the focused one keeps its hook
    EXPECT_NE(CTimeCodeCtrl::fnGetMouseHook(), nullptr);
    // This one has the focus and owns the hook, so the hook must go with its window.
    other.DestroyWindow();
    EXPECT_EQ(CTimeCodeCtrl::fnGetMouseHook(), nullptr);
}

TEST(TimeCodeFocus, EnterReportsReturnAndHandsTheFocusBack) {
    Control c;
    ::SetFocus(c.hwnd());
    pump();
    c.parent.notes.clear();
    pressKey(c.hwnd(), VK_RETURN);
    // The parent hears of Enter first; the change and killfocus follow from the focus moving to
    // it.
    EXPECT_EQ(c.parent.noteList(), "return,change,killfocus");
    EXPECT_EQ(c.parent.notes[0].from, c.hwnd());
    EXPECT_EQ(::GetFocus(), c.parent.hwnd());
}

TEST(TimeCodeFocus, DestroyedWhileFocusedLeavesNoHook) {
    // On the heap, so the fixture can be deleted at a chosen moment, after its control's window is
    // gone and before the second case starts.
    auto* c = new Control;
    ::SetFocus(c->hwnd());
    pump();
    ASSERT_NE(CTimeCodeCtrl::fnGetMouseHook(), nullptr);
    c->ctrl.DestroyWindow();
    EXPECT_EQ(CTimeCodeCtrl::fnGetMouseHook(), nullptr);
    // The C++ object outlives its window and must not go on reporting itself as ready.
    EXPECT_FALSE(c->ctrl.fnIsInitialized());
    delete c;

    // The whole parent goes while the control has the focus.
    auto* d = new Control;
    ::SetFocus(d->hwnd());
    pump();
    ::DestroyWindow(d->parent.hwnd());
    // Here the control's window goes as a child of the destroyed parent, without a DestroyWindow
    // call on the control, and the hook must still be removed.
    EXPECT_EQ(CTimeCodeCtrl::fnGetMouseHook(), nullptr);
    delete d;
}

// The hook sees real mouse input only: a click on a window that never takes
// the focus still ends editing.
TEST(TimeCodeFocus, ClickElsewhereEndsEditing) {
    Control c;
    // SS_NOTIFY makes the label a target for the mouse; a plain static lets clicks through to the
    // window beneath it, and the test would then click the parent.
    HWND label = ::CreateWindowExA(0, "STATIC", "label", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 150, 10, 80, 20,
                                   c.parent.hwnd(), nullptr, nullptr, nullptr);
    ::SetFocus(c.hwnd());
    pump();
    c.parent.notes.clear();
    // The point lies inside the label, which covers x 150 to 230 and y 10 to 30. The mouse helpers
    // of the other tests would not do here, as the hook has to see real input.
    ASSERT_TRUE(realClick(c.parent.hwnd(), 190, 20));
    // Real input arrives through the queue some time after the call, so messages are handled for a
    // while before the checks.
    pumpFor(200);
    // The label did not take the focus; the control gave it to the parent, with the same
    // notifications as when it leaves by other means.
    EXPECT_EQ(::GetFocus(), c.parent.hwnd());
    EXPECT_EQ(c.parent.noteList(), "change,killfocus");
    EXPECT_EQ(CTimeCodeCtrl::fnGetMouseHook(), nullptr);
    ::DestroyWindow(label);
}

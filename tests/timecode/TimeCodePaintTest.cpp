// What the control shows, read back from its window as a user reads it: the
// seven segments of every digit cell decoded into a time code.
#include <gtest/gtest.h>
#include "CTimeCodeDigits.h"
#include "TimeCodeFixture.h"
#include "WindowShot.h"

using namespace timecode;

namespace {
bool lit(COLORREF c) {
    return GetBValue(c) > 200 && GetGValue(c) > 150;
}

// The digit a cell shows: '0'..'9', '_' for an unlit cell, '?' for anything else.
char shownDigit(HWND wnd, bool small, int cell) {
    // Probes one pixel per segment and looks the resulting bit pattern up.
    CTimeCodeDigits r;
    r.m_bSmall = small;
    TimeCodeCell c = r.fnGetCellRect(cell);
    // Digits start at (3,4) in the normal window and at (0,1) in the small one; the cell table is
    // relative to that origin.
    int x = c.x + (small ? 0 : 3), y = c.y + (small ? 1 : 4);
    // For normal cell 0, x is 3 and y is 4: left 4, right 9, top 5, mid 10, bottom 16, and across,
    // the middle column, is 7.
    int left = x + 1, right = x + c.cx - 2, top = y + 1, mid = top + 5, bottom = y + 12;
    int across = left + (right - left + 1) / 2;
    // The order is the bit order: top, upper right, lower right, bottom, lower left, upper left,
    // middle. A 7 lights the first three, giving 0x07.
    const POINT probes[7] = {{across, top},   {right, top + 3}, {right, mid + 4}, {across, bottom},
                             {left, mid + 4}, {left, top + 3},  {across, mid}};
    int segments = 0;
    for (int i = 0; i < 7; ++i)
        if (lit(testsupport::clientPixel(wnd, probes[i].x, probes[i].y))) segments |= 1 << i;
    // a b c d e f g as bits 0..6
    static const int kDigits[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    if (segments == 0) return '_';
    for (int d = 0; d < 10; ++d)
        if (kDigits[d] == segments) return static_cast<char>('0' + d);
    return '?';
}

std::string shown(HWND wnd, bool small = false) {
    std::string s;
    for (int cell = 0; cell < 8; ++cell) {
        // The colons are added here before cells 2, 4 and 6 to make the result readable; they are
        // not read from the window.
        if (cell && cell % 2 == 0) s += ':';
        s += shownDigit(wnd, small, cell);
    }
    return s;
}

COLORREF arrowPixel(HWND wnd, int cell) {
    // The offsets 3 and 4 below belong to the normal size, so this is for controls of that size.
    CTimeCodeDigits r;
    TimeCodeCell c = r.fnGetCellRect(cell);
    // on the button face beside the triangle
    return testsupport::clientPixel(wnd, c.x + 3 + 2, c.y + 4 + c.cy / 2);
}

// Lets real timer messages through until the control has had one more tick.
void waitForTick(HWND wnd) {
    // The limit is tested between messages, because GetMessage blocks while the queue is empty.
    DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < 3000) {
        MSG msg;
        if (!::GetMessageA(&msg, nullptr, 0, 0)) return;
        ::DispatchMessageA(&msg);
        // Tested after the dispatch, so the control has already handled the tick when this
        // returns.
        if (msg.message == WM_TIMER && msg.hwnd == wnd) return;
    }
}

const int kValue = 7 * 360000 + 25 * 6000 + 42 * 100 + 18; // 07:25:42:18
} // namespace

TEST(TimeCodePaint, SizedToItsSkinAndKeptThere) {
    struct Case {
        BOOL editable, small;
        int cx, cy;
    } cases[] = {{TRUE, FALSE, 105, 21}, {FALSE, FALSE, 90, 21}, {TRUE, TRUE, 85, 16}, {FALSE, TRUE, 78, 16}};
    for (const Case& k : cases) {
        Control c(k.editable, k.small);
        ASSERT_TRUE(c.ctrl.fnIsInitialized());
        // The arguments differ from the first call, yet it reports success and the size checked
        // below is still the first one.
        EXPECT_TRUE(c.ctrl.fnInitialize(TRUE, !k.editable, FALSE)) << "a second call changes nothing";
        ::MoveWindow(c.hwnd(), 5, 5, 300, 60, TRUE);
        RECT rc;
        ::GetClientRect(c.hwnd(), &rc);
        // The move asked for 300 by 60; the control holds on to its skin's size.
        EXPECT_EQ(rc.right, k.cx);
        EXPECT_EQ(rc.bottom, k.cy);
    }
}

TEST(TimeCodePaint, ShowsTheValueWithALoneHourDigit) {
    for (bool small : {false, true}) {
        SCOPED_TRACE(small ? "small" : "normal");
        Control c(TRUE, small ? TRUE : FALSE);
        c.ctrl.fnSetTime(kValue, 100.0, TRUE);
        EXPECT_EQ(shown(c.hwnd(), small), "_7:25:42:18");
        // At 25 frames an hour is 90000 and a minute 1500. A two-digit hour fills the cell that
        // stayed dark above.
        c.ctrl.fnSetTime(12 * 90000 + 3 * 1500 + 24, 25.0, TRUE);
        EXPECT_EQ(shown(c.hwnd(), small), "12:03:00:24");
        Control plain(FALSE, small ? TRUE : FALSE);
        // Drop-frame counting: at 29.97 the labels 00 and 01 are skipped at the start of minute 1,
        // so frame 1800 reads 02.
        plain.ctrl.fnSetTime(1800, 29.97, TRUE);
        EXPECT_EQ(shown(plain.hwnd(), small), "_0:01:00:02");
    }
}

TEST(TimeCodePaint, FocusTypingAndTheBlinkingField) {
    Control c;
    c.ctrl.fnSetTime(kValue, 100.0, TRUE);
    ::SetFocus(c.hwnd());
    pump();
    EXPECT_EQ(shown(c.hwnd()), "07:25:42:18") << "the focused current hours show both digits";
    // Each tick flips the blink phase, so two ticks bring the digits back.
    waitForTick(c.hwnd());
    EXPECT_EQ(shown(c.hwnd()), "__:25:42:18") << "the caret's off phase";
    waitForTick(c.hwnd());
    EXPECT_EQ(shown(c.hwnd()), "07:25:42:18");
    // Makes the minutes current, so the hours lose their leading zero again.
    pressKey(c.hwnd(), VK_RIGHT);
    typeKeys(c.hwnd(), "4");
    EXPECT_EQ(shown(c.hwnd()), "_7:_4:42:18") << "a lone first digit";
    typeKeys(c.hwnd(), "9");
    ::SetFocus(c.parent.hwnd());
    pump();
    // Leaving the control keeps the typed 49 and shows every field without blinking.
    EXPECT_EQ(shown(c.hwnd()), "_7:49:42:18");
}

TEST(TimeCodePaint, DisabledShowsFrameAndGreyArrowsButNoDigits) {
    Control c;
    c.ctrl.fnSetTime(kValue, 100.0, TRUE);
    // Taken while enabled, as the reference for both the grey and the restored arrow.
    COLORREF upNormal = arrowPixel(c.hwnd(), CTimeCodeDigits::kCellUp);
    ::EnableWindow(c.hwnd(), FALSE);
    EXPECT_EQ(shown(c.hwnd()), "__:__:__:__");
    COLORREF upDisabled = arrowPixel(c.hwnd(), CTimeCodeDigits::kCellUp);
    EXPECT_NE(upDisabled, upNormal);
    ::EnableWindow(c.hwnd(), TRUE);
    EXPECT_EQ(shown(c.hwnd()), "_7:25:42:18");
    EXPECT_EQ(arrowPixel(c.hwnd(), CTimeCodeDigits::kCellUp), upNormal);
}

TEST(TimeCodePaint, ArrowsHotAndPressed) {
    Control c;
    CTimeCodeDigits r;
    // Middle of an arrow in window coordinates. Cell 9 at (88,7), 13 by 9, gives (97,15).
    auto centre = [&](int cell) {
        TimeCodeCell k = r.fnGetCellRect(cell);
        return POINT{k.x + 3 + k.cx / 2, k.y + 4 + k.cy / 2};
    };
    // Colours at rest, read before the pointer message arrives, for comparison with each later
    // state.
    const COLORREF up = arrowPixel(c.hwnd(), CTimeCodeDigits::kCellUp);
    const COLORREF down = arrowPixel(c.hwnd(), CTimeCodeDigits::kCellDown);
    POINT pd = centre(CTimeCodeDigits::kCellDown);
    mouseMove(c.hwnd(), pd.x, pd.y);
    const COLORREF downHot = arrowPixel(c.hwnd(), CTimeCodeDigits::kCellDown);
    EXPECT_NE(downHot, down);
    EXPECT_EQ(arrowPixel(c.hwnd(), CTimeCodeDigits::kCellUp), up) << "only the arrow under the pointer";
    ::SendMessageA(c.hwnd(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(arrowPixel(c.hwnd(), CTimeCodeDigits::kCellDown), down);
    // The leave message that follows removes the hot state, so the colour read next is that of the
    // pressed arrow alone. It must differ from both the resting and the hot colour.
    mouseDown(c.hwnd(), pd.x, pd.y);
    ::SendMessageA(c.hwnd(), WM_MOUSELEAVE, 0, 0);
    const COLORREF downPressed = arrowPixel(c.hwnd(), CTimeCodeDigits::kCellDown);
    EXPECT_NE(downPressed, down);
    EXPECT_NE(downPressed, downHot);
    mouseUp(c.hwnd(), pd.x, pd.y);
    // Releasing goes back to the resting colour, not the hot one, since the pointer was reported
    // gone.
    EXPECT_EQ(arrowPixel(c.hwnd(), CTimeCodeDigits::kCellDown), down);
}

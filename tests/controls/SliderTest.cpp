// CuvSlider on a real window under real mouse messages: values, geometry,
// the notifications that reach the parent, coalesced moves, segments, pixels.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <cstdint>
#include <string>
#include "CuvSlider.h"
#include "MelvoxModule.h"
#include "SkinPixels.h"
#include "SliderHarness.h"
#include "WindowShot.h"

using namespace slidertest;

namespace {

constexpr int kWidth = 300;

// Expands to four statements and evaluates r four times, so use it inside braces and with an
// expression free of side effects.
#define EXPECT_RECT(r, l, t, rr, b)                                                                          \
    EXPECT_EQ((r).left, (l));                                                                                \
    EXPECT_EQ((r).top, (t));                                                                                 \
    EXPECT_EQ((r).right, (rr));                                                                              \
    EXPECT_EQ((r).bottom, (b))


// The base slider with the test's view of its skin sizes.
class Slider : public ::testing::Test, protected SkinSizes {
protected:
    void SetUp() override { create(kWidth); }
    // The assertions stop only this helper, but googletest skips the test body when SetUp has
    // recorded a fatal failure, so no test runs without its skin.
    void create(int width) {
        RECT rc{10, 10, 10 + width, 10 + 40};
        ASSERT_TRUE(slider.fnCreate(parent.wnd(), kSliderId, rc, kNotifyMsg));
        hwnd = slider.m_hWnd;
        // The sizes are recorded when the slider loads its skin, so they can be read only after
        // fnCreate.
        read(slider);
        ASSERT_GT(Tw, 0) << "skin missing below " << ufnGetModuleImageFolder();
        ASSERT_GT(Iw, 0);
        pump();
    }
    // The client width now, which differs from kWidth once a test has resized the window.
    int W() const {
        RECT rc;
        ::GetClientRect(hwnd, &rc);
        return rc.right;
    }
    // The pixels the tests name are counted for the shipped skin on the
    // 300-pixel slider: an 11 x 13 thumb in the lower half of the 30-pixel
    // plate (rows 16 to 28), 8-pixel trim handles; so 289 thumb pixels and
    // 284 handle pixels lie between the ends.
    void expectShippedSkin() const {
        ASSERT_EQ(kWidth, W());
        ASSERT_EQ(11, Tw);
        ASSERT_EQ(13, Th);
        ASSERT_EQ(8, Iw);
        ASSERT_EQ(30, Lh);
    }
    // Rows 16 and 29 and the width of 11 hold only for the skin that expectShippedSkin() checks,
    // so call that first.
    void expectThumbAt(int left) const {
        EXPECT_RECT(slider.ThumbRect(), left, 16, left + 11, 29);
    }
    POINT thumbCentre() const {
        const RECT& r = slider.ThumbRect();
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Puts the slider into a known state, also between the cases of a table, which share one
    // fixture. fnSetRange without keeping resets the position to 0 and selects the whole range, so
    // the marks and position must come after it. The notes are cleared last, leaving only what the
    // test itself causes.
    void setUp(UINT range, UINT pos, UINT in, UINT out) {
        ASSERT_TRUE(slider.fnSetRange(range, FALSE));
        // fnSetMark refuses an empty or backwards pair. Passing in == out therefore leaves the
        // whole range selected, which the segment tests use.
        if (out > in) {
            ASSERT_TRUE(slider.fnSetMark(in, out));
        }
        slider.fnSetPos(pos);
        parent.notes.clear();
    }

    // Members are destroyed in reverse order, so the slider goes while its parent window still
    // exists.
    ParentWindow parent;
    CuvSlider slider;
    HWND hwnd = nullptr;
};

// The thumb's left edge is 289 * pos / range, cut to a whole pixel: position 40 of 50 gives 231.2,
// so 231. A position beyond a shorter range moves to its end, 80 becoming 50, and range 0 puts the
// thumb at 0 instead of dividing by zero.
TEST_F(Slider, SettingTheRangeKeepsOrResetsThePositionAndSelectsEverything) {
    struct Case {
        const char* name;
        UINT range0, pos0, range;
        BOOL keep;
        UINT pos;
        int thumbLeft;
    } cases[] = {
        {"keep, inside", 100, 40, 50, TRUE, 40, 231},
        {"keep, beyond the new end", 100, 80, 50, TRUE, 50, 289},
        {"no keep", 100, 40, 200, FALSE, 0, 0},
        {"to zero", 100, 40, 0, TRUE, 0, 0},
    };
    expectShippedSkin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUp(c.range0, c.pos0, 10, 20);
        slider.fnSetRange(c.range, c.keep);
        EXPECT_EQ(slider.fnGetRange(), c.range);
        EXPECT_EQ(slider.fnGetPos(), c.pos);
        EXPECT_EQ(slider.fnGetMarkIn(), 0u);
        EXPECT_EQ(slider.fnGetMarkOut(), c.range);
        expectThumbAt(c.thumbLeft);
        if (c.range == 0) {
            EXPECT_EQ(slider.fnSetPos(5), FALSE);
        }
    }
}

// Whatever the value, the thumb and handles move one way with it and stay on
// the slider: the thumb's left edge from 0 to 289, the handles' from 0 to 284
// and from 8 to 292.
TEST_F(Slider, ThumbAndHandlesMoveWithTheValueAndStayOnTheSlider) {
    expectShippedSkin();
    setUp(997, 0, 0, 997);
    int thumb = -1, in = -1, out = -1;
    // With 997 values on fewer than 300 pixels, neighbouring values often share a pixel, so each
    // step may stay put but must not go back.
    for (UINT v = 0; v <= 997; ++v) {
        slider.fnSetPos(v);
        const int t = slider.ThumbRect().left;
        EXPECT_GE(t, thumb) << v;
        EXPECT_LE(t, 289) << v;
        thumb = t;
        // The marks must differ: the in-mark stops at 996 and the out-mark starts at 1, since
        // fnSetMark would refuse 997 to 997 or 0 to 0.
        if (v < 997) {
            ASSERT_TRUE(slider.fnSetMark(v, 997));
            EXPECT_GE(slider.InHandleRect().left, in) << v;
            EXPECT_LE(slider.InHandleRect().left, 284) << v;
            in = slider.InHandleRect().left;
        }
        if (v > 0) {
            ASSERT_TRUE(slider.fnSetMark(0, v));
            EXPECT_GE(slider.OutHandleRect().left, out) << v;
            EXPECT_GE(slider.OutHandleRect().left, 8) << v;
            EXPECT_LE(slider.OutHandleRect().left, 292) << v;
            out = slider.OutHandleRect().left;
        }
    }
    EXPECT_EQ(289, thumb) << "the last value's thumb ends at the right edge";
    EXPECT_EQ(292, out) << "so does the out-handle";
}

// Pixels are cut, not rounded: 60 gives 284 * 60 / 100 = 170.4, so the out-handle sits at 170 + 8
// = 178. fnSetMark checks the order of its arguments before clamping them: 150 to 160 is accepted
// and becomes 100 to 100, while 5 to 5 is refused. The single-mark calls never refuse here; they
// drag the other mark along when they would cross it.
TEST_F(Slider, MarkOperationsClampToTheRange) {
    enum Op { Mark, In, Out };
    struct Case {
        const char* name;
        Op op;
        UINT a, b;
        BOOL result;
        UINT in, out;
        int inLeft, outLeft; // value v of 100 at pixel 284 * v / 100, the out-handle 8 further on
    } cases[] = {
        {"mark inside", Mark, 30, 60, TRUE, 30, 60, 85, 178},
        {"mark of length 0 refused", Mark, 5, 5, FALSE, 10, 20, 28, 64},
        {"mark backwards refused", Mark, 50, 40, FALSE, 10, 20, 28, 64},
        {"mark out past the range", Mark, 30, 500, TRUE, 30, 100, 85, 292},
        {"mark in past the range", Mark, 150, 160, TRUE, 100, 100, 284, 292},
        {"in past out drags out along", In, 30, 0, TRUE, 30, 30, 85, 93},
        {"in past the range", In, 150, 0, TRUE, 100, 100, 284, 292},
        {"in inside", In, 15, 0, TRUE, 15, 20, 42, 64},
        {"out before in drags in along", Out, 5, 0, TRUE, 5, 5, 14, 22},
        {"out past the range", Out, 150, 0, TRUE, 10, 100, 28, 292},
        {"out inside", Out, 70, 0, TRUE, 10, 70, 28, 206},
    };
    expectShippedSkin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from marks 10 and 20, so the refused ones must still show these, at
        // pixels 28 and 64.
        setUp(100, 0, 10, 20);
        BOOL r = c.op == Mark ? slider.fnSetMark(c.a, c.b)
                 : c.op == In ? slider.fnSetMarkIn(c.a, FALSE)
                              : slider.fnSetMarkOut(c.a, FALSE);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(slider.fnGetMarkIn(), c.in);
        EXPECT_EQ(slider.fnGetMarkOut(), c.out);
        EXPECT_EQ(slider.InHandleRect().left, c.inLeft);
        EXPECT_EQ(slider.OutHandleRect().left, c.outLeft);
        EXPECT_TRUE(parent.notes.empty()) << "operations are not user actions";
    }
}

TEST_F(Slider, RefusedOperationsChangeNothing) {
    // Range 0: position refused, presses ignored.
    EXPECT_FALSE(slider.fnSetPos(3));
    mouse(hwnd, WM_LBUTTONDOWN, 100, thumbCentre().y);
    mouse(hwnd, WM_LBUTTONUP, 100, thumbCentre().y);
    EXPECT_TRUE(parent.notes.empty());
    EXPECT_EQ(::GetCapture(), nullptr);

    setUp(100, 40, 10, 20);
    EXPECT_FALSE(slider.fnShowThumb(FALSE)) << "trim handles are on";
    EXPECT_EQ(slider.fnHitTest(thumbCentre().x, thumbCentre().y), 9);
    // The end of the range is a valid cursor mark. One past it and -1 are refused, and the
    // refusals leave the accepted 100 in place.
    EXPECT_TRUE(slider.fnSetCursorMark(100));
    EXPECT_FALSE(slider.fnSetCursorMark(101));
    EXPECT_FALSE(slider.fnSetCursorMark(-1));
    EXPECT_EQ(slider.fnGetCursorMark(), 100);

    // A disabled slider refuses changes from code as well as from the mouse, and its hit test
    // finds nothing even over the thumb.
    slider.fnEnable(FALSE);
    EXPECT_FALSE(slider.fnSetPos(60));
    EXPECT_FALSE(slider.fnSetRange(500, TRUE));
    EXPECT_FALSE(slider.fnSetMark(30, 40));
    EXPECT_EQ(slider.fnHitTest(thumbCentre().x, thumbCentre().y), -1);
    EXPECT_EQ(slider.fnGetPos(), 40u);
    EXPECT_EQ(slider.fnGetRange(), 100u);
    EXPECT_EQ(slider.fnGetMarkIn(), 10u);
}

TEST_F(Slider, IsAWindowCallersDriveThroughItsOperationSet) {
    EXPECT_STREQ(slider.GetRuntimeClass()->m_lpszClassName, "CuvSlider");
    EXPECT_TRUE(slider.IsKindOf(RUNTIME_CLASS(CWnd)));
    IuvSlider* ops = &slider;
    EXPECT_EQ(ops->fnGetSafeHwnd(), hwnd);
    EXPECT_EQ(::GetParent(hwnd), parent.hwnd());
    EXPECT_EQ(::GetDlgCtrlID(hwnd), static_cast<int>(kSliderId));
    DWORD style = static_cast<DWORD>(::GetWindowLongA(hwnd, GWL_STYLE));
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN),
              DWORD(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN));

    // A slider on the heap goes with its window through fnRelease.
    IuvSlider* heap = new CuvSlider;
    // The id differs from the fixture's slider because both are children of the same parent.
    ASSERT_TRUE(heap->fnCreate(parent.wnd(), kSliderId + 1, RECT{0, 60, 200, 90}, kNotifyMsg));
    HWND other = heap->fnGetSafeHwnd();
    ASSERT_TRUE(::IsWindow(other));
    heap->fnRelease();
    EXPECT_FALSE(::IsWindow(other));
}

TEST_F(Slider, HitTestFindsThumbAndHandles) {
    // fnHitTest answers 9 for the thumb, 10 for the in-handle, 11 for the out-handle and -1 for
    // nothing. These are the same numbers that arrive as the part of a notification.
    setUp(100, 50, 20, 80);
    const RECT& in = slider.InHandleRect();
    const RECT& out = slider.OutHandleRect();
    EXPECT_EQ(slider.fnHitTest(thumbCentre().x, thumbCentre().y), 9);
    EXPECT_EQ(slider.fnHitTest(in.left, in.top), 10);
    EXPECT_EQ(slider.fnHitTest(in.right, in.top), -1) << "right edges are outside";
    EXPECT_EQ(slider.fnHitTest(out.right - 1, out.bottom - 1), 11);
    // Hiding the selection takes the handles out of hit testing too, not just out of the picture.
    slider.fnShowSelection(FALSE);
    EXPECT_EQ(slider.fnHitTest(in.left, in.top), -1);
}

// A mouse script and what reaches the parent.
struct Step {
    UINT msg;
    int x, y; // client point; y < 0 means the row of the thumb
};

// Event 13 reports a press on the thumb or a handle, 0 a press on the track that moves the thumb
// there, 15 a drag step and 14 the release. Pressing the thumb keeps its value: its centre 149
// would convert to (149 - 5) * 1000 / 289 = 498, yet 500 is reported. Pressing a handle does take
// the pixel's value: mark 200 sits at pixel 56, which converts back to 197, and 197 then draws at
// 55.
TEST_F(Slider, PressesAndDragsReportInOrder) {
    constexpr UINT R = 1000; // more values than pixels: marks snap to a pixel's value
    setUp(R, 500, 200, 800);
    int cy = thumbCentre().y;
    // A quarter of the way down lies on the handles and above the thumb, whose centre row is cy,
    // so each press can hit only the intended part.
    int hy = Lh / 4;
    // Copies, because the drags move the handles. The points built from them stay right for every
    // script, since setUp restores the same marks each time.
    const RECT in0 = slider.InHandleRect();
    const RECT out0 = slider.OutHandleRect();
    int centre = thumbCentre().x;
    int w = W();
    expectShippedSkin();
    // The values of the shipped skin's pixels: the thumb's centre at x is
    // value (x - 5) * 1000 / 289 (x 60: 190, x 100: 328); the in-handle at 56
    // is 197 and the out-handle at 235 is 799 (offset 227 of 284), rounded.
    ASSERT_EQ(56, in0.left);
    ASSERT_EQ(235, out0.left);

    // Handles dragged onto each other stop one value apart: the in-handle ends at 799 below 800,
    // the out-handle at 201 above 200. This differs from fnSetMarkIn and fnSetMarkOut, which push
    // the other mark along. Parts not dragged must keep their values and pixels.
    struct Script {
        const char* name;
        std::vector<Step> steps;
        std::vector<Note> notes;
        UINT pos, in, out;
        int thumbLeft, inLeft, outLeft; // where they sit after the release
    } scripts[] = {
        {"press on the thumb, release",
         {{WM_LBUTTONDOWN, centre, cy}, {WM_LBUTTONUP, centre, cy}},
         {{9, 13, 500}, {9, 14, 500}},
         500, 200, 800,
         144, 56, 235},
        {"press on the track jumps and drags",
         {{WM_LBUTTONDOWN, 60, cy}, {WM_MOUSEMOVE, 100, cy}, {WM_LBUTTONUP, 100, cy}},
         {{9, 0, 190}, {9, 15, 328}, {9, 14, 328}},
         328, 200, 800,
         94, 56, 235},
        {"thumb dragged past the right end",
         {{WM_LBUTTONDOWN, centre, cy}, {WM_MOUSEMOVE, w + 50, cy}, {WM_LBUTTONUP, w + 50, cy}},
         {{9, 13, 500}, {9, 15, long(R)}, {9, 14, long(R)}},
         R, 200, 800,
         289, 56, 235},
        {"thumb dragged past the left end",
         {{WM_LBUTTONDOWN, centre, cy}, {WM_MOUSEMOVE, -40, cy}, {WM_LBUTTONUP, -40, cy}},
         {{9, 13, 500}, {9, 15, 0}, {9, 14, 0}},
         0, 200, 800,
         0, 56, 235},
        {"in-handle pressed and released",
         {{WM_LBUTTONDOWN, in0.left + 1, hy}, {WM_LBUTTONUP, in0.left + 1, hy}},
         {{10, 13, 197}, {10, 14, 197}},
         500, 197, 800,
         144, 55, 235},
        {"in-handle dragged onto the out-handle",
         {{WM_LBUTTONDOWN, in0.left + 1, hy},
          {WM_MOUSEMOVE, out0.left + 20, hy},
          {WM_LBUTTONUP, out0.left + 20, hy}},
         {{10, 13, 197}, {10, 15, 799}, {10, 14, 799}},
         500, 799, 800,
         144, 226, 235},
        {"in-handle dragged past the left end",
         {{WM_LBUTTONDOWN, in0.left + 1, hy}, {WM_MOUSEMOVE, -60, hy}, {WM_LBUTTONUP, -60, hy}},
         {{10, 13, 197}, {10, 15, 0}, {10, 14, 0}},
         500, 0, 800,
         144, 0, 235},
        {"out-handle dragged onto the in-handle",
         {{WM_LBUTTONDOWN, out0.left + 1, hy}, {WM_MOUSEMOVE, in0.left, hy}, {WM_LBUTTONUP, in0.left, hy}},
         {{11, 13, 799}, {11, 15, 201}, {11, 14, 201}},
         500, 200, 201,
         144, 56, 65},
        {"out-handle dragged past the right end",
         {{WM_LBUTTONDOWN, out0.left + 1, hy}, {WM_MOUSEMOVE, w + 60, hy}, {WM_LBUTTONUP, w + 60, hy}},
         {{11, 13, 799}, {11, 15, long(R)}, {11, 14, long(R)}},
         500, 200, R,
         144, 56, 292},
        {"press on nothing captures and reports nothing",
         {{WM_LBUTTONDOWN, (in0.right + out0.left) / 2, 0}, {WM_MOUSEMOVE, 10, 0}, {WM_LBUTTONUP, 10, 0}},
         {},
         500, 200, 800,
         144, 56, 235},
    };
    for (const Script& s : scripts) {
        SCOPED_TRACE(s.name);
        setUp(R, 500, 200, 800);
        // Each step is dispatched before the next is posted, so moves are not merged and every
        // drag step gives its own notification.
        for (const Step& st : s.steps)
            mouse(hwnd, st.msg, st.x, st.y);
        // Compared as text, so that a failure prints both complete sequences.
        EXPECT_EQ(toString(parent.notes), toString(s.notes));
        EXPECT_EQ(slider.fnGetPos(), s.pos);
        EXPECT_EQ(slider.fnGetMarkIn(), s.in);
        EXPECT_EQ(slider.fnGetMarkOut(), s.out);
        EXPECT_EQ(::GetCapture(), nullptr);
        // After the release the thumb and handles sit exactly on their values.
        expectThumbAt(s.thumbLeft);
        EXPECT_EQ(slider.InHandleRect().left, s.inLeft);
        EXPECT_EQ(slider.OutHandleRect().left, s.outLeft);
    }
}

TEST_F(Slider, TheThumbFollowsThePointerDuringADragAndSnapsOnRelease) {
    setUp(7, 0, 0, 7); // few values: pixels between them
    int cy = thumbCentre().y;
    mouse(hwnd, WM_LBUTTONDOWN, thumbCentre().x, cy);
    // With the shipped skin x is 153 and the thumb's left edge 153 + 5 - 11 = 147, between the
    // pixels of value 3 (123) and value 4 (165). A thumb that snapped during the drag could not be
    // there.
    int x = W() / 2 + 3;
    mouse(hwnd, WM_MOUSEMOVE, x, cy);
    EXPECT_EQ(slider.ThumbRect().left, x + Tw / 2 - Tw) << "follows the pointer pixel by pixel";
    mouse(hwnd, WM_LBUTTONUP, x, cy);
    // The pixels of values 0 to 7 with the shipped skin: 289 * v / 7.
    const int valuePixels[] = {0, 41, 82, 123, 165, 206, 247, 289};
    expectShippedSkin();
    // Guards the index into valuePixels, which has one entry for each value from 0 to 7.
    ASSERT_LE(slider.fnGetPos(), 7u);
    EXPECT_EQ(slider.ThumbRect().left, valuePixels[slider.fnGetPos()]) << "snaps onto its value's pixel";
}

TEST_F(Slider, ABurstOfMovesIsHandledAsOneStep) {
    setUp(1000, 0, 0, 1000);
    int cy = thumbCentre().y;
    mouse(hwnd, WM_LBUTTONDOWN, thumbCentre().x, cy);
    // Posted without pumping, so all the moves wait in the queue together. The last of them is at
    // x 259, so a step taken from an older point would not give the value expected for 200.
    for (int i = 0; i < 1000; ++i)
        post(hwnd, WM_MOUSEMOVE, 10 + (i % 250), cy);
    post(hwnd, WM_MOUSEMOVE, 200, cy);
    pump();
    ASSERT_EQ(parent.notes.size(), 2u) << toString(parent.notes);
    // The pointer holds the thumb's centre, so half a thumb is taken off before scaling: (200 - 5)
    // * 1000 / 289 = 674. The two notes are the press and this single step.
    UINT want = static_cast<UINT>(int64_t(200 - Tw / 2) * 1000 / (W() - Tw));
    EXPECT_EQ(parent.notes[1], (Note{9, 15, long(want)})) << "only the newest point";
    EXPECT_EQ(::GetCapture(), hwnd);
    mouse(hwnd, WM_LBUTTONUP, 200, cy);
    EXPECT_EQ(parent.notes.back(), (Note{9, 14, long(want)}));
}

// When a release is already waiting behind the moves, the slider skips them and ends the drag
// where it stands. No event 15 is sent, and the release reports 500 rather than the 86 that x 30
// would give.
TEST_F(Slider, AQueuedReleaseEndsTheDragAtOnce) {
    setUp(1000, 500, 0, 1000);
    int cy = thumbCentre().y;
    mouse(hwnd, WM_LBUTTONDOWN, thumbCentre().x, cy);
    post(hwnd, WM_MOUSEMOVE, 20, cy);
    post(hwnd, WM_MOUSEMOVE, 30, cy);
    post(hwnd, WM_LBUTTONUP, 30, cy);
    pump();
    EXPECT_EQ(toString(parent.notes), toString({{9, 13, 500}, {9, 14, 500}}));
    EXPECT_EQ(::GetCapture(), nullptr);
}

// All four messages are queued before the first is handled. The first click moves the thumb under
// the pointer, so a second click that was handled would add a press and a release on the thumb;
// only the first pair may arrive.
TEST_F(Slider, AQueuedDoubleClickOnTheTrackIsIgnored) {
    setUp(1000, 500, 0, 1000);
    int cy = thumbCentre().y;
    post(hwnd, WM_LBUTTONDOWN, 20, cy);
    post(hwnd, WM_LBUTTONUP, 20, cy);
    post(hwnd, WM_LBUTTONDOWN, 20, cy);
    post(hwnd, WM_LBUTTONUP, 20, cy);
    pump();
    // With the shipped skin this is (20 - 5) * 1000 / 289 = 51. The limit at 0 matters only for a
    // thumb so wide that its left edge would leave the slider.
    UINT v = static_cast<UINT>(std::max<int64_t>(int64_t(20 - Tw / 2) * 1000 / (W() - Tw), 0));
    if (20 + Tw / 2 - Tw < 0) v = 0;
    EXPECT_EQ(toString(parent.notes), toString({{9, 0, long(v)}, {9, 14, long(v)}}));
}

// The system sends WM_CANCELMODE when something such as a dialog interrupts the mouse. The drag
// must then still send its closing event 14 for the part that was held and give up the capture, or
// a parent waiting for the end would never get it.
TEST_F(Slider, CancelModeEndsTheDragLikeARelease) {
    setUp(100, 50, 10, 90);
    int hy = Lh / 4;
    int x = slider.OutHandleRect().left + 1;
    mouse(hwnd, WM_LBUTTONDOWN, x, hy);
    ::SendMessageA(hwnd, WM_CANCELMODE, 0, 0);
    ASSERT_EQ(parent.notes.size(), 2u);
    EXPECT_EQ(parent.notes[1].part, 11);
    EXPECT_EQ(parent.notes[1].event, 14);
    EXPECT_EQ(::GetCapture(), nullptr);
}

// The handler runs inside the slider's own notification, in the middle of the drag, so the slider
// must stand changes to its marks at that point and still finish the drag.
TEST_F(Slider, TheParentMayCallBackIntoTheSliderFromItsHandler) {
    setUp(100, 50, 0, 100);
    // As the clip dialog does: it sets the position and marks from inside the notice.
    parent.onNote = [&](const Note& n) {
        // Acts only on drag steps. A move to x 80 gives (80 - 5) * 100 / 289 = 25, so the out-mark
        // becomes 30; the limit keeps it within the range.
        if (n.event == 15) slider.fnSetMarkOut(n.value + 5 > 100 ? 100 : n.value + 5, FALSE);
    };
    int cy = thumbCentre().y;
    mouse(hwnd, WM_LBUTTONDOWN, thumbCentre().x, cy);
    mouse(hwnd, WM_MOUSEMOVE, 80, cy);
    mouse(hwnd, WM_LBUTTONUP, 80, cy);
    // The release is at the point of the last move, so the position has not changed since the
    // handler set the mark.
    EXPECT_EQ(slider.fnGetMarkOut(), std::min<UINT>(slider.fnGetPos() + 5, 100));
    EXPECT_EQ(parent.notes.back().event, 14);
}

// --- segments

class Segments : public Slider {
protected:
    // The equal marks make setUp skip fnSetMark and keep the whole range. The tests also rely on
    // this leaving no segments, as each table case starts counting from index 0 again. Notes are
    // cleared once more so that nothing from the mode switch is counted.
    void multi(BOOL editing) {
        setUp(1000, 0, 0, 0);
        slider.fnSetMultiTrim(TRUE, editing);
        parent.notes.clear();
    }
    std::string segs() {
        std::string s;
        for (int i = 0; i < slider.fnGetSegmentCount(); ++i) {
            UINT a = 0, b = 0;
            slider.fnGetSegment(i, &a, &b);
            s += "[" + std::to_string(a) + "," + std::to_string(b) + "]";
        }
        return s;
    }
};

// fnAddSegment returns the new segment's index in order of position, or -1 when it adds nothing. A
// segment is cut back to the gap it falls into, so 150 to 650 becomes 200 to 600; touching its
// neighbours is allowed. An empty one grows to length 1, at the very end of the range backwards to
// 999 to 1000, but a backwards pair is refused.
TEST_F(Segments, AddedSegmentsAreOrderedAndClampedIntoTheirGaps) {
    struct Case {
        const char* name;
        UINT in, out;
        int index;
        const char* after;
    } cases[] = {
        {"into the gap", 400, 500, 1, "[100,200][400,500][600,700]"},
        {"inside an existing one", 120, 180, -1, "[100,200][600,700]"},
        {"overlapping both neighbours", 150, 650, 1, "[100,200][200,600][600,700]"},
        {"past the range", 900, 5000, 2, "[100,200][600,700][900,1000]"},
        {"length 0 becomes 1", 300, 300, 1, "[100,200][300,301][600,700]"},
        {"backwards", 500, 400, -1, "[100,200][600,700]"},
        {"in beyond the range", 1500, 1500, 2, "[100,200][600,700][999,1000]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        multi(TRUE);
        ASSERT_EQ(slider.fnAddSegment(100, 200), 0);
        ASSERT_EQ(slider.fnAddSegment(600, 700), 1);
        EXPECT_EQ(slider.fnAddSegment(c.in, c.out), c.index);
        EXPECT_EQ(segs(), c.after);
        if (c.index >= 0) {
            EXPECT_EQ(slider.fnGetSelSegment(), c.index) << "editing selects the new one";
        }
    }
}

// fnSetSegment cuts the new bounds back to the neighbours, as adding does, but refuses an empty
// segment instead of widening it. It also refuses an index outside the list.
TEST_F(Segments, SetSegmentClampsAndRemoveKeepsTheSelection) {
    multi(TRUE);
    slider.fnAddSegment(100, 200);
    slider.fnAddSegment(300, 400);
    slider.fnAddSegment(600, 700);
    EXPECT_TRUE(slider.fnSetSegment(1, 150, 650));
    EXPECT_EQ(segs(), "[100,200][200,600][600,700]");
    EXPECT_FALSE(slider.fnSetSegment(3, 10, 20));
    EXPECT_FALSE(slider.fnSetSegment(-1, 10, 20));
    EXPECT_FALSE(slider.fnSetSegment(0, 20, 20));
    // Editing: the mark operations edit the selected segment.
    ASSERT_TRUE(slider.fnSelectSegment(2));
    EXPECT_TRUE(slider.fnSetMarkOut(5000, FALSE));
    EXPECT_EQ(segs(), "[100,200][200,600][600,1000]");
    // Removing a segment before the selected one shifts the selection from 2 to 1. Removing the
    // selected last one moves it to the segment before, and an empty list has selection -1. The
    // second fnRemoveSegment(1) fails because only index 0 is left.
    EXPECT_TRUE(slider.fnRemoveSegment(0));
    EXPECT_EQ(segs(), "[200,600][600,1000]");
    EXPECT_EQ(slider.fnGetSelSegment(), 1) << "the same segment stays selected";
    EXPECT_TRUE(slider.fnRemoveSegment(1));
    EXPECT_EQ(slider.fnGetSelSegment(), 0);
    EXPECT_FALSE(slider.fnRemoveSegment(1));
    EXPECT_TRUE(slider.fnRemoveSegment(0));
    EXPECT_EQ(slider.fnGetSegmentCount(), 0);
    EXPECT_EQ(slider.fnGetSelSegment(), -1);
}

// Without editing, the marks are the outer bounds of all segments, not of a selected one. Moving a
// mark drops segments wholly outside it and cuts the one it falls into: in-mark 450 removes 100 to
// 200 and shortens 400 to 500. The list never becomes empty: past everything, one segment of
// length 1 remains that ends at the mark, such as 899 to 900.
TEST_F(Segments, MovingTheMarksClipsTheSegments) {
    struct Case {
        const char* name;
        bool in;
        UINT value;
        const char* after;
        UINT markIn, markOut;
    } cases[] = {
        {"in into the first", true, 150, "[150,200][400,500][700,800]", 150, 800},
        {"in past the first", true, 450, "[450,500][700,800]", 450, 800},
        {"in past all but the last", true, 750, "[750,800]", 750, 800},
        {"in past everything", true, 900, "[899,900]", 900, 900},
        {"out into the last", false, 750, "[100,200][400,500][700,750]", 100, 750},
        {"out before the last", false, 450, "[100,200][400,450]", 100, 450},
        {"out before everything", false, 50, "[49,50]", 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        multi(FALSE);
        slider.fnAddSegment(100, 200);
        slider.fnAddSegment(400, 500);
        slider.fnAddSegment(700, 800);
        ASSERT_EQ(segs(), "[100,200][400,500][700,800]");
        ASSERT_EQ(slider.fnGetMarkIn(), 100u) << "the marks bound the segments";
        ASSERT_EQ(slider.fnGetMarkOut(), 800u);
        if (c.in)
            slider.fnSetMarkIn(c.value, FALSE);
        else
            slider.fnSetMarkOut(c.value, FALSE);
        EXPECT_EQ(segs(), c.after);
        EXPECT_EQ(slider.fnGetMarkIn(), c.markIn);
        EXPECT_EQ(slider.fnGetMarkOut(), c.markOut);
    }
}

TEST_F(Segments, EditingPicksAndHoversSegmentsWithTheMouse) {
    multi(TRUE);
    slider.fnAddSegment(100, 300);
    slider.fnAddSegment(600, 800);
    // Adding while editing selects the new segment, and a selected segment gives no hover notice,
    // so the selection is cleared before hovering.
    slider.fnSelectSegment(-1);
    // The middle row of the coloured band, which is centred in the upper half of the middle
    // picture.
    int band = (Mh / 2 - Bh) / 2 + Bh / 2;
    expectShippedSkin();
    // Values 100, 300, 600 and 800 of 1000 sit at 36, 93, 178 and 235.
    int x0 = (36 + 93) / 2, x1 = (178 + 235) / 2;
    parent.notes.clear();
    // Only the first of these moves is over a segment. Moving into the gap or below the band sends
    // nothing, so the parent gets no notice of leaving.
    mouse(hwnd, WM_MOUSEMOVE, x1, band);
    mouse(hwnd, WM_MOUSEMOVE, (x0 + x1) / 2, band); // between the segments
    mouse(hwnd, WM_MOUSEMOVE, x1, band + Mh);       // below the band
    EXPECT_EQ(toString(parent.notes), toString({{17, 15, 0}}));
    parent.notes.clear();
    // A pick is part 16 with the segment's index as the value, and the release adds no note.
    mouse(hwnd, WM_LBUTTONDOWN, x1, band);
    mouse(hwnd, WM_LBUTTONUP, x1, band);
    EXPECT_EQ(toString(parent.notes), toString({{16, 13, 1}}));
    EXPECT_EQ(slider.fnGetSelSegment(), 1);
    EXPECT_EQ(::GetCapture(), nullptr) << "a pick does not capture";
    parent.notes.clear();
    mouse(hwnd, WM_MOUSEMOVE, x1, band);
    EXPECT_TRUE(parent.notes.empty()) << "the selected segment is not hovered";
    // Part 17 is the hover notice. Its value is 0 here over segment 0 and was also 0 above over
    // segment 1, so it does not tell which segment is meant.
    mouse(hwnd, WM_MOUSEMOVE, x0, band);
    EXPECT_EQ(toString(parent.notes), toString({{17, 15, 0}}));
}

// --- pixels

TEST_F(Slider, PaintsBandThumbAndMarksWhereTheGeometrySays) {
    setUp(1000, 500, 250, 750);
    COLORREF green = skinPixel("dEDUUser\\Slider\\SliderPanel_Mark_Green.png", 0, Bh / 2);
    COLORREF thumb = skinPixel("dEDUUser\\Slider\\Slider_N.png", Tw / 2, Th / 2);
    // The band lies above the thumb's rows, so its middle can be sampled even though the thumb
    // stands at 500, halfway between the marks.
    int bandY = (Mh / 2 - Bh) / 2 + Bh / 2;
    // Marks 250 and 750 put the in-handle at 71 to 79 and the out-handle at 221 to 229. The band
    // fills the space between them, so the samples outside are taken two pixels beyond the far
    // edge of each handle.
    int a = slider.InHandleRect().right, b = slider.OutHandleRect().left;
    EXPECT_EQ(testsupport::clientPixel(hwnd, a + 2, bandY), green);
    EXPECT_EQ(testsupport::clientPixel(hwnd, (a + b) / 2, bandY), green);
    EXPECT_EQ(testsupport::clientPixel(hwnd, b - 1, bandY), green);
    EXPECT_NE(testsupport::clientPixel(hwnd, a - Iw - 2, bandY), green) << "nothing left of the in-handle";
    EXPECT_NE(testsupport::clientPixel(hwnd, b + Iw + 2, bandY), green);
    POINT c = thumbCentre();
    EXPECT_EQ(testsupport::clientPixel(hwnd, c.x, c.y), thumb);
    const RECT& in = slider.InHandleRect();
    const RECT& out = slider.OutHandleRect();
    // The same offset is read in the window and in the file, which holds only if the handle is
    // drawn unscaled from its top left corner.
    EXPECT_EQ(testsupport::clientPixel(hwnd, in.left + 2, in.top + 7),
              skinPixel("dEDUUser\\Slider\\Trim_L_N.png", 2, 7));
    EXPECT_EQ(testsupport::clientPixel(hwnd, out.left + 5, out.top + 7),
              skinPixel("dEDUUser\\Slider\\Trim_R_N.png", 5, 7));

    slider.fnSetPos(0);
    EXPECT_NE(testsupport::clientPixel(hwnd, c.x, c.y), thumb) << "the old thumb is gone";
    EXPECT_EQ(testsupport::clientPixel(hwnd, thumbCentre().x, thumbCentre().y), thumb);

    slider.fnEnable(FALSE);
    EXPECT_NE(testsupport::clientPixel(hwnd, (a + b) / 2, bandY), green) << "disabled: panel only";
    EXPECT_NE(testsupport::clientPixel(hwnd, thumbCentre().x, thumbCentre().y), thumb);
}

// Hiding the selection first keeps the band and handles from covering the pixels sampled here.
// Both pictures end at their value's pixel, so their last column is found one pixel to the left:
// 120 for value 400 and 291 for value 1000.
TEST_F(Slider, DrawsTheCursorMarkAndBookmarksAtTheirValues) {
    setUp(1000, 0, 0, 1000);
    slider.fnShowSelection(FALSE);
    expectShippedSkin();
    const int at400 = 121, at1000 = 292; // the pixels of values 400 and 1000 of 1000
    // Taken before any bookmark is shown, to prove later that the mark changed this pixel rather
    // than matching the panel by chance.
    COLORREF before = testsupport::clientPixel(hwnd, at400 - 1, 1);
    CDWordArray marks;
    marks.Add(400);
    marks.Add(5000); // past the range: not drawn
    slider.fnSetBookmarks(&marks);
    slider.fnShowBookmarks(TRUE);
    slider.Invalidate(TRUE);
    SIZE k = skinSize("dEDUUser\\Slider\\Bookmark.png");
    ASSERT_GT(k.cx, 0);
    COLORREF mark = skinPixel("dEDUUser\\Slider\\Bookmark.png", k.cx - 1, 1);
    EXPECT_EQ(testsupport::clientPixel(hwnd, at400 - 1, 1), mark);
    EXPECT_NE(before, mark);
    // Column 291 is where the bookmark 5000 would appear if it were moved to the end of the range
    // instead of being left out.
    EXPECT_NE(testsupport::clientPixel(hwnd, W() - Iw - 1, 1), mark);

    SIZE cur = skinSize("dEDUUser\\Slider\\MultiTrimCur.png");
    ASSERT_TRUE(slider.fnSetCursorMark(1000));
    COLORREF cursor = skinPixel("dEDUUser\\Slider\\MultiTrimCur.png", cur.cx - 1, cur.cy / 2);
    // The cursor picture starts one row above the band, hence the - 1 before half its height.
    EXPECT_EQ(testsupport::clientPixel(hwnd, at1000 - 1, (Mh / 2 - Bh) / 2 - 1 + cur.cy / 2), cursor);
}

// --- degenerate geometry

TEST_F(Slider, ATrackNarrowerThanItsThumbStaysUsable) {
    // The width field is a selector, not pixels, because the skin sizes are known only once the
    // slider has loaded. With the shipped skin the widths become 13, 11 and 5, so the thumb's
    // travel, width minus 11, is 2, 0 and -6. Scaling by that travel must neither divide by zero
    // nor give values outside the range.
    struct Case {
        const char* name;
        int width;
    } cases[] = {{"narrower than two handles", 0}, {"exactly the thumb", 1}, {"narrower than the thumb", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int width = c.width == 0 ? 2 * Iw - 3 : c.width == 1 ? Tw : Tw / 2;
        ::MoveWindow(hwnd, 10, 10, width, 40, TRUE);
        pump();
        // Set again for each width, since the drags below change the position and marks.
        setUp(1000, 0, 0, 1000);
        int cy = thumbCentre().y;
        mouse(hwnd, WM_LBUTTONDOWN, width / 2, cy);
        mouse(hwnd, WM_MOUSEMOVE, width + 30, cy);
        mouse(hwnd, WM_MOUSEMOVE, width / 2, cy);
        mouse(hwnd, WM_LBUTTONUP, width / 2, cy);
        EXPECT_LE(slider.fnGetPos(), 1000u);
        for (const Note& n : parent.notes)
            EXPECT_LE(n.value, 1000) << toString(parent.notes);
        slider.fnShowTrimHandle(TRUE);
        mouse(hwnd, WM_LBUTTONDOWN, slider.InHandleRect().left, Lh / 4);
        mouse(hwnd, WM_MOUSEMOVE, width + 40, Lh / 4);
        mouse(hwnd, WM_LBUTTONUP, width + 40, Lh / 4);
        EXPECT_LE(slider.fnGetMarkIn(), slider.fnGetMarkOut());
        EXPECT_LE(slider.fnGetMarkOut(), 1000u);
        // On a slider this narrow a handle may hang over an edge, but by no more than its own
        // width.
        EXPECT_GE(slider.OutHandleRect().left, -Iw);
        EXPECT_LE(slider.InHandleRect().right, std::max(width, Iw));
    }
}

TEST_F(Slider, HugeRangesDoNotOverflow) {
    // Divisible by 4, so the quarter marks are exact. Multiplying it by 284 pixels needs more than
    // 32 bits, and a wrapped product would put the handles elsewhere.
    const UINT R = 0xFFFFFFF0u;
    setUp(R, 0, 0, R);
    ASSERT_TRUE(slider.fnSetMark(R / 4, R / 4 * 3));
    expectShippedSkin();
    EXPECT_EQ(slider.InHandleRect().left, 71) << "a quarter of 284";
    EXPECT_EQ(slider.OutHandleRect().left, 8 + 213) << "three quarters of 284";
    int cy = thumbCentre().y;
    mouse(hwnd, WM_LBUTTONDOWN, thumbCentre().x, cy);
    mouse(hwnd, WM_MOUSEMOVE, W() / 2 + Tw / 2, cy);
    mouse(hwnd, WM_LBUTTONUP, W() / 2 + Tw / 2, cy);
    // The pointer at 155 less half a thumb gives pixel 150. The result is above the largest signed
    // 32-bit number, so it is read from fnGetPos as unsigned; Note::value is a 32-bit long on
    // Windows.
    EXPECT_EQ(slider.fnGetPos(), 2229221771u) << "150 of 289 pixels of 0xFFFFFFF0, computed in 64 bits";
}

TEST_F(Slider, ResizingKeepsThePanelHeightAndThePlacesOfValues) {
    setUp(100, 100, 0, 100);
    ::MoveWindow(hwnd, 10, 10, 380, 90, TRUE);
    RECT rc;
    ::GetClientRect(hwnd, &rc);
    // A height of 90 was asked for, but the slider keeps the height of its panel picture and takes
    // over only the width.
    EXPECT_EQ(rc.bottom, Lh);
    EXPECT_EQ(rc.right, 380);
    // The travel is worked out from the new width: 380 - 11 = 369 for the thumb's left edge, so
    // its right edge is 380 again.
    EXPECT_EQ(slider.ThumbRect().right, 380) << "the thumb at the end of the range follows the new width";
    EXPECT_EQ(slider.OutHandleRect().right, 380);
}

} // namespace

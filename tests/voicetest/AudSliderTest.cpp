// The volume slider's geometry and notifications, driven by real mouse
// messages, with its real skin from the resource module.
#include "CuAudSlider.h"
#include <gtest/gtest.h>
#include <vector>

namespace {
// The slider gets this number in fnCreate and reports to its parent under it; NoticeSink's message
// map must listen for the same one.
constexpr UINT kNotify = WM_USER + 201;
// With the skin's 10-pixel thumb this leaves 190 pixels of travel, so the thumb's left edge is
// value * 190 / 65535, cut to a whole pixel.
constexpr int kWidth = 200;

// One report to the parent, unpacked. In the cases below a press on the track gives event 0, a
// press on the thumb 13, each drag step 15, and a release or cancel 14.
struct Notice {
    UINT event, part, value;
    bool operator==(const Notice& o) const { return event == o.event && part == o.part && value == o.value; }
};
// Lets GoogleTest print the expected and actual notices as numbers when a comparison of the lists
// fails.
std::ostream& operator<<(std::ostream& os, const Notice& n) {
    return os << "{" << n.event << "," << n.part << "," << n.value << "}";
}

// The slider's parent window: it keeps the notices in the order they arrive, so a test can compare
// the whole sequence at once.
class NoticeSink : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    std::vector<Notice> notices;
    LRESULT OnSlider(WPARAM wParam, LPARAM lParam) {
        // The event travels in the low word of wParam and the part in the high word; the value has
        // lParam to itself.
        notices.push_back({LOWORD(wParam), HIWORD(wParam), static_cast<UINT>(lParam)});
        return 0;
    }
};
BEGIN_MESSAGE_MAP(NoticeSink, CWnd)
ON_MESSAGE(kNotify, OnSlider)
END_MESSAGE_MAP()

// Counts what the slider draws.
class CountingSlider : public CuAudSlider {
public:
    int erases = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Counted before the base class handles it and then passed on, so the slider behaves as it
        // would without the counter.
        if (message == WM_ERASEBKGND) ++erases;
        return CuAudSlider::WindowProc(message, wParam, lParam);
    }
};

class AudSlider : public testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT here skips the test body, but TearDown still runs.
        ASSERT_TRUE(
            sink.CreateEx(0, nullptr, "sink", WS_POPUP | WS_VISIBLE, 0, 0, 400, 100, nullptr, nullptr));
        ASSERT_EQ(1, slider.fnCreate(&sink, 29018, RECT{0, 10, kWidth, 48}, kNotify));
        slider.ShowWindow(SW_SHOW);
        ASSERT_EQ(10, slider.m_sizeThumb.cx) << "the cases below assume the skin's 10-pixel thumb";
        // The second argument 0 resets the value, so every test starts at 0 with the thumb at the
        // left end.
        ASSERT_EQ(1, slider.fnSetRange(65535, 0));
        // Only presses on the lower part of the track count, as UpperHalfOfTheTrackIsNotAPress
        // shows; mouse() and post() both use this height.
        y = slider.m_sizeTrack.cy / 2 + 2; // on the track's live half
    }
    void TearDown() override {
        // The child goes before its parent; destroying the sink first would take the slider's
        // window with it.
        slider.DestroyWindow();
        sink.DestroyWindow();
    }
    // Mouse moves the system queued from wherever the shared cursor is (other
    // tests' windows come and go) are dropped first: only the test's own
    // messages reach the slider.
    void mouse(UINT message, int x) {
        // The slider looks into its own queue while handling a move and takes the latest one
        // there, so a stray queued move would replace the x sent here.
        dropQueuedMoves();
        slider.SendMessage(message, MK_LBUTTON, MAKELPARAM(x, y));
    }
    void dropQueuedMoves() {
        MSG msg;
        // Both filter bounds are WM_MOUSEMOVE and the window is the slider's, so paints, releases
        // and other windows' messages stay queued.
        while (PeekMessageA(&msg, slider.m_hWnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
        }
    }
    // Leaves the message in the queue for the slider to find, where mouse() delivers it at once
    // and returns when it is handled.
    void post(UINT message, int x) { slider.PostMessage(message, MK_LBUTTON, MAKELPARAM(x, y)); }
    // The value a drag to x gives with the thumb grabbed at its centre.
    static UINT dragValue(int x) { return static_cast<UINT>((x - 5) * 65535u / (kWidth - 10)); }
    LONG left() const { return slider.m_rcThumb.left; }

    NoticeSink sink;
    CountingSlider slider;
    int y = 0;
};

TEST_F(AudSlider, CreationReadsTheSkin) {
    EXPECT_EQ(1, slider.m_bSkinLoaded);
    EXPECT_GT(slider.m_sizeLeft.cy, 0);
    // The thumb sits one pixel above the vertical centre of the skin's left piece.
    EXPECT_EQ((slider.m_sizeLeft.cy - slider.m_sizeThumb.cy) / 2 - 1, slider.m_rcThumb.top);
    EXPECT_EQ(slider.m_sizeThumb.cy, slider.m_rcThumb.bottom - slider.m_rcThumb.top);
    EXPECT_STREQ("CuAudSlider", slider.GetRuntimeClass()->m_lpszClassName);
    // A move gives it the skin's height whatever it is asked for.
    slider.MoveWindow(0, 10, kWidth, 90);
    RECT rc;
    slider.GetClientRect(&rc);
    EXPECT_EQ(slider.m_sizeLeft.cy, rc.bottom);
    EXPECT_EQ(kWidth, rc.right);
}

// A value to set, the thumb's left edge it must give, and the value read back afterwards.
struct PosCase {
    UINT value;
    LONG left;
    UINT stored;
};

TEST_F(AudSlider, PositionsPlaceTheThumb) {
    // 32767 * 190 / 65535 is 94.99 and is cut to 94; 65534 gives 189 in the same way. 70000 is
    // limited to the range's 65535. The value 1 leaves the thumb at 0 yet reads back as 1, so the
    // value is stored and not worked out from the pixel.
    for (PosCase c : {PosCase{65535, 190, 65535}, PosCase{0, 0, 0}, PosCase{32767, 94, 32767},
                      PosCase{1, 0, 1}, PosCase{70000, 190, 65535}, PosCase{65534, 189, 65534}}) {
        EXPECT_EQ(1, slider.fnSetPos(c.value)) << c.value;
        EXPECT_EQ(c.left, left()) << c.value;
        EXPECT_EQ(c.left + 10, slider.m_rcThumb.right) << c.value;
        EXPECT_EQ(c.stored, slider.fnGetPos()) << c.value;
    }
    EXPECT_TRUE(sink.notices.empty()) << "setting a position tells no one";
}

TEST_F(AudSlider, TheSameValueTwiceRedrawsNothing) {
    ASSERT_EQ(1, slider.fnSetPos(20000));
    // Read with no message loop in between, so any erase counted so far was done inside the calls
    // themselves.
    const int erases = slider.erases;
    EXPECT_GT(erases, 0) << "the first one redraws at once";
    EXPECT_EQ(1, slider.fnSetPos(20000));
    EXPECT_EQ(erases, slider.erases);
}

TEST_F(AudSlider, NoRangeNoPosition) {
    // A position is a share of the range, so with range 0 there is none: setting one returns 0,
    // and presses are ignored too.
    ASSERT_EQ(1, slider.fnSetRange(0, 1));
    EXPECT_EQ(0, slider.fnSetPos(100));
    EXPECT_EQ(0u, slider.fnGetPos());
    EXPECT_EQ(0, left());
    mouse(WM_LBUTTONDOWN, 150);
    mouse(WM_LBUTTONUP, 150);
    EXPECT_TRUE(sink.notices.empty()) << "without a range the mouse does nothing";
}

TEST_F(AudSlider, SetRangeKeepsOrResetsTheValue) {
    slider.fnSetPos(50000);
    // The second argument 1 keeps the value. 50000 is cut to 30000, which is now the whole range,
    // so the thumb stands at the far end, 190.
    EXPECT_EQ(1, slider.fnSetRange(30000, 1));
    EXPECT_EQ(30000u, slider.fnGetPos()) << "kept, limited to the new range";
    EXPECT_EQ(190, left());
    EXPECT_EQ(1, slider.fnSetRange(65535, 0));
    EXPECT_EQ(0u, slider.fnGetPos());
    EXPECT_EQ(0, left());
}

// Presses, drags and releases as the mouse sends them; the notices in order.
struct MouseStep {
    UINT message;
    int x;
};
// The notices are the full expected list, so an extra or missing one fails the case as much as a
// wrong value does.
struct MouseCase {
    const char* name;
    UINT start;
    std::vector<MouseStep> steps;
    std::vector<Notice> notices;
    LONG finalLeft;
};

// Takes the fixture's windows and adds the parameter, so each case gets a fresh sink and slider.
class SliderMouse : public AudSlider, public testing::WithParamInterface<MouseCase> {};

TEST_P(SliderMouse, NotifiesInOrder) {
    const MouseCase& c = GetParam();
    // Setting the start value sends no notice, so the list is still empty when the first step
    // runs.
    slider.fnSetPos(c.start);
    for (const MouseStep& s : c.steps) {
        // WM_CANCELMODE carries no position; the x in such a step is only a filler.
        if (s.message == WM_CANCELMODE)
            slider.SendMessage(WM_CANCELMODE);
        else
            mouse(s.message, s.x);
    }
    EXPECT_EQ(c.notices, sink.notices);
    EXPECT_EQ(c.finalLeft, left());
    // Checked after every case, including the one that ends by WM_CANCELMODE and never sends a
    // button release.
    EXPECT_EQ(0, slider.m_bThumbPressed);
    EXPECT_NE(slider.m_hWnd, GetCapture()) << "the capture is given back";
}

// Unsigned, so that products such as 95 * R / 190 are already UINT and fit a Notice's braces
// without a narrowing error.
const UINT R = 65535;
// The value is (x - 5) * R / 190, with 5 for half the thumb, limited to 0..R: x = 199 gives 194 /
// 190 and so R. At x = 100 it is 95 * 65535 / 190 = 32767.5, cut to 32767, and that value puts the
// thumb at 94, not 95. Presses at 5 and at 195 hit the thumb's centre at either end, so they start
// a drag without moving it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SliderMouse,
    testing::Values(
        MouseCase{"PressOnTheTracksFarRight",
                  0,
                  {{WM_LBUTTONDOWN, kWidth - 1}, {WM_LBUTTONUP, kWidth - 1}},
                  {{0, 9, R}, {14, 9, R}},
                  190},
        MouseCase{"PressOnTheTrackMidway",
                  0,
                  {{WM_LBUTTONDOWN, 100}, {WM_LBUTTONUP, 100}},
                  {{0, 9, (100 - 5) * R / 190}, {14, 9, (100 - 5) * R / 190}},
                  94},
        MouseCase{"DragTheThumb",
                  0,
                  {{WM_LBUTTONDOWN, 5}, {WM_MOUSEMOVE, 50}, {WM_MOUSEMOVE, 100}, {WM_LBUTTONUP, 100}},
                  {{13, 9, 0}, {15, 9, 45 * R / 190}, {15, 9, 95 * R / 190}, {14, 9, 95 * R / 190}},
                  94},
        MouseCase{"DragPastTheRightEnd",
                  0,
                  {{WM_LBUTTONDOWN, 5}, {WM_MOUSEMOVE, 180}, {WM_MOUSEMOVE, 600}, {WM_LBUTTONUP, 600}},
                  {{13, 9, 0}, {15, 9, 175 * R / 190}, {15, 9, R}, {14, 9, R}},
                  190},
        MouseCase{"DragPastTheLeftEnd",
                  R,
                  {{WM_LBUTTONDOWN, 195}, {WM_MOUSEMOVE, 20}, {WM_MOUSEMOVE, -300}, {WM_LBUTTONUP, -300}},
                  {{13, 9, R}, {15, 9, 15 * R / 190}, {15, 9, 0}, {14, 9, 0}},
                  0},
        MouseCase{"CancelModeEndsTheDrag",
                  0,
                  {{WM_LBUTTONDOWN, 5}, {WM_MOUSEMOVE, 100}, {WM_CANCELMODE, 0}, {WM_MOUSEMOVE, 150}},
                  {{13, 9, 0}, {15, 9, 95 * R / 190}, {14, 9, 95 * R / 190}},
                  94},
        MouseCase{"MovesWithoutAPressAreIgnored", 0, {{WM_MOUSEMOVE, 100}, {WM_LBUTTONUP, 100}}, {}, 0}),
    [](const testing::TestParamInfo<MouseCase>& info) { return info.param.name; });

TEST_F(AudSlider, UpperHalfOfTheTrackIsNotAPress) {
    // Sent directly because mouse() would use the live height y; here the press is at height 1.
    slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 1));
    EXPECT_EQ(slider.m_hWnd, GetCapture()) << "the press still captures the mouse";
    mouse(WM_MOUSEMOVE, 160);
    mouse(WM_LBUTTONUP, 160);
    EXPECT_TRUE(sink.notices.empty());
    EXPECT_EQ(0u, slider.fnGetPos());
}

TEST_F(AudSlider, QueuedMovesAreCoalescedAndAQueuedReleaseComesFirst) {
    // The thumb starts at 0..10, so x = 5 grabs its centre and dragValue applies to the later
    // moves.
    mouse(WM_LBUTTONDOWN, 5);
    dropQueuedMoves();
    for (int x : {60, 70, 80})
        post(WM_MOUSEMOVE, x);
    // Sent directly, since mouse() would first drop the three posted moves. The slider skips 40,
    // 60 and 70 and reports only 80: 75 * 65535 / 190 = 25869.
    slider.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, y));
    EXPECT_EQ((std::vector<Notice>{{13, 9, 0}, {15, 9, dragValue(80)}}), sink.notices)
        << "one step, to the latest";
    dropQueuedMoves();
    post(WM_MOUSEMOVE, 120);
    post(WM_LBUTTONUP, 120);
    // With a release waiting in the queue, neither 90 nor 120 becomes a step; the drag ends with
    // the value of the last reported one, that of 80.
    slider.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(90, y));
    EXPECT_EQ((std::vector<Notice>{{13, 9, 0}, {15, 9, dragValue(80)}, {14, 9, dragValue(80)}}),
              sink.notices);
    // Delivers what the slider left in its queue, among it the posted move to 120, which now comes
    // after the end of the drag.
    MSG msg;
    while (PeekMessageA(&msg, slider.m_hWnd, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_EQ(3u, sink.notices.size()) << "the move left behind after the release does nothing";
}

TEST_F(AudSlider, ThumbReadsAsPressedWhileDragged) {
    // The pressed thumb is drawn from another bitmap: its middle pixel differs.
    auto middle = [&] {
        HDC dc = GetDC(slider.m_hWnd);
        // The point is worked out from m_rcThumb on each call, so it follows the thumb when the
        // drag moves it.
        COLORREF c =
            GetPixel(dc, (slider.m_rcThumb.left + slider.m_rcThumb.right) / 2, slider.m_rcThumb.top + 3);
        ReleaseDC(slider.m_hWnd, dc);
        return c;
    };
    slider.fnSetPos(30000);
    slider.Invalidate();
    // Paints at once; the pixel is read from the window itself, so it must be up to date before
    // the first reading.
    slider.UpdateWindow();
    const COLORREF normal = middle();
    // 30000 puts the thumb at 86..96, so this presses at 91, its centre, and only the bitmap
    // changes, not the place.
    mouse(WM_LBUTTONDOWN, (slider.m_rcThumb.left + slider.m_rcThumb.right) / 2);
    EXPECT_NE(normal, middle()) << "pressed at once";
    mouse(WM_MOUSEMOVE, 120);
    EXPECT_NE(normal, middle()) << "and while dragged";
    mouse(WM_LBUTTONUP, 120);
    EXPECT_EQ(normal, middle()) << "and normal again after the release";
}

TEST(AudSliderSkin, CreationFailsWithoutAParentWindow) {
    CuAudSlider slider;
    EXPECT_EQ(0, slider.fnCreate(nullptr, 1, RECT{0, 0, 100, 30}, kNotify));
    EXPECT_EQ(nullptr, slider.m_hWnd);
}
} // namespace

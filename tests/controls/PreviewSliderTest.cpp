// CuvPreviewSlider as the clip dialog uses it, on a real window under real
// mouse messages: its mapping P(v), its press rules, its cached background,
// and its overrides running inside the inherited operations.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <cstdint>
#include "CuvPreviewSlider.h"
#include "MelvoxModule.h"
#include "SkinPixels.h"
#include "SliderHarness.h"
#include "WindowShot.h"

using namespace slidertest;

namespace {

constexpr int kWidth = 300;
// The parent's colour, which the slider's background must show wherever nothing of its skin is
// drawn.
constexpr COLORREF kGround = RGB(0xD6, 0xDA, 0xE0);

// Puts a real slider on a real parent window. SkinSizes supplies the measurements that the
// expected positions are computed from, so the tests follow the loaded skin instead of fixed pixel
// numbers.
class Preview : public ::testing::Test, protected SkinSizes {
protected:
    void SetUp() override {
        RECT rc{20, 20, 20 + kWidth, 20 + 30};
        ASSERT_TRUE(slider.fnCreate(parent.wnd(), kSliderId, rc, kNotifyMsg));
        hwnd = slider.m_hWnd;
        // Needs the created slider, and has to run before h and the checks below, which use the
        // sizes it reads.
        read(slider);
        h = Tw / 2;
        ASSERT_GT(Tw, 0) << "skin missing below " << ufnGetModuleImageFolder();
        ASSERT_EQ(Iw, 9) << "the marks are 9 x 9 cells";
        ASSERT_EQ(Ih, 9);
        pump();
    }
    // The clip dialog's set-up.
    void clipDialog(UINT duration) {
        // Trim handles are off here, so a press on a mark does nothing until a test turns them on
        // with fnShowTrimHandle(TRUE).
        slider.fnShowTrimHandle(FALSE);
        slider.fnShowThumb(TRUE);
        slider.fnShowSelection(TRUE);
        slider.fnEnable(TRUE);
        ASSERT_TRUE(slider.fnSetRange(duration, TRUE));
        ASSERT_TRUE(slider.fnSetMark(0, duration));
        pump();
        // Drops whatever the set-up reported, so a test counts only the notifications it causes
        // itself.
        parent.notes.clear();
    }
    // Asked anew on each call because some tests resize the window; P() then follows the new
    // width.
    int W() const {
        RECT rc;
        ::GetClientRect(hwnd, &rc);
        return rc.right;
    }
    // The pixel of value v, computed apart from the slider. MulDiv rounds to the nearest: with W()
    // 300 and Tw 20, value 333 of 1000 gives 93 + 10 = 103. Value 0 gives h and the full range
    // gives W() - Tw + h.
    int P(UINT v, UINT range) const {
        return ::MulDiv(static_cast<int>(v), W() - Tw, static_cast<int>(range)) + h;
    }
    int rowY() const { return Th / 2; }
    // The middle of the marks, which start two pixels below the thumb's row.
    int markY() const { return Th + 2 + Ih / 2; }
    int bandY() const { return Th / 2 + (Mh - Bh) / 2 - 1 + Bh / 2; }

    // Declared before slider, so it is built first and destroyed last: the slider goes while its
    // parent window still exists.
    ParentWindow parent{420, 120, kGround};
    CuvPreviewSlider slider;
    HWND hwnd = nullptr;
    int h = 0;
};

TEST_F(Preview, MarksSitBesideTheirValuesPixel) {
    struct Case {
        const char* name;
        // 3000 and 3001 are closer than one pixel on this width, so both marks may meet at the
        // same x and still keep to their own sides.
        UINT in, out;
    } cases[] = {{"whole range", 0, 6000},
                 {"inside", 1500, 4500},
                 {"touching", 3000, 3001},
                 {"at the end", 5999, 6000}};
    clipDialog(6000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(slider.fnSetMark(c.in, c.out));
        const RECT& in = slider.InHandleRect();
        const RECT& out = slider.OutHandleRect();
        int inRight = std::max(P(c.in, 6000), h);
        // The in-mark ends where its value's pixel is and extends to the left; the out-mark below
        // starts at its value's pixel and extends to the right. Neither covers the span between
        // them.
        EXPECT_EQ(in.right, inRight);
        EXPECT_EQ(in.left, inRight - Iw);
        EXPECT_EQ(in.top, Th + 2);
        EXPECT_EQ(in.bottom, Th + 2 + Ih);
        int outLeft = std::min(P(c.out, 6000), W() - h);
        if (P(c.out, 6000) > W() - h) outLeft = W() - Tw + h;
        EXPECT_EQ(out.left, outLeft);
        EXPECT_EQ(out.right, outLeft + Iw);
    }
    // The marks at 0 and at range touch the ends of the thumb's travel.
    slider.fnSetMark(0, 6000);
    EXPECT_EQ(slider.InHandleRect().right, h);
    EXPECT_EQ(slider.OutHandleRect().left, W() - Tw + h);
}

TEST_F(Preview, InheritedOperationsRunThePreviewsOverrides) {
    clipDialog(1000);
    // fnSetMarkIn and fnSetMarkOut are the base's; the handles they move follow P.
    ASSERT_TRUE(slider.fnSetMarkIn(250, FALSE));
    ASSERT_TRUE(slider.fnSetMarkOut(750, FALSE));
    EXPECT_EQ(slider.InHandleRect().right, P(250, 1000));
    EXPECT_EQ(slider.OutHandleRect().left, P(750, 1000));
    // The result is TRUE for switching on and for switching off alike, so it does not tell the new
    // state.
    EXPECT_EQ(slider.fnSetMultiTrim(TRUE, FALSE), TRUE);
    EXPECT_EQ(slider.fnSetMultiTrim(FALSE, FALSE), TRUE) << "the preview's own multi-trim switch";
    // The thumb uses the base mapping, which agrees with P.
    slider.fnSetPos(333);
    // The thumb's centre is a double while P() rounds to a whole pixel, so the two may differ by a
    // fraction.
    EXPECT_NEAR(slider.ThumbCentre(), P(333, 1000), 1.0);
}

TEST_F(Preview, PressRulesOfTheClipDialog) {
    struct Case {
        const char* name;
        int x, y; // x < 0: the thumb's centre
        bool captured;
        int event; // -1: nothing reported
    } cases[] = {
        {"below the thumb row", 150, 0, false, -1},        {"at y = 0", 150, 0, false, -1},
        {"exactly on the thumb", -1, 0, true, 13},         {"elsewhere in the row", 150, 0, true, 0},
        {"on the in-mark, handles off", -2, 0, false, -1},
    };
    // These rows depend on the skin's sizes, which are known only after SetUp; case 1 keeps its y
    // of 0.
    cases[0].y = Th + 3;
    cases[2].y = cases[3].y = rowY();
    cases[4].y = markY();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set up afresh for each case, since a press in the row moves the thumb and would change
        // the start of the next one.
        clipDialog(6000);
        slider.fnSetPos(1000);
        slider.fnSetMark(2000, 4000);
        parent.notes.clear();
        double before = slider.ThumbCentre();
        // -1 stands for the thumb's centre and -2 for a point two pixels inside the in-mark; other
        // values are used as they are.
        int x = c.x == -1 ? static_cast<int>(before) : c.x == -2 ? slider.InHandleRect().left + 2 : c.x;
        mouse(hwnd, WM_LBUTTONDOWN, x, c.y);
        EXPECT_EQ(::GetCapture() == hwnd, c.captured);
        if (c.event < 0) {
            EXPECT_TRUE(parent.notes.empty()) << toString(parent.notes);
            EXPECT_EQ(slider.fnGetPos(), 1000u);
        } else {
            ASSERT_EQ(parent.notes.size(), 1u);
            EXPECT_EQ(parent.notes[0].part, 9);
            EXPECT_EQ(parent.notes[0].event, c.event);
            if (c.event == 13) {
                EXPECT_EQ(parent.notes[0].value, 1000);
                EXPECT_EQ(slider.ThumbCentre(), before) << "a press on the thumb does not move it";
            } else {
                EXPECT_EQ(slider.ThumbCentre(), x) << "the thumb centre jumps to the pointer";
                // The inverse of P(), cut down to a whole value: with W() 300 and Tw 20, x 150
                // gives 140 * 6000 / 280 = 3000. The product is taken in 64 bits so that it cannot
                // overflow.
                EXPECT_EQ(parent.notes[0].value, long(int64_t(x - Tw / 2) * 6000 / (W() - Tw)));
            }
        }
        mouse(hwnd, WM_LBUTTONUP, x, c.y);
        // Holds for every case: a captured press gives the mouse back, and one that was ignored
        // has not taken it in the meantime.
        EXPECT_EQ(::GetCapture(), nullptr);
    }
}

TEST_F(Preview, DraggingTheThumbReportsEachStepAndSnapsOnRelease) {
    clipDialog(6000);
    int x0 = static_cast<int>(slider.ThumbCentre());
    mouse(hwnd, WM_LBUTTONDOWN, x0, rowY());
    mouse(hwnd, WM_MOUSEMOVE, 100, rowY());
    // All fifty moves wait in the queue before pump() runs. They must lead to one notification,
    // for the last position, 120 + 49 = 169.
    for (int i = 0; i < 50; ++i)
        post(hwnd, WM_MOUSEMOVE, 120 + i, rowY());
    pump();
    // The pointer is outside the window, yet the moves still arrive through the capture, and the
    // value stops at the range's end.
    mouse(hwnd, WM_MOUSEMOVE, W() + 100, rowY());
    mouse(hwnd, WM_LBUTTONUP, W() + 100, rowY());
    // Press, first move, the fifty moves as one, the move past the end, and release.
    ASSERT_EQ(parent.notes.size(), 5u) << toString(parent.notes);
    EXPECT_EQ(parent.notes[0], (Note{9, 13, 0}));
    EXPECT_EQ(parent.notes[1], (Note{9, 15, long(int64_t(100 - Tw / 2) * 6000 / (W() - Tw))}));
    EXPECT_EQ(parent.notes[2], (Note{9, 15, long(int64_t(169 - Tw / 2) * 6000 / (W() - Tw))}));
    EXPECT_EQ(parent.notes[3], (Note{9, 15, 6000}));
    EXPECT_EQ(parent.notes[4], (Note{9, 14, 6000}));
    EXPECT_EQ(slider.ThumbRect().right, W());
}

TEST_F(Preview, MarksDraggedOntoEachOtherStopOneValueApart) {
    struct Case {
        const char* name;
        bool in;
        int to; // pointer x of the drag's end
        // A mark dragged past the other stops one value short of it: in at 4000 - 1, out at 2000 +
        // 1. The mark that is not dragged keeps its value.
        UINT markIn, markOut;
    } cases[] = {
        {"in onto out", true, 250, 3999, 4000},
        {"out onto in", false, 20, 2000, 2001},
        {"in past the left end", true, -50, 0, 4000},
        {"out past the right end", false, 2000, 2000, 6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clipDialog(6000);
        slider.fnShowTrimHandle(TRUE);
        slider.fnSetMark(2000, 4000);
        parent.notes.clear();
        const RECT& r = c.in ? slider.InHandleRect() : slider.OutHandleRect();
        // Taken before the press, as the rectangle moves along with the mark during the drag.
        int x = (r.left + r.right) / 2;
        mouse(hwnd, WM_LBUTTONDOWN, x, markY());
        mouse(hwnd, WM_MOUSEMOVE, c.to, markY());
        mouse(hwnd, WM_LBUTTONUP, c.to, markY());
        EXPECT_EQ(slider.fnGetMarkIn(), c.markIn);
        EXPECT_EQ(slider.fnGetMarkOut(), c.markOut);
        // Press, move and release, one each; the release must carry the value the mark was left
        // at.
        ASSERT_EQ(parent.notes.size(), 3u) << toString(parent.notes);
        int part = c.in ? 10 : 11;
        long last = c.in ? long(c.markIn) : long(c.markOut);
        EXPECT_EQ(parent.notes[0].part, part);
        EXPECT_EQ(parent.notes[0].event, 13);
        EXPECT_EQ(parent.notes[2], (Note{part, 14, last}));
        EXPECT_LE(slider.OutHandleRect().right, W() - h + Iw) << "never beyond the end of the travel";
        EXPECT_GE(slider.InHandleRect().left, h - Iw);
    }
}

TEST_F(Preview, SegmentsArePickedAndHoveredInThePreviewBand) {
    clipDialog(1000);
    slider.fnSetMultiTrim(TRUE, TRUE);
    slider.fnAddSegment(100, 300);
    slider.fnAddSegment(600, 800);
    // Clears the selection, so the index read at the end can only come from the press.
    slider.fnSelectSegment(-1);
    parent.notes.clear();
    // The middle of the second segment, half way between the pixels of 600 and 800.
    int x1 = (P(600, 1000) + P(800, 1000)) / 2;
    mouse(hwnd, WM_MOUSEMOVE, x1, bandY());
    EXPECT_EQ(toString(parent.notes), toString({{17, 15, 0}}));
    parent.notes.clear();
    // A pick in the band may also land in the thumb's row: the thumb goes on from there.
    mouse(hwnd, WM_LBUTTONDOWN, x1, bandY());
    mouse(hwnd, WM_LBUTTONUP, x1, bandY());
    ASSERT_GE(parent.notes.size(), 1u);
    // The value of a pick is the segment's index counted from 0, so the second one added reports
    // 1.
    EXPECT_EQ(parent.notes[0], (Note{16, 13, 1}));
    EXPECT_EQ(slider.fnGetSelSegment(), 1);
}

TEST_F(Preview, TheBackgroundIsTakenFromTheParentOnce) {
    clipDialog(1000);
    EXPECT_EQ(testsupport::clientPixel(hwnd, 0, 0), kGround);
    parent.setGround(RGB(200, 40, 40));
    // Shows that the parent itself has really changed colour; without this the next check would
    // pass even if nothing had been repainted.
    EXPECT_EQ(testsupport::clientPixel(parent.hwnd(), 5, 5), RGB(200, 40, 40));
    EXPECT_EQ(testsupport::clientPixel(hwnd, 0, 0), kGround) << "cached at the first erase";
}

TEST_F(Preview, PaintsBandThumbAndMarksWhereTheGeometrySays) {
    clipDialog(1000);
    slider.fnShowTrimHandle(TRUE);
    slider.fnSetMark(200, 700);
    slider.fnSetPos(500);
    // The expected colours are read from the skin's own files, so only the places are fixed here
    // and not the colours.
    COLORREF green = skinPixel("dEDUUserEx\\PreviewWndBase\\SliderMark-N.png", 0, Bh / 2);
    COLORREF jog = skinPixel("dEDUUserEx\\PreviewWndBase\\JogBar.png", Tw / 2, Th / 2);
    COLORREF markIn = skinPixel("dEDUUserEx\\PreviewWndBase\\MarkInOut.png", 7, 4);
    // The selected band lies between these two edges: b - 1 is its last pixel before the out-mark,
    // and a - Iw - 3 is left of the in-mark, where no band may show.
    int a = slider.InHandleRect().right, b = slider.OutHandleRect().left;
    // Left of the thumb so that the jog bar does not cover the band.
    EXPECT_EQ(testsupport::clientPixel(hwnd, a + 3, bandY()), green);
    EXPECT_EQ(testsupport::clientPixel(hwnd, b - 1, bandY()), green);
    EXPECT_NE(testsupport::clientPixel(hwnd, a - Iw - 3, bandY()), green);
    EXPECT_EQ(testsupport::clientPixel(hwnd, static_cast<int>(slider.ThumbCentre()), 1 + Th / 2), jog);
    // The same offset inside the mark, 7 across and 4 down, as the one read from the skin file
    // above.
    EXPECT_EQ(testsupport::clientPixel(hwnd, slider.InHandleRect().left + 7, Th + 2 + 4), markIn);
}

TEST_F(Preview, ANarrowPreviewStaysUsable) {
    // MulDiv by a travel of 0 would give -1, a negative offset a value far past the range.
    for (int width : {Tw, Tw / 2, Tw + 1}) {
        // The travel W() - Tw is 0, negative and 1 pixel for the three widths.
        SCOPED_TRACE(width);
        ::MoveWindow(hwnd, 20, 20, width, 30, TRUE);
        clipDialog(6000);
        slider.fnShowTrimHandle(TRUE);
        mouse(hwnd, WM_LBUTTONDOWN, width / 2, rowY());
        mouse(hwnd, WM_MOUSEMOVE, width + 50, rowY());
        mouse(hwnd, WM_MOUSEMOVE, -50, rowY());
        mouse(hwnd, WM_LBUTTONUP, -50, rowY());
        // Positions are unsigned, so one that slipped below 0 would appear as a huge number and
        // fail this check as well.
        EXPECT_LE(slider.fnGetPos(), 6000u);
        // A copy, not a reference, so the press uses the place where the mark was before the drag.
        const RECT out = slider.OutHandleRect();
        mouse(hwnd, WM_LBUTTONDOWN, out.left + 1, markY());
        mouse(hwnd, WM_MOUSEMOVE, width + 80, markY());
        mouse(hwnd, WM_LBUTTONUP, width + 80, markY());
        for (const Note& n : parent.notes)
            EXPECT_LE(n.value, 6000) << toString(parent.notes);
        EXPECT_LE(slider.fnGetMarkIn(), slider.fnGetMarkOut());
        EXPECT_LE(slider.fnGetMarkOut(), 6000u);
        EXPECT_GE(slider.PreviewX(6000), h) << "never left of the travel's start";
    }
}

TEST_F(Preview, ResizingForcesThePanelHeight) {
    clipDialog(1000);
    // At the end of the range, so the thumb has to move with the new width to stay at the right
    // edge.
    slider.fnSetPos(1000);
    ::MoveWindow(hwnd, 20, 20, 360, 80, TRUE);
    RECT rc;
    ::GetClientRect(hwnd, &rc);
    // A height of 80 was asked for; the slider puts its own height in its place and keeps only the
    // new width.
    EXPECT_EQ(rc.bottom, Lh);
    EXPECT_EQ(slider.ThumbRect().right, 360);
}

} // namespace

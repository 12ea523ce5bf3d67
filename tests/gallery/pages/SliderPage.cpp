// The trim slider and the preview slider in their states, each driven the
// way a user drives it: presses and drags arrive as real mouse messages.
#include "CuvPreviewSlider.h"
#include "CuvSlider.h"
#include "Gallery.h"

namespace {

// Fills two sheets with live sliders, one for each state shown. make() creates a slider at the
// next place on a sheet that owns it, the blocks then set its range, marks and position, and
// drag() plays a gesture through posted mouse messages that press() pumps through one at a time.
// The references end with their blocks, but the sliders live until the sheet is destroyed. A block
// that leaves a drag unfinished gives up the mouse capture at its end, so the next slider can be
// pressed. Both pages pump once more before they return to be shot.
constexpr int kWide = 380;

// Queued as the mouse queues them, behind any move the system made up for the capture.
void press(HWND wnd, UINT msg, int x, int y) {
    ::PostMessageA(wnd, msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    // The slider has handled this message before the next one is posted or the caller reads its
    // state.
    gallery::pump();
}

// A slider of the sheet; notifications off (the sheet is no dialog of ours).
template <class T> T& make(gallery::Sheet& sheet, int w, int h, const std::string& caption) {
    RECT rc = sheet.place(w, h, caption);
    T& s = sheet.own<T>();
    s.fnCreate(CWnd::FromHandle(sheet.hwnd()), 100, rc, 0);
    return s;
}

// Presses at `from` and moves the pointer along its row to x.
void drag(HWND wnd, POINT from, int x) {
    // No button-up follows, so the slider stays held, which is the state to be shown. A caller
    // that wants the drag finished posts WM_LBUTTONUP itself.
    press(wnd, WM_LBUTTONDOWN, from.x, from.y);
    press(wnd, WM_MOUSEMOVE, x, from.y);
}

POINT centreOf(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

} // namespace

GALLERY_PAGE(slider, "Trim slider (CuvSlider)") {
    gallery::Sheet& sheet = page.sheet(860);
    const int h = 30;

    sheet.section("Position and selection");
    make<CuvSlider>(sheet, kWide, h, "empty (no range yet)");
    {
        auto& s = make<CuvSlider>(sheet, kWide, h, "whole clip selected, thumb at 40 %");
        s.fnSetRange(6000, FALSE);
        // 2400 of 6000 is the 40 % of the caption.
        s.fnSetPos(2400);
    }
    {
        auto& s = make<CuvSlider>(sheet, kWide, h, "selection 1500 to 4500");
        s.fnSetRange(6000, FALSE);
        s.fnSetMark(1500, 4500);
        s.fnSetPos(3000);
    }
    {
        auto& s = make<CuvSlider>(sheet, kWide, h, "selection without trim handles");
        s.fnSetRange(6000, FALSE);
        s.fnShowTrimHandle(FALSE);
        s.fnSetMark(1500, 4500);
        s.fnSetPos(5200);
    }

    sheet.section("Dragging");
    {
        auto& s = make<CuvSlider>(sheet, kWide, h, "thumb held and dragged to 75 %");
        s.fnSetRange(6000, FALSE);
        s.fnSetMark(1000, 5000);
        POINT c = centreOf(s.ThumbRect());
        // The target is a pixel in the slider's client area, not a value of the range: 380 * 3 / 4
        // = 285.
        drag(s.m_hWnd, c, kWide * 3 / 4);
        ::ReleaseCapture(); // the next sample presses too; the drag stays shown
    }
    {
        auto& s = make<CuvSlider>(sheet, kWide, h, "in-handle held");
        s.fnSetRange(6000, FALSE);
        s.fnSetMark(1500, 4500);
        s.fnSetPos(3000);
        POINT c = centreOf(s.InHandleRect());
        drag(s.m_hWnd, c, c.x - 30);
        ::ReleaseCapture();
    }
    {
        auto& s = make<CuvSlider>(sheet, kWide, h, "out-handle dragged onto the in-handle");
        s.fnSetRange(6000, FALSE);
        s.fnSetMark(2500, 4500);
        s.fnSetPos(600);
        POINT c = centreOf(s.OutHandleRect());
        // Aims well past the in-handle: 2500 of 6000 lies at roughly 158 of the 380 pixels, while
        // the pointer goes on to 20. The picture shows where the out-handle ends up.
        drag(s.m_hWnd, c, 20);
        ::ReleaseCapture();
    }

    sheet.section("Multi-trim, bookmarks, cursor");
    {
        auto& s = make<CuvSlider>(sheet, kWide, h, "three segments, the second selected");
        s.fnSetRange(6000, FALSE);
        s.fnSetMultiTrim(TRUE, FALSE);
        s.fnAddSegment(400, 1400);
        s.fnAddSegment(2200, 3600);
        s.fnAddSegment(4300, 5600);
        // Segments count from 0, so this is 2200 to 3600, and the position 2900 is its middle.
        s.fnSelectSegment(1);
        s.fnSetPos(2900);
    }
    {
        auto& s = make<CuvSlider>(sheet, kWide, h,
                                  "segment editing, pointer over a segment (hover: told to the parent)");
        s.fnSetRange(6000, FALSE);
        s.fnSetMultiTrim(TRUE, TRUE);
        s.fnAddSegment(400, 1400);
        s.fnAddSegment(2200, 3600);
        s.fnAddSegment(4300, 5600);
        s.fnSelectSegment(-1);
        s.fnSetCursorMark(3000);
        s.fnSetPos(3000);
        // the pointer resting over a segment (the parent is told; the slider shows no change)
        press(s.m_hWnd, WM_MOUSEMOVE, kWide / 2, 7);
    }
    {
        auto& s = make<CuvSlider>(sheet, kWide, h, "bookmarks at 10, 35, 60 and 90 %");
        s.fnSetRange(6000, FALSE);
        s.fnSetMark(600, 5400);
        CDWordArray marks;
        // Bookmarks are values of the range, not percentages: 35 % of 6000 is 2100.
        for (DWORD v : {600u, 2100u, 3600u, 5400u})
            marks.Add(v);
        s.fnSetBookmarks(&marks);
        s.fnShowBookmarks(TRUE);
        s.fnSetPos(1200);
    }
    {
        auto& s = make<CuvSlider>(sheet, kWide, h, "disabled (panel only)");
        s.fnSetRange(6000, FALSE);
        s.fnSetMark(1500, 4500);
        s.fnEnable(FALSE);
    }

    sheet.section("Narrow");
    {
        auto& s = make<CuvSlider>(sheet, 120, h, "120 pixels, selection 20 to 80 %");
        s.fnSetRange(100, FALSE);
        s.fnSetMark(20, 80);
        s.fnSetPos(50);
    }
    {
        auto& s = make<CuvSlider>(sheet, 24, h, "narrower than both handles");
        s.fnSetRange(100, FALSE);
        // The position at the very end of the range, on a slider only 24 pixels wide.
        s.fnSetPos(100);
    }

    sheet.section("In a frame taller than the skin (as a template sizes it): the sheet's ground below");
    {
        auto& s = make<CuvSlider>(sheet, kWide, 50, "380 x 50, selection 1500 to 4500");
        s.fnSetRange(6000, FALSE);
        s.fnSetMark(1500, 4500);
        s.fnSetPos(3000);
    }
    gallery::pump(50);
}

GALLERY_PAGE(previewslider, "Preview slider (CuvPreviewSlider)") {
    gallery::Sheet& sheet = page.sheet(860);
    const int h = 28;
    // The common start for most samples of this page: trim handles off, thumb and selection on,
    // enabled. A block then changes only what its caption names. A duration of 0 skips the range
    // and the marks, which gives the slider without a clip.
    auto clip = [&](const std::string& caption, UINT duration) -> CuvPreviewSlider& {
        auto& s = make<CuvPreviewSlider>(sheet, kWide, h, caption);
        s.fnShowTrimHandle(FALSE);
        s.fnShowThumb(TRUE);
        s.fnShowSelection(TRUE);
        s.fnEnable(TRUE);
        if (duration) {
            // The captions read these values as hundredths of a second: 6000 is a clip of 60 s,
            // and the mark at 1200 below is 12.00 s.
            s.fnSetRange(duration, TRUE);
            s.fnSetMark(0, duration);
        }
        return s;
    };

    sheet.section("As the clip dialog shows it (marks set by its buttons)");
    clip("empty (no clip yet)", 0);
    clip("whole clip, at the start", 6000);
    {
        auto& s = clip("marked 12.00 s to 45.00 s, playing at 30.00 s", 6000);
        s.fnSetMarkIn(1200, FALSE);
        s.fnSetMarkOut(4500, FALSE);
        s.fnSetPos(3000);
    }
    {
        auto& s = clip("playhead dragged to the end", 6000);
        s.fnSetMark(600, 5400);
        // Only x is asked of the slider; y is a fixed 8 pixels below the top edge.
        POINT c{static_cast<int>(s.ThumbCentre()), 8};
        // 380 + 40 = 420 lies beyond the right edge. The move arrives all the same, because it is
        // posted straight to the window.
        drag(s.m_hWnd, c, kWide + 40);
        ::ReleaseCapture();
    }

    sheet.section("With its in and out marks");
    {
        auto& s = clip("marks at 20 % and 70 %", 6000);
        s.fnShowTrimHandle(TRUE);
        s.fnSetMark(1200, 4200);
        s.fnSetPos(2000);
    }
    {
        auto& s = clip("marks at both ends", 6000);
        s.fnShowTrimHandle(TRUE);
        // clip() has already set the marks to 0 and 6000, so only the handles and the position are
        // left to set.
        s.fnSetPos(6000);
    }
    {
        auto& s = clip("in-mark dragged onto the out-mark", 6000);
        s.fnShowTrimHandle(TRUE);
        s.fnSetMark(1500, 3000);
        s.fnSetPos(4800);
        POINT c = centreOf(s.InHandleRect());
        // The pointer goes to 360, far beyond the out-mark, which at 3000 of 6000 lies near the
        // middle of the slider.
        drag(s.m_hWnd, c, kWide - 20);
        // This drag is finished, unlike the others, so the picture shows the marks after the
        // button is let go. The button-up stands in place of the ReleaseCapture call.
        press(s.m_hWnd, WM_LBUTTONUP, kWide - 20, c.y);
    }

    sheet.section("Multi-trim, bookmarks, cursor");
    {
        auto& s = clip("three segments, the last selected", 6000);
        s.fnSetMultiTrim(TRUE, TRUE);
        s.fnAddSegment(400, 1400);
        s.fnAddSegment(2200, 3600);
        s.fnAddSegment(4300, 5600);
        // Counted from 0, so 2 is the last of the three, 4300 to 5600, with the position inside
        // it.
        s.fnSelectSegment(2);
        s.fnSetPos(4900);
    }
    {
        auto& s = clip("bookmarks and the cursor mark at 50 %", 6000);
        CDWordArray marks;
        for (DWORD v : {600u, 2100u, 4500u})
            marks.Add(v);
        s.fnSetBookmarks(&marks);
        s.fnShowBookmarks(TRUE);
        s.fnSetCursorMark(3000);
        s.fnSetPos(1500);
    }
    {
        auto& s = clip("disabled", 6000);
        s.fnSetMark(1200, 4200);
        s.fnEnable(FALSE);
    }

    sheet.section("In a frame taller than the skin (as the clip dialog's template sizes it)");
    {
        // Made without clip(), because that lambda places its sliders at the fixed height h = 28
        // and this one has to be 50.
        RECT rc = sheet.place(kWide, 50, "380 x 50, marked 12.00 s to 45.00 s, playing at 30.00 s");
        auto& s = sheet.own<CuvPreviewSlider>();
        s.fnCreate(CWnd::FromHandle(sheet.hwnd()), 100, rc, 0);
        s.fnSetRange(6000, TRUE);
        s.fnSetMark(1200, 4500);
        s.fnSetPos(3000);
    }
    {
        RECT rc = sheet.place(kWide, h, "made 200 wide, then widened to 380");
        auto& s = sheet.own<CuvPreviewSlider>();
        // Takes only the left 200 pixels of the place; the MoveWindow call below fills the rest.
        s.fnCreate(CWnd::FromHandle(sheet.hwnd()), 100, RECT{rc.left, rc.top, rc.left + 200, rc.bottom}, 0);
        s.fnShowTrimHandle(FALSE);
        s.fnSetRange(6000, TRUE);
        s.fnSetMark(0, 6000);
        s.fnSetPos(4500);
        // Lets the slider paint at 200 pixels first. Without this it might be drawn only at its
        // final width, and the sample would not show a slider widened after it was painted.
        gallery::pump();
        ::MoveWindow(s.m_hWnd, rc.left, rc.top, kWide, h, TRUE);
    }
    gallery::pump(50);
}

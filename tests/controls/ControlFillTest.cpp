// Controls in a rectangle larger than their skin, as a dialog sizes one from
// a frame in its template: every pixel the skin does not cover shows the
// parent's background, and nothing left in the shared paint buffer by an
// earlier paint comes through.
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include "CTimeCodeCtrl.h"
#include "CuvPreviewSlider.h"
#include "DrawHelpers.h"
#include "SkinPixels.h"
#include "SliderHarness.h"
#include "WindowShot.h"

using namespace slidertest;

namespace {

constexpr COLORREF kGround = RGB(0x3C, 0x8E, 0x5A);
constexpr COLORREF kStale = RGB(0xFF, 0x00, 0xFF);
constexpr int kWidth = 400, kHeight = 50;

// Leaves the shared paint buffer full of a colour no skin has, as another
// control's paint would leave it.
void dirtySharedBuffer() {
    HDC screen = ::GetDC(nullptr);
    ASSERT_TRUE(ufnPreparePaintBuffer(screen, 800, 600));
    ::ReleaseDC(nullptr, screen);
    HDC dc = ufnBeginPaintBuffer();
    ASSERT_NE(dc, nullptr);
    RECT all{0, 0, 800, 600};
    HBRUSH b = ::CreateSolidBrush(kStale);
    ::FillRect(dc, &all, b);
    ::DeleteObject(b);
    ufnEndPaintBuffer();
}

struct FillCase {
    const char* name;
    bool preview;
    // The lowest row any skin image reaches, from the shipped files.
    int (*skinBottom)();
};

int trimBottom() {
    return skinSize("dEDUUser\\Slider\\SliderPanel_L.png").cy;
}

// The preview skin: thumb on top, the panel half a thumb down, the marks under the thumb.
int previewBottom() {
    const int th = skinSize("dEDUUserEx\\PreviewWndBase\\JogBar.png").cy;
    const int lh = skinSize("dEDUUserEx\\PreviewWndBase\\Slider-L.png").cy;
    return std::max({th + 1, lh + th / 2 - 1, th + 2 + 9});
}

class SliderFill : public testing::TestWithParam<FillCase> {};

TEST_P(SliderFill, ParentBackgroundBelowTheSkinAndNoStalePixels) {
    const FillCase& c = GetParam();
    ParentWindow parent(kWidth + 40, kHeight + 40, kGround);
    dirtySharedBuffer();
    std::unique_ptr<CuvSlider> slider(c.preview ? new CuvPreviewSlider : new CuvSlider);
    ASSERT_TRUE(slider->fnCreate(parent.wnd(), kSliderId, RECT{20, 20, 20 + kWidth, 20 + kHeight}, kNotifyMsg));
    slider->fnSetRange(6000, FALSE);
    slider->fnSetMark(1500, 4500);
    slider->fnSetPos(3000);
    pump();
    HWND wnd = slider->fnGetSafeHwnd();
    RECT rc;
    ::GetClientRect(wnd, &rc);
    ASSERT_EQ(kHeight, rc.bottom) << "created at the frame's height, not resized";
    const int bottom = c.skinBottom();
    ASSERT_GT(bottom, 0);
    ASSERT_LT(bottom, kHeight);

    testsupport::clientPixel(wnd, 0, 0); // one synchronous repaint
    HDC dc = ::GetDC(wnd);
    int notGround = 0, stale = 0;
    POINT first{-1, -1};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const COLORREF p = ::GetPixel(dc, x, y);
            if (p == kStale) ++stale;
            if (y >= bottom && p != kGround && notGround++ == 0) first = POINT{x, y};
        }
    ::ReleaseDC(wnd, dc);
    EXPECT_EQ(0, notGround) << "rows " << bottom << " to " << kHeight - 1
                            << " show the parent; first other pixel at " << first.x << "," << first.y;
    EXPECT_EQ(0, stale) << "pixels left from the shared paint buffer";
}

INSTANTIATE_TEST_SUITE_P(Sliders, SliderFill,
                         testing::Values(FillCase{"Trim", false, trimBottom},
                                         FillCase{"Preview", true, previewBottom}),
                         [](const testing::TestParamInfo<FillCase>& info) { return info.param.name; });

// Made narrow and widened later: the cached ground is composed again, so the
// panel reaches the new end and nothing beyond the old width is left unpainted.
TEST(PreviewSliderFill, AWiderWindowGetsItsPanelComposedAgain) {
    ParentWindow parent(kWidth + 40, kHeight + 40, kGround);
    dirtySharedBuffer();
    CuvPreviewSlider slider;
    ASSERT_TRUE(slider.fnCreate(parent.wnd(), kSliderId, RECT{20, 20, 320, 20 + kHeight}, kNotifyMsg));
    slider.fnSetRange(6000, FALSE);
    HWND wnd = slider.fnGetSafeHwnd();
    testsupport::clientPixel(wnd, 0, 0);
    ::MoveWindow(wnd, 20, 20, kWidth, kHeight, TRUE);
    pump();
    RECT rc;
    ::GetClientRect(wnd, &rc);
    ASSERT_EQ(kWidth, rc.right);
    const int th = skinSize("dEDUUserEx\\PreviewWndBase\\JogBar.png").cy;
    const int lh = skinSize("dEDUUserEx\\PreviewWndBase\\Slider-L.png").cy;
    const int panelRow = th / 2 - 1 + lh / 2;
    testsupport::clientPixel(wnd, 0, 0);
    HDC dc = ::GetDC(wnd);
    int stale = 0;
    for (int y = 0; y < rc.bottom; ++y)
        for (int x = 0; x < kWidth; ++x)
            stale += ::GetPixel(dc, x, y) == kStale ? 1 : 0;
    const COLORREF beyond = ::GetPixel(dc, 350, panelRow);
    ::ReleaseDC(wnd, dc);
    EXPECT_EQ(0, stale);
    EXPECT_NE(kGround, beyond) << "the panel goes on past the old width";
}

// A time-code control placed by a template and not initialised yet (or whose
// skin is missing) covers its rectangle with the parent's ground.
TEST(TimeCodeFill, WithoutItsSkinTheControlShowsTheParent) {
    ParentWindow parent(kWidth + 40, kHeight + 40, kGround);
    CTimeCodeCtrl ctrl;
    ASSERT_TRUE(ctrl.Create(TIMECODE_CLASS_NAME, "0;0", WS_CHILD | WS_VISIBLE, RECT{20, 20, 220, 60},
                            parent.wnd(), 29023));
    testsupport::clientPixel(ctrl.m_hWnd, 0, 0);
    HDC dc = ::GetDC(ctrl.m_hWnd);
    int other = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            other += ::GetPixel(dc, x, y) == kGround ? 0 : 1;
    ::ReleaseDC(ctrl.m_hWnd, dc);
    EXPECT_EQ(0, other);
    ctrl.DestroyWindow();
}

} // namespace

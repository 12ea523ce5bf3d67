// The separator before the frames as a user reads it: ";" (the skin's
// drop-frame glyph) while 29.97 drop-frame counting is on, the panel's own
// colon at every other rate; compared pixel by pixel with the shipped skin
// files, in both sizes and on both backgrounds.
#include <gtest/gtest.h>
#include <string>
#include "../controls/SkinPixels.h"
#include "CTimeCodeDigits.h"
#include "TimeCodeFixture.h"
#include "WindowShot.h"

using namespace timecode;

namespace {

// The drop-frame glyph in the digit strip: 5 x 13 at (82, 15).
constexpr int kGlyphX = 82, kGlyphY = 15;

struct SeparatorCase {
    const char* name;
    BOOL small;
    BOOL primary;
    double rate;
    bool dropFrame;
};

// One skin file opened once for many pixels.
class Skin {
public:
    explicit Skin(const char* file) : m_file(file) {}
    COLORREF at(int x, int y) const {
        Gdiplus::ARGB argb = 0;
        if (!m_file.get() || Gdiplus::DllExports::GdipBitmapGetPixel(m_file.get(), x, y, &argb) != Gdiplus::Ok)
            return CLR_INVALID;
        return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    }

private:
    skinpixels_detail::SkinFile m_file;
};

// The skin files' pixels for the gap before the frames; what the window shows there.
struct Gap {
    std::string shown, background, glyph;
};

// With `repaint` the whole window is painted anew first; without, only what
// the control itself invalidated.
Gap readGap(HWND wnd, const SeparatorCase& c, bool repaint = true) {
    CTimeCodeDigits r;
    r.m_bSmall = c.small;
    const TimeCodeCell cell = r.fnGetFramesSeparatorCell();
    const int ox = c.small ? 0 : 3, oy = c.small ? 1 : 4;
    const char* tag = c.small ? "dEDUUser\\TimecodeCtrl\\TimeTag2.png" : "dEDUUser\\TimecodeCtrl\\TimeTag0.png";
    const int altY = c.small ? 20 : 36;
    if (repaint)
        testsupport::clientPixel(wnd, 0, 0);
    else
        ::UpdateWindow(wnd);
    const Skin tagFile(tag), digits("dEDUUser\\TimecodeCtrl\\Digits.png");
    HDC dc = ::GetDC(wnd);
    Gap g;
    for (int y = 0; y < cell.cy; ++y) {
        for (int x = 0; x < cell.cx; ++x) {
            const int cx = cell.x + ox + x, cy = cell.y + oy + y;
            const COLORREF shown = ::GetPixel(dc, cx, cy);
            const COLORREF back = tagFile.at(cx, cy + (c.primary ? 0 : altY));
            const COLORREF glyph = digits.at(kGlyphX + x, kGlyphY + y);
            g.shown += shown == glyph ? (shown == back ? '=' : 'g') : (shown == back ? 'b' : '?');
            g.background += 'b';
            g.glyph += glyph == back ? '=' : 'g';
        }
        g.shown += '/';
        g.background += '/';
        g.glyph += '/';
    }
    ::ReleaseDC(wnd, dc);
    return g;
}

// '=' where glyph and background agree; the expected picture of each row.
std::string expected(const Gap& g, bool dropFrame) {
    std::string want;
    for (size_t i = 0; i < g.glyph.size(); ++i)
        want += g.glyph[i] == '=' ? '=' : g.glyph[i] == '/' ? '/' : (dropFrame ? 'g' : 'b');
    return want;
}

class FramesSeparator : public testing::TestWithParam<SeparatorCase> {};

TEST_P(FramesSeparator, ShowsTheCounting) {
    const SeparatorCase& c = GetParam();
    Control t(TRUE, c.small, false);
    ASSERT_TRUE(t.ctrl.fnInitialize(c.primary, TRUE, c.small));
    t.ctrl.fnSetTime(1800, c.rate, TRUE);
    const Gap g = readGap(t.hwnd(), c);
    ASSERT_NE(std::string::npos, g.glyph.find('g')) << "the glyph differs from the colon somewhere";
    EXPECT_EQ(expected(g, c.dropFrame), g.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, FramesSeparator,
    testing::Values(SeparatorCase{"DropFrame", FALSE, TRUE, 29.97, true},
                    SeparatorCase{"DropFrameSmall", TRUE, TRUE, 29.97, true},
                    SeparatorCase{"DropFrameOnWhite", FALSE, FALSE, 29.97, true},
                    SeparatorCase{"Hundredths", FALSE, TRUE, 100.0, false},
                    SeparatorCase{"ThirtyNonDrop", FALSE, TRUE, 30.0, false},
                    SeparatorCase{"TwentyFiveSmall", TRUE, TRUE, 25.0, false}),
    [](const testing::TestParamInfo<SeparatorCase>& info) { return info.param.name; });

// Switching the counting on a shown control repaints the separator at once,
// and back.
TEST(FramesSeparator, FollowsARateChange) {
    Control t;
    const SeparatorCase drop{"", FALSE, TRUE, 29.97, true}, plain{"", FALSE, TRUE, 100.0, false};
    t.ctrl.fnSetTime(1800, 100.0, TRUE);
    testsupport::clientPixel(t.hwnd(), 0, 0);
    t.ctrl.fnSetTime(1800, 29.97, TRUE);
    Gap g = readGap(t.hwnd(), drop, false);
    EXPECT_EQ(expected(g, true), g.shown);
    t.ctrl.fnSetTime(1800, 100.0, TRUE);
    g = readGap(t.hwnd(), plain, false);
    EXPECT_EQ(expected(g, false), g.shown);
}

} // namespace

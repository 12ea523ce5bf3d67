// The drawing helpers' module-wide state and painting routines, on real GDI
// and real windows under Wine.
#include <gtest/gtest.h>
#include <string>
#include "DrawHelpers.h"
#include "ImageFixture.h"
#include "IuImage.h"

using fixture::Canvas;

namespace {
// Measures the shared paint buffer through the bitmap selected into its DC. The end call pairs the
// begin call, so the caller can prepare the buffer again straight away.
SIZE bufferSize() {
    HDC dc = ufnBeginPaintBuffer();
    SIZE s = {};
    ufnGetBitmapSize(static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP)), &s);
    ufnEndPaintBuffer();
    return s;
}

// A top-level window whose background is red left of x = 50 in its own
// client coordinates and green from there on, with one child at (40, 10).
class Backdrop {
public:
    Backdrop() {
        // The window class is registered once per process, by the static's initialiser. A second
        // registration under the same name would fail, and later backdrops simply reuse the class.
        static ATOM atom = [] {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = proc;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.lpszClassName = "MvxTestBackdrop";
            return RegisterClassA(&wc);
        }();
        static_cast<void>(atom);
        parent = CreateWindowExA(0, "MvxTestBackdrop", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
        // The child covers parent x 40 to 59, so the colour border at 50 falls in its middle, at
        // child x = 10. A background copied without the child's offset would show red there
        // instead of green.
        child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 40, 10, 20, 20, parent, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    }
    // Destroying the parent destroys the child with it.
    ~Backdrop() { DestroyWindow(parent); }
    HWND parent, child;

private:
    static LRESULT CALLBACK proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg != WM_ERASEBKGND) return DefWindowProcA(wnd, msg, wp, lp);
        // The erase message carries the DC to paint in wParam, so the two colours land in whatever
        // DC the sender passes, a memory DC as well as the window's own.
        HDC dc = reinterpret_cast<HDC>(wp);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), green = CreateSolidBrush(RGB(0, 255, 0));
        RECT left = {0, 0, 50, 100}, right = {50, 0, 200, 100};
        FillRect(dc, &left, red);
        FillRect(dc, &right, green);
        DeleteObject(red);
        DeleteObject(green);
        return 1;
    }
};

TEST(SharedFont, NestedHoldersShareOneFontDeletedWhenTheOuterEnds) {
    HFONT font = nullptr;
    {
        CuSharedFont outer;
        font = outer.GetFont();
        ASSERT_NE(font, nullptr);
        {
            CuSharedFont inner;
            EXPECT_EQ(inner.GetFont(), font);
        }
        // The inner holder has ended by now, and the handle must still be a live font.
        // GetObjectType gives 0 for a deleted handle, which is what the check after the outer
        // scope looks for.
        EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
        LOGFONTA lf = {};
        GetObjectA(font, sizeof lf, &lf);
        EXPECT_STREQ(lf.lfFaceName, "Tahoma");
        // A negative height asks for the character height, not the cell height.
        EXPECT_EQ(lf.lfHeight, -11);
        EXPECT_EQ(lf.lfWeight, FW_NORMAL);
        EXPECT_EQ(lf.lfPitchAndFamily, 0x22);
    }
    EXPECT_EQ(GetObjectType(font), 0u);
    EXPECT_FALSE(ufnReleaseSharedFont()); // unbalanced: nothing to delete, and no harm
    // A holder made after the last one ended has to get a font again, and the extra release just
    // above must not have upset the count.
    CuSharedFont again;
    EXPECT_NE(again.GetFont(), nullptr);
}

TEST(DisabledColours, ComeFromTheResourceModule) {
    // Both start at -1, so a colour that is not written fails the test.
    int text = -1, shadow = -1;
    ufnGetDisabledTextColors(&text, &shadow);
    // Read as a COLORREF, whose low byte is red, this is red 0x9C, green 0xA3, blue 0xAA.
    EXPECT_EQ(text, 0xaaa39c);
    EXPECT_EQ(shadow, 0xffffff);
}

// One request and the buffer size expected after it. The cases run in order on the one shared
// buffer, so each result depends on the case before: 1000x100 after 801x600 is too wide, and the
// new buffer is only 100 high.
struct BufferCase {
    int cx, cy;
    int wantCx, wantCy;
};

TEST(PaintBuffer, GrowsToExactlyTheRequestWhenTooSmall) {
    const BufferCase cases[] = {
        {800, 600, 800, 600},   // start-up's buffer is kept
        {10, 10, 800, 600},     // smaller requests keep it
        {801, 600, 801, 600},   // one pixel more replaces it
        {1000, 100, 1000, 100}, // the request, not the larger of old and new
        {1000, 100, 1000, 100},
    };
    // Sets the start-up size first, as an earlier test may have left the shared buffer larger.
    ASSERT_TRUE(ufnInitPaintBuffer());
    HDC screen = GetDC(nullptr);
    for (const BufferCase& c : cases) {
        EXPECT_TRUE(ufnPreparePaintBuffer(screen, c.cx, c.cy));
        SIZE s = bufferSize();
        EXPECT_EQ(s.cx, c.wantCx) << c.cx << "x" << c.cy;
        EXPECT_EQ(s.cy, c.wantCy) << c.cx << "x" << c.cy;
    }
    ReleaseDC(nullptr, screen);
    // Goes back from 1000x100 to the start-up size, so later tests don't inherit the last case.
    ASSERT_TRUE(ufnInitPaintBuffer());
    EXPECT_EQ(bufferSize().cx, 800);
}

TEST(PaintBuffer, BlitCopiesOnlyBetweenBeginAndEnd) {
    ASSERT_TRUE(ufnInitPaintBuffer());
    HDC dc = ufnBeginPaintBuffer();
    ASSERT_NE(dc, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT rc = {0, 0, 10, 10};
    FillRect(dc, &rc, red);
    DeleteObject(red);
    Canvas target(20, 20, RGB(0, 0, 255));
    // The red 10x10 square goes to (5, 5), so (5, 5) is the first red pixel and (4, 4) keeps the
    // canvas's blue.
    ufnBlitPaintBuffer(target.dc(), 5, 5, 10, 10);
    EXPECT_EQ(target.at(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(target.at(4, 4), RGB(0, 0, 255));
    ufnEndPaintBuffer();
    // Blue again, so that a copy made after the end call would show as red.
    target.fill(RGB(0, 0, 255));
    ufnBlitPaintBuffer(target.dc(), 5, 5, 10, 10);
    EXPECT_EQ(target.at(5, 5), RGB(0, 0, 255));
}

TEST(BitmapSize, NullBitmapGivesZeroAndFalse) {
    // Starts from 7 so the zeros below prove that the size was written, not left alone.
    SIZE s = {7, 7};
    EXPECT_FALSE(ufnGetBitmapSize(nullptr, &s));
    EXPECT_EQ(s.cx, 0);
    EXPECT_EQ(s.cy, 0);
}

TEST(ShadowText, NoOffsetDrawsOnceInTheTextColour) {
    // The third case shows that an offset on one axis is enough to bring out the shadow.
    struct {
        int dx, dy;
        bool shadow;
    } cases[] = {{0, 0, false}, {1, 1, true}, {2, 0, true}};
    for (auto& c : cases) {
        Canvas canvas(60, 30, RGB(255, 255, 255));
        SetBkMode(canvas.dc(), TRANSPARENT);
        // A colour used for neither text nor shadow; finding it again after the call shows that
        // the DC's text colour was put back.
        SetTextColor(canvas.dc(), RGB(1, 2, 3));
        RECT rc = {2, 2, 60, 30};
        ufnDrawShadowText(canvas.dc(), &rc, "WWW", -1, RGB(255, 0, 0), RGB(0, 0, 255), DT_SINGLELINE, &c.dx,
                          &c.dy);
        int text = 0, shadow = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x) {
                COLORREF p = canvas.at(x, y);
                // Only exact matches count, so blended edge pixels are left out. The number of
                // matches depends on the font, hence the checks only ask whether there are some.
                text += p == RGB(255, 0, 0);
                shadow += p == RGB(0, 0, 255);
            }
        EXPECT_GT(text, 0) << c.dx << "," << c.dy;
        EXPECT_EQ(shadow > 0, c.shadow) << c.dx << "," << c.dy;
        EXPECT_EQ(GetTextColor(canvas.dc()), RGB(1, 2, 3));
    }
}

TEST(ParentBackground, LandsInTheChildsDcAtTheChildsPlace) {
    Backdrop w;
    // Blue is a colour the backdrop never paints, so a pixel that was not reached can't pass for
    // background.
    Canvas canvas(20, 20, RGB(0, 0, 255));
    EXPECT_TRUE(ufnPaintParentBackground(w.parent, w.child, canvas.dc()));
    // the child spans parent x 40..60: red up to 50, green beyond
    EXPECT_EQ(canvas.at(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.at(9, 19), RGB(255, 0, 0));
    EXPECT_EQ(canvas.at(10, 0), RGB(0, 255, 0));
    // The origin has to be back at 0, or later drawing in this DC would land shifted.
    POINT org = {};
    GetViewportOrgEx(canvas.dc(), &org);
    EXPECT_EQ(org.x, 0);
}

TEST(ParentBackground, EraseToBitmapWithAnEmptyRectangleRendersTheWholeClientArea) {
    Backdrop w;
    Canvas canvas(200, 100, RGB(0, 0, 255));
    HBITMAP bmp = CreateCompatibleBitmap(canvas.dc(), 200, 100);
    RECT empty = {0, 0, 0, 0};
    EXPECT_TRUE(ufnEraseWindowToBitmap(bmp, w.parent, &empty));
    // The bitmap takes the place of the canvas's own, so at() reads from it. The canvas's bitmap
    // must go back before the delete, because GDI does not delete a bitmap that is selected into a
    // DC.
    HGDIOBJ old = SelectObject(canvas.dc(), bmp);
    EXPECT_EQ(canvas.at(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.at(199, 99), RGB(0, 255, 0));
    SelectObject(canvas.dc(), old);
    DeleteObject(bmp);
    EXPECT_FALSE(ufnEraseWindowToBitmap(nullptr, nullptr, nullptr));
}

TEST(ParentBackground, CaptureGivesABitmapOfTheChildsSize) {
    Backdrop w;
    IuImage* keepGdiplus = ufnCreateImage();
    HBITMAP bmp = ufnCaptureParentBackground(w.parent, w.child);
    ASSERT_NE(bmp, nullptr);
    SIZE s = {};
    ufnGetBitmapSize(bmp, &s);
    EXPECT_EQ(s.cx, 20);
    EXPECT_EQ(s.cy, 20);
    Canvas canvas(20, 20, RGB(0, 0, 255));
    // The captured bitmap needs a DC of its own to be copied from; the copy then lets at() read
    // it.
    HDC mem = CreateCompatibleDC(canvas.dc());
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(canvas.dc(), 0, 0, 20, 20, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    EXPECT_EQ(canvas.at(0, 0), RGB(255, 0, 0));
    // Child x 15 is parent x 55, past the border at 50.
    EXPECT_EQ(canvas.at(15, 0), RGB(0, 255, 0));
    DeleteObject(bmp);
    keepGdiplus->fnRelease();
    EXPECT_EQ(ufnCaptureWindowBackground(nullptr, nullptr), nullptr);
}

TEST(ImageFolder, IsTheModuleImageFolder) {
    std::string folder = ufnGetImageFolder();
    // Must hold before the next line: with a shorter string, size() - 7 would wrap round and
    // substr would throw.
    ASSERT_GE(folder.size(), 7u);
    EXPECT_EQ(folder.substr(folder.size() - 7), "bitmap\\");
}
} // namespace

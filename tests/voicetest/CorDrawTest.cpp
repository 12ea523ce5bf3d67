// The suite's drawing tool with the named bitmaps of MelvoxRC.dll.
#include "cordraw.h"
#include "CString.h"
#include "MelvoxRC.h"
#include "afxhandles.h"
#include <gtest/gtest.h>

namespace {
// The tests reach the drawing tool through here, so the resource module is referenced before any
// bitmap is looked up; the returned handle itself is not needed.
ICorDrawingTool* tool() {
    ulfnGetMELVOXRCInst(); // the resource module is loaded with this process
    return corGetDrawingTool("default");
}

TEST(CorDraw, OnlyTheDefaultTool) {
    EXPECT_NE(nullptr, corGetDrawingTool("default"));
    // The name is compared without regard to case and gives the same object each time, so callers
    // share one tool.
    EXPECT_EQ(corGetDrawingTool("default"), corGetDrawingTool("DEFAULT"));
    EXPECT_EQ(nullptr, corGetDrawingTool("fancy"));
    EXPECT_EQ(nullptr, corGetDrawingTool(nullptr));
}

TEST(CorDraw, NamedBitmapsAndTheirSizes) {
    struct Case {
        const char* type;
        const char* name;
        bool found;
    };
    // Type and name must both match, in either case. A type with a path in it finds nothing, even
    // though it ends in a valid one.
    for (Case c : {Case{"MELVOX", "MELVOX_SLIDERBAR_N", true}, Case{"melvox", "melvox_sliderbar_n", true},
                   Case{"MELVOX", "MELVOX_MULTITRIM_CUR", true}, Case{"MELVOX", "NO_SUCH_BITMAP", false},
                   Case{"NOSUCHPRODUCT", "MELVOX_SLIDERBAR_N", false},
                   Case{"..\\MELVOX", "MELVOX_SLIDERBAR_N", false}, Case{"MELVOX", "", false}}) {
        ICorBitmap* bitmap = tool()->GetBitmap(CString(c.type), CString(c.name));
        EXPECT_EQ(c.found, bitmap != nullptr) << c.type << " " << c.name;
    }
    // The same pointer comes back for the same bitmap, so a rectangle set on it by one user is
    // seen by all others.
    ICorBitmap* thumb = tool()->GetBitmap(CString("MELVOX"), CString("MELVOX_SLIDERBAR_N"));
    ASSERT_NE(nullptr, thumb);
    EXPECT_EQ(thumb, tool()->GetBitmap(CString("Melvox"), CString("MELVOX_SLIDERBAR_N"))) << "read once";
    EXPECT_EQ(10, thumb->GetSize().cx);
    EXPECT_EQ(24, thumb->GetSize().cy);
}

TEST(CorDraw, DrawsOffScreenAndCopiesInOneBlock) {
    afx::unique_hdc screen(CreateCompatibleDC(nullptr));
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 60;
    // A negative height makes the bitmap top-down, with row 0 first in memory.
    bi.bmiHeader.biHeight = -40;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    // A 32-bit bitmap of the test's own, so the colours read back do not depend on the display's
    // depth.
    afx::unique_hbitmap target(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    // Declared after the DC and the bitmap, so it is destroyed before them, while both still
    // exist.
    afx::select_object_guard selected(screen.get(), target.get());
    RECT all = {0, 0, 60, 40};
    // Magenta marks the pixels that nothing has drawn on.
    afx::unique_hbrush magenta(CreateSolidBrush(RGB(255, 0, 255)));
    FillRect(screen.get(), &all, magenta.get());

    ICorBitmap* left = tool()->GetBitmap(CString("MELVOX"), CString("MELVOX_SLIDERBAR_L"));
    ICorBitmap* thumb = tool()->GetBitmap(CString("MELVOX"), CString("MELVOX_SLIDERBAR_N"));
    ASSERT_TRUE(left && thumb);
    RECT area = {10, 0, 50, 38};
    CORDRAWCTX* ctx = tool()->BeginDraw(screen.get(), area);
    ASSERT_NE(nullptr, ctx);
    left->SetRect(RECT{10, 0, 50, 38}); // stretched over the whole area
    EXPECT_TRUE(tool()->Draw(ctx, left));
    // The thumb's own size, 10 by 24, so it is drawn unscaled, and after the panel so that it lies
    // on top.
    thumb->SetRect(RECT{20, 7, 30, 31});
    EXPECT_TRUE(tool()->Draw(ctx, thumb));
    // The point (25, 19) lies inside both bitmaps, so any early drawing would have changed it.
    EXPECT_EQ(RGB(255, 0, 255), GetPixel(screen.get(), 25, 19)) << "nothing reaches the DC before the end";
    EXPECT_TRUE(tool()->EndDraw(ctx, TRUE));

    EXPECT_EQ(RGB(255, 0, 255), GetPixel(screen.get(), 5, 19)) << "outside the drawing";
    // Right of the thumb, which ends at x = 30, but still inside the area, which ends at 50.
    const COLORREF panel = GetPixel(screen.get(), 45, 2);
    EXPECT_LT(GetRValue(panel) + GetGValue(panel) + GetBValue(panel), 200) << "the dark panel";
    const COLORREF face = GetPixel(screen.get(), 25, 10);
    EXPECT_GT(GetRValue(face) + GetGValue(face) + GetBValue(face), 500) << "the light thumb over it";
    // The thumb's rounded corner is blended over the panel, not over magenta.
    const COLORREF corner = GetPixel(screen.get(), 20, 7);
    // Magenta has red at its full 255; the dark panel showing through the corner pulls it down.
    EXPECT_LT(GetRValue(corner), 250);

    EXPECT_EQ(nullptr, tool()->BeginDraw(nullptr, area));
    // Left equals right, so the area is empty and no context is made.
    EXPECT_EQ(nullptr, tool()->BeginDraw(screen.get(), RECT{5, 5, 5, 20}));
    EXPECT_FALSE(tool()->Draw(nullptr, thumb));
    EXPECT_FALSE(tool()->EndDraw(nullptr, TRUE));
    ctx = tool()->BeginDraw(screen.get(), RECT{0, 0, 10, 10});
    EXPECT_FALSE(tool()->Draw(ctx, nullptr));
    // The context is ended even though nothing was drawn in it; FALSE drops the drawing instead of
    // copying it.
    EXPECT_TRUE(tool()->EndDraw(ctx, FALSE));
    // (5, 5) is inside the area just ended, so a copy would have changed it.
    EXPECT_EQ(RGB(255, 0, 255), GetPixel(screen.get(), 5, 5)) << "ended without copying";
}
} // namespace

/*
 * Checks that the handle wrappers close, release or restore what they hold, by asking Windows
 * about the raw handle afterwards. Raw values are therefore copied out before a wrapper is reset.
 */
#include <afxhandles.h>
#include <gtest/gtest.h>

namespace {

TEST(Handles, OwnAndHandOver) {
    afx::unique_event ev(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(ev);
    HANDLE raw = ev.get();
    afx::unique_event other(std::move(ev));
    EXPECT_FALSE(ev);
    EXPECT_EQ(raw, other.get());
    other.reset();
    DWORD flags;
    EXPECT_FALSE(GetHandleInformation(raw, &flags)); // closed
    // File handles mark "none" with INVALID_HANDLE_VALUE, as CreateFile does, so the bool test
    // must compare with that and not with null.
    afx::unique_hfile none;
    EXPECT_EQ(INVALID_HANDLE_VALUE, none.get());
    EXPECT_FALSE(none);
}

TEST(Handles, SelectGuardPutsBackTheOldObject) {
    afx::unique_hdc dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    afx::unique_hbitmap bmp(CreateCompatibleBitmap(dc.get(), 4, 4));
    HGDIOBJ original = GetCurrentObject(dc.get(), OBJ_BITMAP);
    {
        // The inner scope ends the selection before bmp is destroyed; GDI does not delete a bitmap
        // still selected into a DC.
        afx::select_object_guard sel(dc.get(), bmp.get());
        EXPECT_EQ(bmp.get(), GetCurrentObject(dc.get(), OBJ_BITMAP));
        EXPECT_EQ(original, sel.previous());
    }
    EXPECT_EQ(original, GetCurrentObject(dc.get(), OBJ_BITMAP));
}

TEST(Handles, WindowDcIsReleased) {
    HWND wnd = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(wnd);
    auto dc = afx::unique_hdc_window::get(wnd);
    ASSERT_TRUE(dc);
    HDC raw = dc.get();
    dc.reset();
    EXPECT_FALSE(dc);
    // The window's DC was given back: a second release finds nothing to release.
    EXPECT_EQ(0, ReleaseDC(wnd, raw));
    HDC again = GetDC(wnd);
    EXPECT_EQ(1, ReleaseDC(wnd, again)); // what a DC still out answers
    DestroyWindow(wnd);
}

} // namespace

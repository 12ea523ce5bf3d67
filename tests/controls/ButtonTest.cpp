// The image button in a real dialog under Wine, driven by real mouse and
// keyboard messages and read back pixel by pixel.
#include <gtest/gtest.h>
#include <string>
#include "../classlib/DialogTemplate.h"
#include "CuButtonEx.h"
#include "DrawHelpers.h"
#include "ImageFixture.h"
#include "ModalDriver.h"
#include "WindowShot.h"
#include "afxwin.h"

using testsupport::clientPixel;

namespace {
// The strip fixture: cell s of 12 x 12 in one flat colour per state.
const COLORREF kCell[4] = {RGB(200, 40, 40), RGB(40, 200, 40), RGB(40, 40, 200), RGB(220, 200, 30)};
const COLORREF kNormalText = RGB(0x28, 0x2f, 0x3a); // string 29032, first value
const COLORREF kHoverText = RGB(0x1e, 0x5a, 0xa0);  // its fourth
const COLORREF kDisabledText = RGB(0x9c, 0xa3, 0xaa);
constexpr int kCellSize = 12;

enum { ID_ICON = 101, ID_TEXT = 102, ID_CHECK = 103, ID_ICONTEXT = 104 };

// A dialog that counts the clicks its buttons report.
class HostDialog : public CDialog {
public:
    int clicks[8] = {};
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) >= ID_ICON && LOWORD(wParam) <= ID_ICONTEXT)
            ++clicks[LOWORD(wParam) - ID_ICON];
        return CDialog::OnCommand(wParam, lParam);
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        if (onInit) onInit(this);
        return TRUE;
    }
    std::function<void(HostDialog*)> onInit;
};

DialogTemplate hostTemplate() {
    DialogTemplate t("Buttons", 220, 80);
    t.item(0x80, "", ID_ICON, BS_PUSHBUTTON | WS_TABSTOP, 10, 10, 20, 16);
    t.item(0x80, "Apply", ID_TEXT, BS_PUSHBUTTON | BS_CENTER | WS_TABSTOP, 40, 10, 70, 16);
    t.item(0x80, "", ID_CHECK, BS_PUSHBUTTON | WS_TABSTOP, 120, 10, 20, 16);
    t.item(0x80, "Play", ID_ICONTEXT, BS_PUSHBUTTON | WS_TABSTOP, 150, 10, 60, 16);
    return t;
}

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        strip = folder.file("strip.png");
        ASSERT_TRUE(fixture::writePng(strip, kCellSize, 4 * kCellSize, false, [](int, int y) -> DWORD {
            COLORREF c = kCell[y / kCellSize];
            return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }));
        ASSERT_TRUE(dialog.CreateIndirect(tmpl.get()));
        for (auto& [b, id] : {std::pair<CuButtonEx*, int>{&icon, ID_ICON},
                              {&text, ID_TEXT},
                              {&check, ID_CHECK},
                              {&iconText, ID_ICONTEXT}})
            ASSERT_TRUE(b->SubclassDlgItem(id, &dialog));
        ASSERT_TRUE(icon.fnInitButton(FALSE));
        ASSERT_TRUE(text.fnInitButton(FALSE));
        ASSERT_TRUE(check.fnInitButton(TRUE));
        ASSERT_TRUE(iconText.fnInitButton(FALSE));
        for (CuButtonEx* b : {&icon, &check, &iconText})
            ASSERT_TRUE(b->fnSetImage(strip.c_str(), nullptr, 0, 0, kCellSize, kCellSize, FALSE, FALSE));
        // Above every other window of the desktop, away from where other
        // test processes put theirs: the mouse must find this dialog.
        dialog.SetWindowPos(&CWnd::wndTopMost, 520, 330, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    }
    void TearDown() override { dialog.DestroyWindow(); }

    // A pixel of the cell an image button without text shows.
    COLORREF cellPixel(CuButtonEx& b) {
        RECT rc;
        b.GetClientRect(&rc);
        return clientPixel(b, kCellSize / 2, rc.bottom / 2);
    }
    static LPARAM centre(CuButtonEx& b) {
        RECT rc;
        b.GetClientRect(&rc);
        return MAKELPARAM(rc.right / 2, rc.bottom / 2);
    }
    // The mouse comes to rest over the button: Wine's own hover tracking,
    // started by the button's _TrackMouseEvent, reports it.
    static void hover(CuButtonEx& b) {
        RECT rc;
        b.GetWindowRect(&rc);
        SetCursorPos((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        b.SendMessage(WM_MOUSEMOVE, 0, centre(b));
        pumpFor(150);
    }
    static void leave(CuButtonEx& b) {
        SetCursorPos(1000, 760);
        b.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(0, 0));
        pumpFor(150);
    }
    static void pumpFor(DWORD ms) {
        const DWORD end = GetTickCount() + ms;
        while (static_cast<int>(GetTickCount() - end) < 0) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            Sleep(5);
        }
    }

    fixture::Folder folder;
    std::string strip;
    DialogTemplate tmpl = hostTemplate();
    HostDialog dialog;
    CuButtonEx icon, text, check, iconText;
};

TEST_F(ButtonTest, StateIndexFollowsPressHoverAndEnable) {
    EXPECT_EQ(cellPixel(icon), kCell[0]);
    hover(icon);
    EXPECT_EQ(icon.fnGetStateIndex(), CuButtonEx::STATE_HOVER);
    EXPECT_EQ(cellPixel(icon), kCell[3]);
    icon.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, centre(icon));
    EXPECT_EQ(cellPixel(icon), kCell[1]) << "pressed wins over hover";
    icon.SendMessage(WM_LBUTTONUP, 0, centre(icon));
    EXPECT_EQ(cellPixel(icon), kCell[3]);
    leave(icon);
    EXPECT_EQ(cellPixel(icon), kCell[0]);
    icon.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, centre(icon));
    icon.EnableWindow(FALSE);
    EXPECT_EQ(cellPixel(icon), kCell[2]) << "disabled wins over pressed";
    icon.EnableWindow(TRUE);
    EXPECT_EQ(dialog.clicks[0], 1) << "the one press released over it";
}

TEST_F(ButtonTest, CheckedCheckBoxShowsThePressedCellWhateverTheMouseDoes) {
    check.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, centre(check));
    check.SendMessage(WM_LBUTTONUP, 0, centre(check));
    EXPECT_EQ(check.GetCheck(), BST_CHECKED) << "an auto check box checks itself";
    EXPECT_EQ(dialog.clicks[2], 1);
    EXPECT_EQ(cellPixel(check), kCell[1]);
    hover(check);
    EXPECT_EQ(cellPixel(check), kCell[1]);
    // While checked, leave and hover do not repaint: what is on the screen stays.
    leave(check);
    HDC dc = check.GetDC();
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    RECT rc;
    check.GetClientRect(&rc);
    FillRect(dc, &rc, magenta);
    DeleteObject(magenta);
    hover(check);
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 0, 255));
    check.ReleaseDC(dc);
    check.SetCheck(BST_UNCHECKED);
    EXPECT_EQ(check.fnGetStateIndex(), CuButtonEx::STATE_HOVER);
    EXPECT_EQ(cellPixel(check), kCell[3]);
}

TEST_F(ButtonTest, DoubleClickClicksOnce) {
    const LPARAM at = centre(icon);
    icon.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    icon.SendMessage(WM_LBUTTONUP, 0, at);
    icon.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    icon.SendMessage(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(dialog.clicks[0], 1);
    // Released outside the button: no click.
    icon.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    icon.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(500, 500));
    EXPECT_EQ(dialog.clicks[0], 1);
}

// Every pixel of the client area in one colour, with the offset of the
// first one and whether a pixel of `other` sits one right and down of one.
struct Scan {
    int count = 0, minX = 1 << 30;
    bool shadowed = false;
};
Scan scan(HWND wnd, COLORREF c, COLORREF other) {
    RECT rc;
    GetClientRect(wnd, &rc);
    clientPixel(wnd, 0, 0);
    HDC dc = GetDC(wnd);
    Scan s;
    for (int y = 0; y < rc.bottom; ++y)
        for (int x = 0; x < rc.right; ++x)
            if (GetPixel(dc, x, y) == c) {
                ++s.count;
                s.minX = std::min(s.minX, x);
                s.shadowed |= GetPixel(dc, x + 1, y + 1) == other;
            }
    ReleaseDC(wnd, dc);
    return s;
}

TEST_F(ButtonTest, TextColoursFollowTheState) {
    Scan normal = scan(text, kNormalText, RGB(255, 255, 255));
    EXPECT_GT(normal.count, 5);
    EXPECT_FALSE(normal.shadowed);
    hover(text);
    Scan hovered = scan(text, kHoverText, RGB(255, 255, 255));
    EXPECT_GT(hovered.count, 5);
    EXPECT_TRUE(hovered.shadowed);
    text.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, centre(text));
    Scan pressed = scan(text, RGB(0, 0, 0), RGB(0, 0, 0)); // the DC's own colour, moved by one
    EXPECT_GT(pressed.count, 5);
    text.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(500, 500));
    text.EnableWindow(FALSE);
    Scan disabled = scan(text, kDisabledText, RGB(255, 255, 255));
    EXPECT_GT(disabled.count, 5);
    EXPECT_TRUE(disabled.shadowed) << "shadow one pixel right and down";
    EXPECT_EQ(scan(text, kNormalText, 0).count, 0);
}

TEST_F(ButtonTest, TextButtonGetsTheDefaultSkinInNinePartsOverTheDialog) {
    RECT rc;
    text.GetClientRect(&rc);
    ASSERT_GT(rc.right, 3 * 24);
    const COLORREF dialogFace = clientPixel(dialog, 2, 2);
    // the rounded corner is transparent: the dialog shows through
    EXPECT_EQ(clientPixel(text, 0, 0), dialogFace);
    // the flat middle band of the normal cell, tiled far beyond its 8 pixels
    const COLORREF face = RGB(0xF3, 0xF5, 0xF8);
    EXPECT_EQ(clientPixel(text, rc.right - 4, rc.bottom / 2), face);
    EXPECT_EQ(clientPixel(text, 12, rc.bottom / 2), face);
    // the border runs along the whole bottom edge
    EXPECT_EQ(clientPixel(text, rc.right / 3, rc.bottom - 1),
              clientPixel(text, 2 * rc.right / 3, rc.bottom - 1));
    EXPECT_NE(clientPixel(text, rc.right / 3, rc.bottom - 1), face);
}

TEST_F(ButtonTest, IconWithTextSitsAtTheLeftEdgeCentredTheTextThreePixelsRight) {
    RECT rc;
    iconText.GetClientRect(&rc);
    const int top = (rc.bottom - kCellSize) / 2;
    EXPECT_EQ(clientPixel(iconText, 0, top), kCell[0]);
    EXPECT_EQ(clientPixel(iconText, kCellSize - 1, top + kCellSize - 1), kCell[0]);
    EXPECT_NE(clientPixel(iconText, kCellSize, top), kCell[0]);
    ASSERT_GT(top, 0);
    EXPECT_NE(clientPixel(iconText, 0, top - 1), kCell[0]);
    Scan textPixels = scan(iconText, kNormalText, 0);
    ASSERT_GT(textPixels.count, 5);
    EXPECT_GE(textPixels.minX, kCellSize + 3);
    EXPECT_LE(textPixels.minX, kCellSize + 3 + 2) << "left text, a glyph's side bearing at most";
}

TEST_F(ButtonTest, ReflectedCtlColorClipsAwayWhatTheSystemPaints) {
    HDC dc = text.GetDC();
    LRESULT brush = dialog.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                                       reinterpret_cast<LPARAM>(text.m_hWnd));
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(brush), GetStockObject(NULL_BRUSH));
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), NULLREGION);
    text.ReleaseDC(dc);
}

TEST_F(ButtonTest, EnterClicksAFocusedTextButtonOnly) {
    MSG enter = {icon.m_hWnd, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    icon.SetFocus();
    EXPECT_FALSE(icon.PreTranslateMessage(&enter)) << "no text: Enter is the dialog's";
    enter.hwnd = text.m_hWnd;
    EXPECT_FALSE(text.PreTranslateMessage(&enter)) << "not focused";
    EXPECT_EQ(dialog.clicks[1], 0);
}

// Enter in a dialog: the focused button with text reports its own click
// and the dialog does not see the key. A push button would be clicked by the
// dialog manager anyway; a check box shows the difference, since the dialog
// would press its default button instead.
struct EnterCase {
    const char* name;
    int id;
    BOOL checkBox;
};
class ButtonEnter : public ::testing::TestWithParam<EnterCase> {};

TEST_P(ButtonEnter, ClicksTheFocusedTextButtonOnce) {
    struct Dialog : HostDialog {
        int oks = 0;
        void OnOK() override { ++oks; }
    };
    DialogTemplate t = hostTemplate();
    Dialog dlg;
    CuButtonEx button;
    dlg.onInit = [&](HostDialog* d) {
        button.SubclassDlgItem(GetParam().id, d);
        button.SetWindowText("Fade in");
        button.fnInitButton(GetParam().checkBox);
    };
    ASSERT_TRUE(dlg.InitModalIndirect(t.get()));
    testsupport::ModalDriver driver(nullptr, [&](HWND wnd) {
        button.SetFocus();
        ASSERT_EQ(GetFocus(), button.m_hWnd);
        PostMessageA(button.m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
        PostMessageA(button.m_hWnd, WM_KEYUP, VK_RETURN, 0xC0000001);
        PostMessageA(wnd, WM_COMMAND, IDCANCEL, 0);
    });
    dlg.DoModal();
    EXPECT_TRUE(driver.fired());
    EXPECT_EQ(dlg.clicks[GetParam().id - ID_ICON], 1);
    EXPECT_EQ(dlg.oks, 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonEnter,
                         ::testing::Values(EnterCase{"PushButton", ID_TEXT, FALSE},
                                           EnterCase{"CheckBox", ID_CHECK, TRUE}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, AbsolutePathLoadsAsGivenAndSetImageXReloadsBelowTheImageFolder) {
    // a two-column strip below the module image folder: column 1 is white
    fixture::Folder inImages(ufnGetImageFolder());
    const std::string name = inImages.path().substr(std::string(ufnGetImageFolder()).size()) + "two.png";
    ASSERT_TRUE(fixture::writePng(inImages.file("two.png"), 2 * kCellSize, 4 * kCellSize, false,
                                  [](int x, int) -> DWORD { return x < kCellSize ? 0x102030 : 0xFFFFFF; }));
    ASSERT_TRUE(icon.fnSetImage(name.c_str(), nullptr, 0, 0, kCellSize, kCellSize, FALSE, FALSE));
    EXPECT_EQ(cellPixel(icon), RGB(0x10, 0x20, 0x30));
    ASSERT_TRUE(icon.fnSetImageX(kCellSize));
    EXPECT_EQ(cellPixel(icon), RGB(255, 255, 255));
    // an absolute strip (the fixture's, with a drive letter) loads as given,
    // but fnSetImageX looks for it below the image folder
    ASSERT_EQ(strip[1], ':');
    ASSERT_TRUE(icon.fnSetImage(strip.c_str(), nullptr, 0, 0, kCellSize, kCellSize, FALSE, FALSE));
    EXPECT_EQ(cellPixel(icon), kCell[0]);
    EXPECT_FALSE(icon.fnSetImageX(0));
    // a path that does not fit is refused, not cut
    std::string tooLong = strip + std::string(260, 'x');
    EXPECT_FALSE(icon.fnSetImage(tooLong.c_str(), nullptr, 0, 0, kCellSize, kCellSize, FALSE, FALSE));
}

TEST_F(ButtonTest, FramedIconIsCentredOverTheSystemFrame) {
    ASSERT_TRUE(icon.fnSetImage(strip.c_str(), nullptr, 0, 0, kCellSize, kCellSize, TRUE, FALSE));
    RECT rc;
    icon.GetClientRect(&rc);
    const int x = (rc.right - kCellSize) / 2, y = (rc.bottom - kCellSize) / 2;
    EXPECT_EQ(clientPixel(icon, x, y), kCell[0]);
    EXPECT_EQ(clientPixel(icon, x + kCellSize - 1, y + kCellSize - 1), kCell[0]);
    EXPECT_EQ(clientPixel(icon, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT)) << "the system frame under it";
    icon.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, centre(icon));
    EXPECT_EQ(clientPixel(icon, x, y), kCell[1]);
    icon.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(500, 500));
}
} // namespace

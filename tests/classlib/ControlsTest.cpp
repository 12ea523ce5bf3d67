/*
 * Exercises the class library's control wrappers and CDialogTemplate against live windows. The
 * Controls fixture creates a fresh dialog for each of its tests from a template built in memory,
 * DDX_Control binds the wrapper members to its controls, and the tests then drive and query them.
 * The tooltip helpers ask the tooltip control itself and pump messages while they wait for it. The
 * CDialogTemplate tests measure a template, change its font and prove the result by creating a
 * dialog from it, once for a classic template and once for an extended one loaded from a DLL.
 */
#include <afxwin.h>
#include <gtest/gtest.h>
#include <WindowShot.h>
#include <string>
#include "DialogTemplate.h"
#include "TestIds.h"

namespace {

const int IDC_LIST = 1101;
const int IDC_DRAWN = 1102;
const int IDC_LABEL = 1103;

DialogTemplate controlsTemplate() {
    DialogTemplate t("Controls", 200, 100);
    // 0x80, 0x82 and 0x85 are the predefined dialog class codes for button, static and combo box.
    // The combo box's height of 80 includes its drop-down list.
    t.item(0x85, "", IDC_LIST, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 10, 10, 100, 80)
        .item(0x80, "drawn", IDC_DRAWN, BS_OWNERDRAW, 10, 40, 60, 20)
        .item(0x82, "label", IDC_LABEL, SS_LEFT, 10, 70, 60, 10)
        .item(0x80, "OK", IDOK, BS_DEFPUSHBUTTON, 120, 70, 40, 14);
    return t;
}

class CRedButton : public CButton {
public:
    int draws = 0;
    // The HDC belongs to whoever sent the draw request, so it is only borrowed: without Detach the
    // CDC destructor would delete it. The solid red is what the pixel checks look for, and draws
    // shows that the override was reached.
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        ++draws;
        CDC dc;
        dc.Attach(dis->hDC);
        dc.FillSolidRect(&dis->rcItem, RGB(220, 0, 0));
        dc.Detach();
    }
};

class CControlsDlg : public CDialog {
public:
    CComboBox m_list;
    CRedButton m_drawn;
    CStatic m_label;
    CButton m_ok;
    CToolTipCtrl m_tips;

protected:
    // Runs while the dialog is being created and attaches each member to the control with that ID,
    // so a template that lost one of them would not get through. m_tips has no template item; the
    // tooltip tests create it themselves.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, IDC_LIST, m_list);
        DDX_Control(pDX, IDC_DRAWN, m_drawn);
        DDX_Control(pDX, IDC_LABEL, m_label);
        DDX_Control(pDX, IDOK, m_ok);
    }
};

class Controls : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dlg.CreateIndirect(m_template.get()));
        m_dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override { m_dlg.DestroyWindow(); }
    DialogTemplate m_template = controlsTemplate();
    CControlsDlg m_dlg;
};

TEST_F(Controls, BoundControlsKeepTheirRunTimeClass) {
    // GetDlgItem must return the bound member object here, not a generic temporary CWnd, or the
    // class checks would fail. CRedButton declares no run-time class of its own and so answers as
    // CButton.
    EXPECT_TRUE(m_dlg.GetDlgItem(IDC_LIST)->IsKindOf(RUNTIME_CLASS(CComboBox)));
    EXPECT_TRUE(m_dlg.GetDlgItem(IDC_DRAWN)->IsKindOf(RUNTIME_CLASS(CButton)));
    EXPECT_TRUE(m_dlg.GetDlgItem(IDC_LABEL)->IsKindOf(RUNTIME_CLASS(CStatic)));
    EXPECT_TRUE(RUNTIME_CLASS(CButton)->IsDerivedFrom(RUNTIME_CLASS(CWnd)));
}

TEST_F(Controls, DialogRendersItsControls) {
    m_dlg.m_list.AddString("first clip");
    m_dlg.m_list.SetCurSel(0);
    ASSERT_TRUE(testsupport::saveWindowPng(m_dlg.m_hWnd, "classlib_controls.png"));
    CRect rc;
    m_dlg.m_drawn.GetWindowRect(&rc);
    // GetWindowRect gives screen coordinates, while the pixel is read in the dialog's client area.
    // The point three pixels in from the corner lies in the red fill.
    m_dlg.ScreenToClient(&rc);
    EXPECT_EQ(RGB(220, 0, 0), testsupport::clientPixel(m_dlg.m_hWnd, rc.left + 3, rc.top + 3));
}

TEST_F(Controls, ComboBoxItems) {
    EXPECT_EQ(0, m_dlg.m_list.AddString("first clip"));
    EXPECT_EQ(1, m_dlg.m_list.AddString("second clip"));
    m_dlg.m_list.SetItemData(1, 0xBEEF);
    EXPECT_EQ(1, m_dlg.m_list.SetCurSel(1));
    EXPECT_EQ(1, m_dlg.m_list.GetCurSel());
    CString text;
    // The return value is the text length without the terminator, 11 for "second clip".
    EXPECT_EQ(11, m_dlg.m_list.GetLBText(1, text));
    EXPECT_STREQ("second clip", (LPCSTR)text);
    EXPECT_EQ(0xBEEFu, m_dlg.m_list.GetItemData(1));
    // A bad index must also clear the string, which still holds "second clip" from the call
    // before.
    EXPECT_EQ(CB_ERR, m_dlg.m_list.GetLBText(5, text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(0, m_dlg.m_list.FindStringExact(-1, "first clip"));
    m_dlg.m_list.ResetContent();
    EXPECT_EQ(0, m_dlg.m_list.GetCount());
}

TEST_F(Controls, OwnerDrawnButtonDrawsThroughTheVirtual) {
    m_dlg.m_drawn.Invalidate();
    // Forces the paint at once, as this test runs no message loop that would deliver it later.
    m_dlg.m_drawn.UpdateWindow();
    EXPECT_GE(m_dlg.m_drawn.draws, 1);
    HDC dc = GetDC(m_dlg.m_drawn.m_hWnd);
    EXPECT_EQ(RGB(220, 0, 0), GetPixel(dc, 4, 4));
    ReleaseDC(m_dlg.m_drawn.m_hWnd, dc);
}

TEST_F(Controls, ButtonAndStaticWrappers) {
    m_dlg.m_ok.SetState(TRUE);
    EXPECT_TRUE(m_dlg.m_ok.GetState() & BST_PUSHED);
    // The low four bits hold the button type; the rest of the style is masked off.
    EXPECT_EQ(static_cast<UINT>(BS_DEFPUSHBUTTON), m_dlg.m_ok.GetButtonStyle() & 0x0F);
    CButton check;
    ASSERT_TRUE(check.Create("check", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 50, 10), &m_dlg, 1200));
    check.SetCheck(BST_CHECKED);
    EXPECT_EQ(BST_CHECKED, check.GetCheck());
    m_dlg.m_label.SetWindowText("changed");
    CString text;
    EXPECT_EQ(7, m_dlg.GetDlgItemText(IDC_LABEL, text));
    EXPECT_STREQ("changed", (LPCSTR)text);
}

// What the tooltip control itself holds for a tool: its text, as it will show it.
std::string toolText(CToolTipCtrl& tips, CWnd& tool) {
    // Zeroed, so a tool the control does not know yields an empty string, which the check after
    // DelTool relies on.
    char text[256] = {};
    TOOLINFOA ti = {};
    // The size of the structure's first version, which older common controls accept as well as
    // newer ones.
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    // The control finds a tool by the pair of owner window and ID. Both must match what AddTool
    // registered: the parent window and the tool's own handle.
    ti.hwnd = ::GetParent(tool.m_hWnd);
    ti.uId = reinterpret_cast<UINT_PTR>(tool.m_hWnd);
    ti.lpszText = text;
    tips.SendMessage(TTM_GETTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
    return text;
}

// The tool the tip is showing for, null while it shows none.
HWND shownTool(CToolTipCtrl& tips) {
    TOOLINFOA ti = {};
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    if (!tips.SendMessage(TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&ti))) return nullptr;
    return tips.IsWindowVisible() ? reinterpret_cast<HWND>(ti.uId) : nullptr;
}

// Relays a mouse move over the tool (with the cursor really there) and waits for the tip.
HWND hoverAndWait(CToolTipCtrl& tips, CWnd& tool, bool relay) {
    CRect rc;
    tool.GetWindowRect(&rc);
    SetCursorPos(rc.left + 2, rc.top + 2);
    MSG move = {tool.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2), GetTickCount(), {rc.left + 2, rc.top + 2}};
    if (relay) tips.RelayEvent(&move);
    // Waits at most a second and ends early once a tip shows. The unsigned subtraction stays right
    // when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    for (DWORD start = GetTickCount(); GetTickCount() - start < 1000 && !shownTool(tips);) {
        MSG msg;
        // The tooltip's delay runs on timer messages, so without this pump the tip would not
        // appear however long the wait.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(10);
    }
    return shownTool(tips);
}

TEST_F(Controls, ToolTipsTakeToolsWithTheirTexts) {
    ASSERT_TRUE(m_dlg.m_tips.Create(&m_dlg));
    EXPECT_TRUE(m_dlg.m_tips.AddTool(&m_dlg.m_ok, "Close the dialog"));
    EXPECT_TRUE(m_dlg.m_tips.AddTool(&m_dlg.m_list, IDS_EXE_ONLY));
    EXPECT_EQ(2, m_dlg.m_tips.GetToolCount());
    EXPECT_EQ("Close the dialog", toolText(m_dlg.m_tips, m_dlg.m_ok));
    EXPECT_EQ("only in the executable", toolText(m_dlg.m_tips, m_dlg.m_list)); // from the string table
    m_dlg.m_tips.UpdateTipText("Closes it", &m_dlg.m_ok);
    EXPECT_EQ("Closes it", toolText(m_dlg.m_tips, m_dlg.m_ok));
    m_dlg.m_tips.DelTool(&m_dlg.m_ok);
    EXPECT_EQ(1, m_dlg.m_tips.GetToolCount());
    EXPECT_EQ("", toolText(m_dlg.m_tips, m_dlg.m_ok));
}

TEST_F(Controls, ARelayedMouseMoveShowsTheToolsTip) {
    ASSERT_TRUE(m_dlg.m_tips.Create(&m_dlg));
    ASSERT_TRUE(m_dlg.m_tips.AddTool(&m_dlg.m_ok, "Close the dialog"));
    // Ten milliseconds, far below the one-second limit in hoverAndWait.
    m_dlg.m_tips.SetDelayTime(10);
    // The counter-check comes first: the cursor rests on the button for the full second, yet
    // nothing was relayed, so no tip may show.
    EXPECT_EQ(nullptr, hoverAndWait(m_dlg.m_tips, m_dlg.m_ok, false)) << "shown without a relayed message";
    EXPECT_EQ(m_dlg.m_ok.m_hWnd, hoverAndWait(m_dlg.m_tips, m_dlg.m_ok, true));
}

TEST(CDialogTemplate, MeasuresAndRefontsClassicTemplates) {
    DialogTemplate t = controlsTemplate();
    EXPECT_EQ(t.bytes(), CDialogTemplate::GetTemplateSize(t.get()));
    CDialogTemplate copy(t.get());
    ASSERT_NE(nullptr, copy.m_hTemplate);
    EXPECT_EQ(t.bytes(), copy.m_dwTemplateSize);
    EXPECT_FALSE(CDialogTemplate::IsDialogEx(t.get()));
    EXPECT_TRUE(copy.HasFont());
    CString face;
    WORD size = 0;
    ASSERT_TRUE(copy.GetFont(face, size));
    EXPECT_STREQ("MS Shell Dlg", (LPCSTR)face);
    EXPECT_EQ(8, size);
    SIZE units;
    copy.GetSizeInDialogUnits(&units);
    EXPECT_EQ(200, units.cx);
    EXPECT_EQ(100, units.cy);

    // In UTF-16 with its terminator the face name shrinks from 26 to 14 bytes, so the items, which
    // start on 4-byte boundaries, move 12 bytes towards the front.
    ASSERT_TRUE(copy.SetFont("Tahoma", 11)); // shorter face name: the items move
    ASSERT_TRUE(copy.GetFont(face, size));
    EXPECT_STREQ("Tahoma", (LPCSTR)face);
    EXPECT_EQ(11, size);
    auto* p = static_cast<const DLGTEMPLATE*>(GlobalLock(copy.m_hTemplate));
    EXPECT_EQ(copy.m_dwTemplateSize, CDialogTemplate::GetTemplateSize(p));
    CControlsDlg dlg;
    ASSERT_TRUE(dlg.CreateIndirect(p)); // every control is still there
    GlobalUnlock(copy.m_hTemplate);
    EXPECT_NE(nullptr, dlg.m_ok.m_hWnd);
    EXPECT_NE(nullptr, dlg.m_label.m_hWnd);
    dlg.DestroyWindow();
}

TEST(CDialogTemplate, LoadsExtendedTemplatesThroughTheChain) {
    HMODULE dll = LoadLibraryA("ClassLibTestRes.dll");
    ASSERT_NE(nullptr, dll);
    CDialogTemplate missing;
    // Must fail while the DLL is loaded but not yet in the module chain; otherwise the later
    // success would not prove that the chain was searched.
    EXPECT_FALSE(missing.Load(MAKEINTRESOURCEA(IDD_DLL_ONLY)));
    AFX_EXTENSION_MODULE ext = {};
    AfxInitExtensionModule(ext, dll);
    // Constructing the object links it into the chain. It is not deleted here, because
    // AfxTermExtensionModule disposes of it.
    new CDynLinkLibrary(ext);
    CDialogTemplate t;
    ASSERT_TRUE(t.Load(MAKEINTRESOURCEA(IDD_DLL_ONLY)));
    auto* p = static_cast<const DLGTEMPLATE*>(GlobalLock(t.m_hTemplate));
    EXPECT_TRUE(CDialogTemplate::IsDialogEx(p));
    // Together with the next check this allows 0 to 3 bytes of padding after the template: a
    // measured size of 150 admits a stored size of 150 to 153.
    EXPECT_LE(CDialogTemplate::GetTemplateSize(p), t.m_dwTemplateSize);
    EXPECT_GT(CDialogTemplate::GetTemplateSize(p) + 4, t.m_dwTemplateSize);
    // Extended templates store point size and weight as two words, then italic and character set
    // as two bytes: 2 + 2 + 1 + 1.
    EXPECT_EQ(6, CDialogTemplate::FontAttrSize(TRUE));
    CString face;
    WORD size = 0;
    ASSERT_TRUE(t.GetFont(face, size));
    EXPECT_STREQ("MS Shell Dlg", (LPCSTR)face);
    EXPECT_EQ(8, size);
    GlobalUnlock(t.m_hTemplate);

    // A longer face name: every item moves. Windows itself reads the result.
    ASSERT_TRUE(t.SetFont("Microsoft Sans Serif", 10));
    // Locked afresh, since SetFont may have moved or replaced the block and the earlier pointer
    // can no longer be used.
    p = static_cast<const DLGTEMPLATE*>(GlobalLock(t.m_hTemplate));
    EXPECT_EQ(CDialogTemplate::GetTemplateSize(p), t.m_dwTemplateSize);
    CDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(p));
    LOGFONTA font = {};
    // Asks the created dialog for the font it really uses, not the template for the name it
    // stores.
    GetObjectA(reinterpret_cast<HFONT>(dlg.SendMessage(WM_GETFONT)), sizeof font, &font);
    EXPECT_STREQ("Microsoft Sans Serif", font.lfFaceName);
    HWND ok = GetDlgItem(dlg.m_hWnd, IDOK);
    ASSERT_NE(nullptr, ok);
    char text[8] = {};
    GetWindowTextA(ok, text, sizeof text);
    EXPECT_STREQ("OK", text);
    RECT units = {10, 30, 40, 14}; // x, y, cx, cy in dialog units, mapped as the dialog maps them
    MapDialogRect(dlg.m_hWnd, &units);
    RECT actual;
    GetWindowRect(ok, &actual);
    // Converts both corners from screen to client coordinates, so that left and top compare with
    // the mapped x and y, and the differences with cx and cy.
    MapWindowPoints(nullptr, dlg.m_hWnd, reinterpret_cast<POINT*>(&actual), 2);
    EXPECT_EQ(units.left, actual.left);
    EXPECT_EQ(units.top, actual.top);
    EXPECT_EQ(units.right, actual.right - actual.left);
    EXPECT_EQ(units.bottom, actual.bottom - actual.top);
    dlg.DestroyWindow();
    GlobalUnlock(t.m_hTemplate);
    // Detach passes ownership of the memory to the caller, so it is freed here and no longer by t.
    HGLOBAL h = t.Detach();
    EXPECT_EQ(nullptr, t.m_hTemplate);
    GlobalFree(h);
    // The module leaves the chain before its DLL is unloaded, so no later resource search meets a
    // dead handle.
    AfxTermExtensionModule(ext);
    FreeLibrary(dll);
}

} // namespace

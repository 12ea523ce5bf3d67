#include <afxwin.h>
#include <gtest/gtest.h>
#include <WindowShot.h>
#include "DialogTemplate.h"
#include "TestIds.h"

namespace {

const int IDC_LIST = 1101;
const int IDC_DRAWN = 1102;
const int IDC_LABEL = 1103;

DialogTemplate controlsTemplate() {
    DialogTemplate t("Controls", 200, 100);
    t.item(0x85, "", IDC_LIST, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 10, 10, 100, 80)
        .item(0x80, "drawn", IDC_DRAWN, BS_OWNERDRAW, 10, 40, 60, 20)
        .item(0x82, "label", IDC_LABEL, SS_LEFT, 10, 70, 60, 10)
        .item(0x80, "OK", IDOK, BS_DEFPUSHBUTTON, 120, 70, 40, 14);
    return t;
}

class CRedButton : public CButton {
public:
    int draws = 0;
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
    EXPECT_EQ(11, m_dlg.m_list.GetLBText(1, text));
    EXPECT_STREQ("second clip", (LPCSTR)text);
    EXPECT_EQ(0xBEEFu, m_dlg.m_list.GetItemData(1));
    EXPECT_EQ(CB_ERR, m_dlg.m_list.GetLBText(5, text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(0, m_dlg.m_list.FindStringExact(-1, "first clip"));
    m_dlg.m_list.ResetContent();
    EXPECT_EQ(0, m_dlg.m_list.GetCount());
}

TEST_F(Controls, OwnerDrawnButtonDrawsThroughTheVirtual) {
    m_dlg.m_drawn.Invalidate();
    m_dlg.m_drawn.UpdateWindow();
    EXPECT_GE(m_dlg.m_drawn.draws, 1);
    HDC dc = GetDC(m_dlg.m_drawn.m_hWnd);
    EXPECT_EQ(RGB(220, 0, 0), GetPixel(dc, 4, 4));
    ReleaseDC(m_dlg.m_drawn.m_hWnd, dc);
}

TEST_F(Controls, ButtonAndStaticWrappers) {
    m_dlg.m_ok.SetState(TRUE);
    EXPECT_TRUE(m_dlg.m_ok.GetState() & BST_PUSHED);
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

TEST_F(Controls, ToolTipsTakeTools) {
    ASSERT_TRUE(m_dlg.m_tips.Create(&m_dlg));
    EXPECT_TRUE(m_dlg.m_tips.AddTool(&m_dlg.m_ok, "Close the dialog"));
    EXPECT_TRUE(m_dlg.m_tips.AddTool(&m_dlg.m_list, IDS_EXE_ONLY));
    EXPECT_EQ(2, m_dlg.m_tips.GetToolCount());
    MSG msg = {m_dlg.m_ok.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2), GetTickCount(), {0, 0}};
    m_dlg.m_tips.RelayEvent(&msg);
    m_dlg.m_tips.DelTool(&m_dlg.m_ok);
    EXPECT_EQ(1, m_dlg.m_tips.GetToolCount());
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
    EXPECT_FALSE(missing.Load(MAKEINTRESOURCEA(IDD_DLL_ONLY)));
    AFX_EXTENSION_MODULE ext = {};
    AfxInitExtensionModule(ext, dll);
    new CDynLinkLibrary(ext);
    CDialogTemplate t;
    ASSERT_TRUE(t.Load(MAKEINTRESOURCEA(IDD_DLL_ONLY)));
    auto* p = static_cast<const DLGTEMPLATE*>(GlobalLock(t.m_hTemplate));
    EXPECT_TRUE(CDialogTemplate::IsDialogEx(p));
    EXPECT_LE(CDialogTemplate::GetTemplateSize(p), t.m_dwTemplateSize);
    EXPECT_GT(CDialogTemplate::GetTemplateSize(p) + 4, t.m_dwTemplateSize);
    EXPECT_EQ(6, CDialogTemplate::FontAttrSize(TRUE));
    // The first item sits after the font block, DWORD-aligned: the OK button at (10, 30).
    const BYTE* field = CDialogTemplate::GetFontSizeField(p);
    const WORD* face = reinterpret_cast<const WORD*>(field + CDialogTemplate::FontAttrSize(TRUE));
    while (*face)
        ++face;
    const BYTE* item = reinterpret_cast<const BYTE*>(face + 1);
    item = reinterpret_cast<const BYTE*>(p) + ((item - reinterpret_cast<const BYTE*>(p) + 3) & ~3);
    short xy[2];
    memcpy(xy, item + 12, sizeof xy);
    EXPECT_EQ(10, xy[0]);
    EXPECT_EQ(30, xy[1]);
    GlobalUnlock(t.m_hTemplate);
    HGLOBAL h = t.Detach();
    EXPECT_EQ(nullptr, t.m_hTemplate);
    GlobalFree(h);
    AfxTermExtensionModule(ext);
    FreeLibrary(dll);
}

} // namespace

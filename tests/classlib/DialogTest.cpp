/*
 * Runs modal and modeless dialogs from in-memory templates, a global memory block and a resource
 * library, and checks results, data exchange and cleanup. CTestDlg counts the calls it receives
 * and can throw or end itself during initialization. DoModal blocks, so a ModalDriver is set up
 * before it; its callback gets the dialog's window and presses the button or posts the keys that
 * end it. The template object has to outlive the dialog call that reads it.
 */
#include <afxwin.h>
#include <gtest/gtest.h>
#include <ModalDriver.h>
#include <stdexcept>
#include "DialogTemplate.h"
#include "TestIds.h"

namespace {

const int IDC_NAME = 1001;

DialogTemplate okCancelTemplate() {
    DialogTemplate t("Test dialog", 160, 80);
    t.item(0x81, "", IDC_NAME, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 10, 100, 12)
        .item(0x80, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 50, 40, 14)
        .item(0x80, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 60, 50, 40, 14);
    return t;
}

// Counts key presses and returns FALSE, so the message travels on to the dialog's own
// PreTranslateMessage.
class CEditBox : public CWnd {
public:
    int keys = 0;
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_KEYDOWN) ++keys;
        return FALSE;
    }
};

class CTestDlg : public CDialog {
public:
    CTestDlg() = default;
    explicit CTestDlg(UINT id) : CDialog(id) {}

    CEditBox m_edit;
    CString m_name = "initial";
    int initCalls = 0;
    int okCalls = 0;
    int keyDowns = 0;
    bool throwInInit = false;
    int endInInit = 0;
    CString seenInInit;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        // Binds m_edit to the control's window, which lets m_edit see keys and be returned by
        // GetDlgItem.
        DDX_Control(pDX, IDC_NAME, m_edit);
        DDX_Text(pDX, IDC_NAME, m_name);
    }
    BOOL OnInitDialog() override {
        ++initCalls;
        // The base call runs the data exchange, so m_edit is bound and already shows m_name when
        // the next line reads it.
        CDialog::OnInitDialog();
        m_edit.GetWindowText(seenInInit);
        // Thrown after the base call, when the window and its controls are already set up.
        if (throwInInit) throw std::runtime_error("init failed");
        // Zero means the dialog stays open; another value becomes DoModal's result.
        if (endInInit) EndDialog(endInInit);
        return TRUE;
    }
    void OnOK() override {
        ++okCalls;
        CDialog::OnOK();
    }
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_KEYDOWN) ++keyDowns;
        return CDialog::PreTranslateMessage(pMsg);
    }
};

TEST(CDialog, OkRunsOnOKAndSavesTheData) {
    DialogTemplate t = okCancelTemplate();
    CTestDlg dlg;
    ASSERT_TRUE(dlg.InitModalIndirect(t.get()));
    std::string caption;
    // "#32770" is the system's window class for dialogs.
    testsupport::ModalDriver driver("#32770", [&](HWND wnd) {
        caption = testsupport::windowText(wnd);
        // Writes to the control only; m_name changes when OnOK runs the exchange in the saving
        // direction.
        SetDlgItemTextA(wnd, IDC_NAME, "typed by the user");
        testsupport::pressButton(wnd, IDOK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(driver.fired());
    EXPECT_EQ("Test dialog", caption);
    EXPECT_EQ(1, dlg.initCalls);
    EXPECT_EQ(1, dlg.okCalls);
    EXPECT_STREQ("initial", (LPCSTR)dlg.seenInInit); // members went to the controls first
    EXPECT_STREQ("typed by the user", (LPCSTR)dlg.m_name);
    EXPECT_EQ(nullptr, dlg.m_hWnd);
    EXPECT_EQ(nullptr, dlg.m_edit.m_hWnd); // the bound control left with its window
}

TEST(CDialog, CancelAndEscapeEndWithIdCancel) {
    DialogTemplate t = okCancelTemplate();
    {
        CTestDlg dlg;
        dlg.InitModalIndirect(t.get());
        testsupport::ModalDriver driver("#32770", [](HWND wnd) { testsupport::pressButton(wnd, IDCANCEL); });
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
        EXPECT_EQ(0, dlg.okCalls);
        EXPECT_STREQ("initial", (LPCSTR)dlg.m_name);
    }
    {
        // Keys go through the dialog's and the control's PreTranslateMessage, then the dialog manager.
        CTestDlg dlg;
        dlg.InitModalIndirect(t.get());
        testsupport::ModalDriver driver("#32770", [](HWND wnd) {
            HWND edit = GetDlgItem(wnd, IDC_NAME);
            // Posted, not sent: PreTranslateMessage sees only messages taken from the queue. 'A'
            // and Escape make two key presses at both levels, and the dialog manager then turns
            // Escape into IDCANCEL.
            PostMessageA(edit, WM_KEYDOWN, 'A', 0);
            PostMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 0);
        });
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
        EXPECT_EQ(2, dlg.keyDowns);
        EXPECT_EQ(2, dlg.m_edit.keys);
    }
}

// Tries an id without a template, no template at all, and a refused null pointer. OnInitDialog
// must not run, and the resource handle must be the same after the failures.
TEST(CDialog, MissingTemplateGivesMinusOne) {
    HINSTANCE before = AfxGetResourceHandle();
    CTestDlg byId(4242);
    EXPECT_EQ(-1, byId.DoModal());
    EXPECT_EQ(0, byId.initCalls);
    CTestDlg none;
    EXPECT_EQ(-1, none.DoModal());
    EXPECT_FALSE(none.InitModalIndirect(static_cast<LPCDLGTEMPLATE>(nullptr)));
    EXPECT_EQ(-1, none.DoModal());
    EXPECT_EQ(before, AfxGetResourceHandle());
}

TEST(CDialog, TemplateIsFoundInTheResourceChain) {
    HMODULE dll = LoadLibraryA("ClassLibTestRes.dll");
    ASSERT_NE(nullptr, dll);
    AFX_EXTENSION_MODULE ext = {};
    AfxInitExtensionModule(ext, dll);
    // The constructor links the library into the resource chain; the object is not deleted here.
    new CDynLinkLibrary(ext);
    CDialog dlg(IDD_DLL_ONLY);
    std::string caption;
    testsupport::ModalDriver driver("#32770", [&](HWND wnd) {
        caption = testsupport::windowText(wnd);
        testsupport::pressButton(wnd, IDOK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("From the resource module", caption);
    // Leaves the chain before FreeLibrary, or the chain would still name an unloaded module.
    AfxTermExtensionModule(ext);
    EXPECT_EQ(-1, CDialog(IDD_DLL_ONLY).DoModal()); // gone with its library
    FreeLibrary(dll);
}

TEST(CDialog, EndDialogDuringInitSkipsTheLoop) {
    DialogTemplate t = okCancelTemplate();
    CTestDlg dlg;
    dlg.InitModalIndirect(t.get());
    // No driver is needed here: DoModal has to return 1234 without any input.
    dlg.endInInit = 1234;
    EXPECT_EQ(1234, dlg.DoModal());
}

TEST(CDialog, ExceptionInOnInitDialogStaysInside) {
    DialogTemplate t = okCancelTemplate();
    CTestDlg dlg;
    dlg.InitModalIndirect(t.get());
    dlg.throwInInit = true;
    // The dialog survives the exception, so it still takes a button press, and that press decides
    // the result.
    testsupport::ModalDriver driver("#32770", [](HWND wnd) { testsupport::pressButton(wnd, IDCANCEL); });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(1, dlg.initCalls);
}

TEST(CDialog, ParentIsDisabledWhileModalAndEnabledAfter) {
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    DialogTemplate t = okCancelTemplate();
    CTestDlg dlg;
    dlg.InitModalIndirect(t.get(), &owner);
    // Both start values are the opposite of what is expected, so a callback that never ran fails
    // the checks.
    BOOL enabledDuring = TRUE;
    HWND ownerSeen = nullptr;
    testsupport::ModalDriver driver("#32770", [&](HWND wnd) {
        enabledDuring = owner.IsWindowEnabled();
        ownerSeen = GetWindow(wnd, GW_OWNER);
        testsupport::pressButton(wnd, IDOK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_FALSE(enabledDuring);
    EXPECT_EQ(owner.m_hWnd, ownerSeen);
    EXPECT_TRUE(owner.IsWindowEnabled());
    owner.DestroyWindow();
}

TEST(CDialog, GlobalMemoryTemplate) {
    DialogTemplate t = okCancelTemplate();
    // A movable block is a handle, not an address, so it has to be locked for the copy.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, t.bytes());
    memcpy(GlobalLock(h), t.get(), t.bytes());
    GlobalUnlock(h);
    CTestDlg dlg;
    ASSERT_TRUE(dlg.InitModalIndirect(h));
    testsupport::ModalDriver driver("#32770", [](HWND wnd) { testsupport::pressButton(wnd, IDOK); });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(0u, GlobalFlags(h) & GMEM_LOCKCOUNT); // unlocked again
    // The dialog only borrows the block; the caller frees it once DoModal has returned.
    GlobalFree(h);
}

TEST(CDialog, ModelessCreateFromTemplate) {
    DialogTemplate t = okCancelTemplate();
    CTestDlg dlg;
    // Returns with the window open and without a modal loop, so the case destroys the window
    // itself.
    ASSERT_TRUE(dlg.CreateIndirect(t.get()));
    EXPECT_EQ(1, dlg.initCalls);
    // The lookup gives back the bound member itself, not a temporary wrapper for the same window.
    EXPECT_EQ(&dlg.m_edit, dlg.GetDlgItem(IDC_NAME));
    dlg.DestroyWindow();
    EXPECT_EQ(nullptr, dlg.m_hWnd);
}

} // namespace

/*
 * Runs dialogs built from a template, modal or modeless. DoModal and the Create functions obtain
 * the template and pass it to CreateRunning, which binds the new window to this object through a
 * creation hook. A modal dialog has its own message loop: DoModal disables the owner, and
 * RunModalLoop pumps messages until EndDialog clears WF_CONTINUEMODAL. UpdateData drives
 * DoDataExchange, once to fill the controls at initialisation and again to read them on OK.
 */
#include "CDialog.h"
#include "SafeHwnd.h"
#include "AfxModule.h"
#include "CDataExchange.h"
#include "CException.h"
#include "CWinThread.h"

namespace {
// Every message reaches the dialog through the library's window procedure
// first; the dialog manager's own procedure has nothing left to add.
INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}
} // namespace

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog()
    : m_lpszTemplateName(nullptr), m_nIDHelp(0), m_lpDialogTemplate(nullptr), m_hDialogTemplate(nullptr),
      m_pParentWnd(nullptr), m_hWndTop(nullptr) {}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog() {
    m_lpszTemplateName = MAKEINTRESOURCEA(nIDTemplate);
    m_nIDHelp = nIDTemplate;
    m_pParentWnd = pParentWnd;
}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd) : CDialog() {
    m_lpszTemplateName = lpszTemplateName;
    m_pParentWnd = pParentWnd;
}

CDialog::~CDialog() {
    if (m_hWnd) DestroyWindow();
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void*) {
    m_lpDialogTemplate = lpDialogTemplate;
    m_hDialogTemplate = nullptr;
    // DoModal tries the name first, so a name left over from a constructor would win over the
    // template given here.
    m_lpszTemplateName = nullptr;
    m_pParentWnd = pParentWnd;
    return lpDialogTemplate != nullptr;
}

BOOL CDialog::InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd) {
    m_hDialogTemplate = hDialogTemplate;
    m_lpDialogTemplate = nullptr;
    m_lpszTemplateName = nullptr;
    m_pParentWnd = pParentWnd;
    return hDialogTemplate != nullptr;
}

namespace {
// The template named by id or name, and the module it was found in.
LPCDLGTEMPLATE findTemplate(LPCSTR lpszName, HINSTANCE* phInst) {
    // The module is handed back because the dialog has to be created with the instance its
    // template came from.
    HINSTANCE hInst = AfxFindResourceHandle(lpszName, RT_DIALOG);
    HRSRC hResource = ::FindResourceA(hInst, lpszName, RT_DIALOG);
    if (!hResource) return nullptr;
    HGLOBAL hLoaded = ::LoadResource(hInst, hResource);
    if (!hLoaded) return nullptr;
    *phInst = hInst;
    return static_cast<LPCDLGTEMPLATE>(::LockResource(hLoaded));
}
} // namespace

BOOL CDialog::CreateRunning(LPCDLGTEMPLATE lpTemplate, HINSTANCE hInst, HWND hWndParent) {
    // Must precede the creation call: WM_INITDIALOG is sent from inside it, and HandleInitDialog
    // can run on this object only if the window is bound by then.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(hInst, lpTemplate, hWndParent, AfxDlgProc, 0);
    if (!AfxUnhookWindowCreate()) {
        if (hWnd) ::DestroyWindow(hWnd); // never bound to this object
        PostNcDestroy();
        return FALSE;
    }
    return hWnd != nullptr && m_hWnd == hWnd;
}

INT_PTR CDialog::DoModal() {
    if (m_hWnd) return -1; // already running
    HINSTANCE hInst = AfxGetResourceHandle();
    LPCDLGTEMPLATE lpTemplate = m_lpDialogTemplate;
    // A name wins over a global handle, and a handle over a plain pointer. hInst keeps the default
    // resource module unless findTemplate replaces it.
    if (m_lpszTemplateName)
        lpTemplate = findTemplate(m_lpszTemplateName, &hInst);
    else if (m_hDialogTemplate)
        lpTemplate = static_cast<LPCDLGTEMPLATE>(::GlobalLock(m_hDialogTemplate));
    if (!lpTemplate) return -1;

    HWND hWndParent = classlib::hwndOf(GetSafeOwner(m_pParentWnd, &m_hWndTop));
    bool bEnableParent = false;
    // Only an owner that was enabled is disabled, and bEnableParent remembers it, so a window that
    // was disabled beforehand is still disabled afterwards.
    if (hWndParent && hWndParent != ::GetDesktopWindow() && ::IsWindowEnabled(hWndParent)) {
        ::EnableWindow(hWndParent, FALSE);
        bEnableParent = true;
    }

    // This is the result when creation fails or the loop ends without EndModalLoop, as it does on
    // WM_QUIT.
    m_nModalResult = -1;
    m_nFlags |= WF_CONTINUEMODAL;
    if (CreateRunning(lpTemplate, hInst, hWndParent)) {
        if (m_nFlags & WF_CONTINUEMODAL) RunModalLoop(); // EndDialog in OnInitDialog skips the loop
        if (m_hWnd)
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);

    // The owner gets the activation back before this window goes.
    if (bEnableParent) ::EnableWindow(hWndParent, TRUE);
    // This has to follow EnableWindow, since a disabled window cannot take the activation. If the
    // dialog were destroyed while active, Windows might activate some other window instead.
    if (hWndParent && m_hWnd && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(hWndParent);
    if (m_hWnd) DestroyWindow();
    if (m_hDialogTemplate && !m_lpszTemplateName) ::GlobalUnlock(m_hDialogTemplate);
    return m_nModalResult;
}

int CDialog::RunModalLoop() {
    m_nFlags |= WF_MODALLOOP;
    // A dialog whose template lacks WS_VISIBLE is shown once the queue is first found empty, so
    // messages already waiting are handled before it appears.
    bool bShowIdle = m_hWnd && !(GetStyle() & WS_VISIBLE);
    MSG msg;
    // m_hWnd is tested too, because a handler may destroy the window without calling EndDialog.
    while (ContinueModal() && m_hWnd) {
        if (bShowIdle && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            ShowWindow(SW_SHOWNORMAL);
            UpdateWindow();
            bShowIdle = false;
        }
        if (!::GetMessageA(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam)); // the outer loop must see it too
            break;
        }
        // An exception from a handler ends that message only. If it left the loop, DoModal would
        // not reach the code that enables the owner again.
        try {
            if (!AfxPreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        } catch (CException* e) {
            e->Delete();
        } catch (...) {
        }
    }
    m_nFlags &= ~WF_MODALLOOP;
    return m_nModalResult;
}

void CDialog::EndModalLoop(int nResult) {
    m_nModalResult = nResult;
    // A second call still replaces the result but posts no further wake-up.
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        ::PostMessageA(m_hWnd, WM_NULL, 0, 0); // wake the loop
    }
}

void CDialog::EndDialog(int nResult) {
    // During OnInitDialog the loop has not started and only WF_CONTINUEMODAL is set, so both flags
    // are tested.
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(nResult);
    ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd) {
    if (m_hWnd) return FALSE;
    m_lpszTemplateName = lpszTemplateName;
    // A null parent keeps the one given to the constructor. If that is null as well, the main
    // window becomes the parent.
    if (pParentWnd) m_pParentWnd = pParentWnd;
    HINSTANCE hInst = nullptr;
    LPCDLGTEMPLATE lpTemplate = findTemplate(lpszTemplateName, &hInst);
    if (!lpTemplate) return FALSE;
    return CreateRunning(lpTemplate, hInst,
                         m_pParentWnd ? m_pParentWnd->m_hWnd : classlib::hwndOf(AfxGetMainWnd()));
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void*) {
    if (m_hWnd || !lpDialogTemplate) return FALSE;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    return CreateRunning(lpDialogTemplate, AfxGetResourceHandle(),
                         m_pParentWnd ? m_pParentWnd->m_hWnd : classlib::hwndOf(AfxGetMainWnd()));
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog() {
    // A failed first exchange closes a modal dialog with -1, the same value DoModal returns when
    // it cannot start.
    if (!UpdateData(FALSE)) {
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;
}

void CDialog::OnOK() {
    // When the exchange fails the dialog stays open, so the user can correct the entry.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
        return TRUE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    // IsDialogMessageA handles keys such as Tab, Enter and Escape. When it returns nonzero it has
    // already processed the message, which must then not be dispatched again.
    bool keyboard = pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST;
    bool mouse = pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST;
    if (!m_hWnd || (!keyboard && !mouse)) return FALSE;
    return ::IsDialogMessageA(m_hWnd, pMsg);
}

/*
 * Moves values between dialog controls and variables. m_bSaveAndValidate sets the direction: true
 * reads the controls, false fills them. The DDX functions get their control through PrepareCtrl,
 * and a failure leaves by the exception that Fail throws, which skips the rest of the exchange.
 */
#include "CDataExchange.h"
#include "SafeHwnd.h"
#include <cerrno>
#include <climits>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CUserException, CException)

HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND hWndCtrl = ::GetDlgItem(classlib::hwndOf(m_pDlgWnd), nIDC);
    if (!hWndCtrl) Fail();
    // Remembered so that Fail can put the focus on the control whose value was refused.
    m_hWndLastControl = hWndCtrl;
    return hWndCtrl;
}

void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_hWndLastControl) ::SetFocus(m_hWndLastControl);
    throw new CUserException();
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // A control that is already bound stays as it is, so repeated exchanges do not subclass it
    // again.
    if (rControl.m_hWnd) return;
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(hWndCtrl)) pDX->Fail();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        CWnd::FromHandle(hWndCtrl)->GetWindowText(value);
    else
        ::SetWindowTextA(hWndCtrl, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        CString text;
        CWnd::FromHandle(hWndCtrl)->GetWindowText(text);
        text.TrimLeft();
        text.TrimRight();
        char* end = nullptr;
        errno = 0;
        long parsed = std::strtol(text, &end, 10);
        // strtol stops at the first character it cannot use: "12a" leaves end at 'a' and is
        // refused. Empty text would parse as 0, so it has its own test.
        if (text.IsEmpty() || *end || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) {
            ::MessageBoxA(classlib::hwndOf(pDX->m_pDlgWnd), "Please enter a whole number.", nullptr,
                          MB_OK | MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = static_cast<int>(parsed);
    } else {
        CString text;
        text.Format("%d", value);
        ::SetWindowTextA(hWndCtrl, text);
    }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(hWndCtrl, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(hWndCtrl, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

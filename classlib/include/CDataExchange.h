// Dialog data exchange: DoDataExchange binds controls to members and moves
// values between them in either direction.
#pragma once
#include "CWnd.h"
#include "CException.h"

class CLASSLIB_API CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    BOOL m_bSaveAndValidate; // TRUE: controls to members
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;

    // The control's window; fails the exchange when the dialog has no such control.
    HWND PrepareCtrl(int nIDC);
    // Ends the exchange: UpdateData reports FALSE.
    [[noreturn]] void Fail();
};

// Thrown by CDataExchange::Fail; UpdateData catches it.
class CLASSLIB_API CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
public:
    CUserException() = default;
};

// Subclasses the dialog's control nIDC into rControl (once; later calls keep the binding).
CLASSLIB_API void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
CLASSLIB_API void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// Fails the exchange when the text is not a whole number.
CLASSLIB_API void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
CLASSLIB_API void DDX_Check(CDataExchange* pDX, int nIDC, int& value);

/// @file
/// Dialog data exchange.
#pragma once
#include "CWnd.h"
#include "CException.h"

/// @addtogroup classlib
/// @{

/// One data exchange of CDialog::UpdateData(): DoDataExchange() binds
/// controls to members and moves values between them in either direction.
class CLASSLIB_API CDataExchange {
public:
    /// An exchange for a dialog, into the members (TRUE) or into the controls.
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    BOOL m_bSaveAndValidate; ///< TRUE: controls to members
    CWnd* m_pDlgWnd;                   ///< the dialog
    HWND m_hWndLastControl = nullptr;  ///< the control exchanged last

    /// The control's window; fails the exchange when the dialog has no such control.
    HWND PrepareCtrl(int nIDC);
    /// Ends the exchange: UpdateData reports FALSE.
    [[noreturn]] void Fail();
};

/// Thrown by CDataExchange::Fail; UpdateData catches it.
class CLASSLIB_API CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
public:
    /// The exception.
    CUserException() = default;
};

/// Subclasses the dialog's control nIDC into rControl (once; later calls keep the binding).
CLASSLIB_API void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
/// Moves a control's text to or from a string.
CLASSLIB_API void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
/// Moves a control's text to or from a number; fails the exchange when the
/// text is not a whole number.
CLASSLIB_API void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
/// Moves a button's check state (BST_*) to or from a number.
CLASSLIB_API void DDX_Check(CDataExchange* pDX, int nIDC, int& value);

/// @}

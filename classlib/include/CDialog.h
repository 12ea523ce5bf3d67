/// @file
/// Dialog windows from templates.
#pragma once
#include "CWnd.h"

class CDataExchange;

/// @addtogroup classlib
/// @{

/// A dialog window from a template: modal (DoModal()) with the library's own
/// modal loop, so PreTranslateMessage() sees every message, or modeless
/// (Create()). The object is its creator's (on the stack for a modal one); a
/// dialog belongs to the thread that runs it.
class CLASSLIB_API CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
    DECLARE_MESSAGE_MAP()
public:
    /// A dialog without a template yet (InitModalIndirect() or Create() gives one).
    CDialog();
    /// A dialog of a template resource, found by id through
    /// AfxFindResourceHandle when the dialog runs.
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    /// A dialog of a template resource found by name.
    explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    /// Destroys the window if it still exists.
    ~CDialog() override;

    /// Uses a template in memory instead of a resource; the memory stays the
    /// caller's and must outlive DoModal().
    BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr,
                           void* lpDialogInit = nullptr);
    /// Uses a template in global memory, the caller's.
    BOOL InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = nullptr);

    /// Runs the dialog modally on the calling thread.
    /// @return the EndDialog() result; -1 when the template is missing or the
    ///         window cannot be created
    virtual INT_PTR DoModal();
    /// @name Modeless creation
    /// @{

    /// Creates the dialog modeless from a template resource (by id or name)
    /// or from memory; the window lives until destroyed. @return TRUE when created
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr,
                                void* lpDialogInit = nullptr);
    /// @}

    /// Ends a modal dialog with a result (DoModal() returns it).
    void EndDialog(int nResult);
    /// Runs DoDataExchange(): into the members (TRUE) or into the controls (FALSE).
    /// @return FALSE when a value failed its check
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    /// Moves the focus to the next control.
    void NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    /// Moves the focus to a control.
    void GotoDlgCtrl(CWnd* pWndCtrl) {
        ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl ? pWndCtrl->m_hWnd : nullptr),
                       1);
    }
    /// Makes a button the default one.
    void SetDefID(UINT nID) { ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0); }

    /// WM_INITDIALOG: exchanges data into the controls; a failure ends the
    /// dialog with -1. @return TRUE to let the system set the focus
    virtual BOOL OnInitDialog();
    /// IDOK: takes the controls' data and ends with IDOK.
    virtual void OnOK();
    /// IDCANCEL: ends with IDCANCEL.
    virtual void OnCancel();
    /// Binds controls to members (nothing in this class).
    virtual void DoDataExchange(CDataExchange* pDX);
    /// Keyboard and mouse messages of the dialog's windows through IsDialogMessage.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    /// Runs the modal loop; leaves when EndModalLoop() is called or WM_QUIT arrives.
    /// @return the result given to EndModalLoop()
    int RunModalLoop();
    /// Leaves the modal loop with a result.
    void EndModalLoop(int nResult);
    /// @return TRUE while the modal loop runs
    BOOL ContinueModal() const { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

    LPCSTR m_lpszTemplateName;         ///< the template resource (an id as MAKEINTRESOURCE)
    UINT m_nIDHelp;                    ///< the template's id
    LPCDLGTEMPLATE m_lpDialogTemplate; ///< a template in memory, the caller's
    HGLOBAL m_hDialogTemplate;         ///< a template in global memory, the caller's
    CWnd* m_pParentWnd;                ///< the owner given
    HWND m_hWndTop;                    ///< the top-level owner while modal

protected:
    /// WM_INITDIALOG: calls OnInitDialog().
    afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);
    /// Creates the window of a running dialog from a template.
    BOOL CreateRunning(LPCDLGTEMPLATE lpTemplate, HINSTANCE hInst, HWND hWndParent);
};

/// @}

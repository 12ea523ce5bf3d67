// Dialog windows from templates: modal (DoModal) with the library's own modal
// loop, so PreTranslateMessage sees every message, or modeless (Create).
#pragma once
#include "CWnd.h"

class CDataExchange;

class CLASSLIB_API CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
    DECLARE_MESSAGE_MAP()
public:
    CDialog();
    // The template is found by id through AfxFindResourceHandle when the dialog runs.
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // A template in memory, used instead of a resource. The memory stays the caller's.
    BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr,
                           void* lpDialogInit = nullptr);
    BOOL InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = nullptr);

    // The EndDialog result; -1 when the template is missing or the window cannot be created.
    virtual INT_PTR DoModal();
    // Modeless.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr,
                                void* lpDialogInit = nullptr);

    void EndDialog(int nResult);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    void NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void GotoDlgCtrl(CWnd* pWndCtrl) {
        ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl ? pWndCtrl->m_hWnd : nullptr),
                       1);
    }
    void SetDefID(UINT nID) { ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0); }

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The modal loop; leaves when EndModalLoop is called or WM_QUIT arrives.
    int RunModalLoop();
    void EndModalLoop(int nResult);
    BOOL ContinueModal() const { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

    LPCSTR m_lpszTemplateName;
    UINT m_nIDHelp;
    LPCDLGTEMPLATE m_lpDialogTemplate;
    HGLOBAL m_hDialogTemplate;
    CWnd* m_pParentWnd;
    HWND m_hWndTop;

protected:
    afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);
    BOOL CreateRunning(LPCDLGTEMPLATE lpTemplate, HINSTANCE hInst, HWND hWndParent);
};

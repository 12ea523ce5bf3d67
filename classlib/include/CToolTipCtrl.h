// Tooltip control. Its owner relays mouse messages to it from PreTranslateMessage.
#pragma once
#include "CWnd.h"

class CLASSLIB_API CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    CToolTipCtrl() = default;
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);

    // A tool for the whole of pWnd (a child control) with a string resource id or a text.
    BOOL AddTool(CWnd* pWnd, UINT nIDText);
    BOOL AddTool(CWnd* pWnd, LPCSTR lpszText);
    void DelTool(CWnd* pWnd);
    void UpdateTipText(LPCSTR lpszText, CWnd* pWnd);
    void Activate(BOOL bActivate) { ::SendMessageA(m_hWnd, TTM_ACTIVATE, bActivate, 0); }
    void SetDelayTime(UINT nDelay) {
        ::SendMessageA(m_hWnd, TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(nDelay));
    }
    int GetToolCount() const { return static_cast<int>(::SendMessageA(m_hWnd, TTM_GETTOOLCOUNT, 0, 0)); }
    // Hands a mouse message of the owner's windows to the tooltip.
    void RelayEvent(LPMSG lpMsg);

private:
    BOOL addTool(CWnd* pWnd, LPSTR lpszText, HINSTANCE hInst);
};

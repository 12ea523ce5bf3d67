/*
 * Runs a common-controls tooltip window whose tools are other windows. Adding, deleting and
 * changing text all build the tool's identity with toolFor, from the window's handle and its
 * parent's, so they refer to the same tool as long as the window keeps its parent. Create comes
 * first, then tools are added, and the owner passes its mouse messages through RelayEvent for tips
 * to appear.
 */
#include "CToolTipCtrl.h"
#include "SafeHwnd.h"
#include "AfxModule.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

namespace {
// The first version of the record: understood by every version of the control.
const UINT kToolInfoSize = TTTOOLINFOA_V1_SIZE;

TOOLINFOA toolFor(CWnd* pWnd) {
    TOOLINFOA ti = {};
    ti.cbSize = kToolInfoSize;
    ti.uFlags = TTF_IDISHWND; // the owner relays mouse messages itself
    ti.hwnd = ::GetParent(classlib::hwndOf(pWnd));
    ti.uId = reinterpret_cast<UINT_PTR>(classlib::hwndOf(pWnd));
    return ti;
}
} // namespace

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);
    return CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | dwStyle,
                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, classlib::hwndOf(pParentWnd),
                    nullptr);
}

BOOL CToolTipCtrl::addTool(CWnd* pWnd, LPSTR lpszText, HINSTANCE hInst) {
    // A tool is identified by its handle, so both the tooltip and the window must exist first;
    // otherwise nothing is sent.
    if (!m_hWnd || !classlib::hwndOf(pWnd)) return FALSE;
    TOOLINFOA ti = toolFor(pWnd);
    ti.hinst = hInst;
    ti.lpszText = lpszText;
    return static_cast<BOOL>(::SendMessageA(m_hWnd, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText) {
    // String resources are stored in blocks of 16 numbered from 1, so id 100 lies in block (100 >>
    // 4) + 1 = 7. The module found for that block goes along as hinst, for the control to load the
    // text from.
    LPCSTR name = MAKEINTRESOURCEA((nIDText >> 4) + 1);
    return addTool(pWnd, MAKEINTRESOURCEA(nIDText), AfxFindResourceHandle(name, RT_STRING));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCSTR lpszText) {
    return addTool(pWnd, const_cast<LPSTR>(lpszText ? lpszText : ""), nullptr);
}

void CToolTipCtrl::DelTool(CWnd* pWnd) {
    TOOLINFOA ti = toolFor(pWnd);
    ::SendMessageA(m_hWnd, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCSTR lpszText, CWnd* pWnd) {
    TOOLINFOA ti = toolFor(pWnd);
    ti.lpszText = const_cast<LPSTR>(lpszText ? lpszText : "");
    ::SendMessageA(m_hWnd, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::RelayEvent(LPMSG lpMsg) {
    if (m_hWnd && lpMsg) ::SendMessageA(m_hWnd, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg));
}

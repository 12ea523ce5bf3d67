/*
 * Creates a control of the system COMBOBOX class, copies item text into a CString through its raw
 * buffer, and turns the owner-draw messages that reach OnChildNotify into calls of DrawItem and
 * MeasureItem.
 */
#include "CComboBox.h"

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CComboBox::GetLBText(int nIndex, CString& rString) const {
    int nLen = GetLBTextLen(nIndex);
    if (nLen == CB_ERR) {
        rString.Empty();
        return CB_ERR;
    }
    // The length comes first, so the buffer always holds the item and its NUL.
    LPSTR buf = rString.GetBuffer(nLen);
    int nGot = static_cast<int>(
        ::SendMessageA(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(buf)));
    // On CB_ERR the buffer is closed at length 0, so a failed read leaves an empty string.
    rString.ReleaseBuffer(nGot == CB_ERR ? 0 : nGot);
    return nGot;
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The base class goes first; the owner-draw handlers run only for a message it did not take.
    if (CWnd::OnChildNotify(message, wParam, lParam, pResult)) return TRUE;
    if (message == WM_DRAWITEM)
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    else if (message == WM_MEASUREITEM)
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    else
        return FALSE;
    if (pResult) *pResult = TRUE;
    return TRUE;
}

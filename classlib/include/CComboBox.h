// Combo box control. Index results are CB_ERR (-1) when there is no such item.
#pragma once
#include "CWnd.h"

// Drives a Windows combo box by turning the inline calls into synchronous messages to m_hWnd, so
// the window must exist first. The control itself holds the items, their data and the selection;
// nothing is cached here. String calls share one private helper that packs the pointer into
// LPARAM.
class CLASSLIB_API CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    CComboBox() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCount() const { return static_cast<int>(::SendMessageA(m_hWnd, CB_GETCOUNT, 0, 0)); }
    int GetCurSel() const { return static_cast<int>(::SendMessageA(m_hWnd, CB_GETCURSEL, 0, 0)); }
    // Passing -1 clears the selection and also returns CB_ERR, so that result is not a failure
    // there. The parent gets no CBN_SELCHANGE.
    int SetCurSel(int nSelect) {
        return static_cast<int>(::SendMessageA(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(nSelect), 0));
    }
    int AddString(LPCSTR lpszString) { return send(CB_ADDSTRING, 0, lpszString); }
    // Unlike AddString, this does not sort a CBS_SORT list; -1 appends.
    int InsertString(int nIndex, LPCSTR lpszString) {
        return send(CB_INSERTSTRING, static_cast<WPARAM>(nIndex), lpszString);
    }
    // Returns the number of items left. Later items move down by one, so delete from the highest
    // index when looping.
    int DeleteString(UINT nIndex) {
        return static_cast<int>(::SendMessageA(m_hWnd, CB_DELETESTRING, nIndex, 0));
    }
    void ResetContent() { ::SendMessageA(m_hWnd, CB_RESETCONTENT, 0, 0); }
    // The search begins after nIndexStart and wraps round; -1 covers the whole list.
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const {
        return send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), lpszFind);
    }
    // Matches a prefix, ignoring case.
    int SelectString(int nStartAfter, LPCSTR lpszString) {
        return send(CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), lpszString);
    }
    // The item's text; empty, and CB_ERR, for an index outside the list.
    int GetLBText(int nIndex, CString& rString) const;
    // Excludes the terminating null, so a buffer needs one more character.
    int GetLBTextLen(int nIndex) const {
        return static_cast<int>(::SendMessageA(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex), 0));
    }
    // CB_ERR comes back as all bits set, the same as a stored -1.
    DWORD_PTR GetItemData(int nIndex) const {
        return static_cast<DWORD_PTR>(::SendMessageA(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0));
    }
    int SetItemData(int nIndex, DWORD_PTR dwItemData) {
        return static_cast<int>(::SendMessageA(m_hWnd, CB_SETITEMDATA, static_cast<WPARAM>(nIndex),
                                               static_cast<LPARAM>(dwItemData)));
    }
    void ShowDropDown(BOOL bShowIt = TRUE) { ::SendMessageA(m_hWnd, CB_SHOWDROPDOWN, bShowIt, 0); }
    BOOL GetDroppedState() const {
        return static_cast<BOOL>(::SendMessageA(m_hWnd, CB_GETDROPPEDSTATE, 0, 0));
    }

    // Owner-drawn combo boxes draw and measure here; the defaults do nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    // Without CBS_HASSTRINGS, an owner-drawn control stores the pointer itself when adding, so the
    // text must outlive the item.
    int send(UINT msg, WPARAM w, LPCSTR s) const {
        return static_cast<int>(::SendMessageA(m_hWnd, msg, w, reinterpret_cast<LPARAM>(s)));
    }
};

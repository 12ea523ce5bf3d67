/// @file
/// Push button, check box and radio button control.
#pragma once
#include "CWnd.h"

/// @addtogroup classlib
/// @{

/// A push button, check box or radio button of the system (class "BUTTON"),
/// created or bound to a dialog's button; its calls are the button
/// messages, sent on the caller's thread.
class CLASSLIB_API CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    /// No window yet.
    CButton() = default;
    /// Creates the button as a child window. @return TRUE when created
    BOOL Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    /// @return the BM_GETSTATE bits (checked, pushed, focus)
    UINT GetState() const { return static_cast<UINT>(::SendMessageA(m_hWnd, BM_GETSTATE, 0, 0)); }
    /// Shows the button pushed (TRUE) or not.
    void SetState(BOOL bHighlight) { ::SendMessageA(m_hWnd, BM_SETSTATE, bHighlight, 0); }
    /// @return BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE
    int GetCheck() const { return static_cast<int>(::SendMessageA(m_hWnd, BM_GETCHECK, 0, 0)); }
    /// Sets the check state (BST_*).
    void SetCheck(int nCheck) { ::SendMessageA(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(nCheck), 0); }
    /// @return the button style bits (the low word of the window style)
    UINT GetButtonStyle() const { return static_cast<UINT>(::GetWindowLongA(m_hWnd, GWL_STYLE)) & 0xFFFF; }
    /// Changes the button style (BM_SETSTYLE), redrawn when @p bRedraw.
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) {
        ::SendMessageA(m_hWnd, BM_SETSTYLE, nStyle, bRedraw);
    }
    /// Shows a bitmap, which stays the caller's. @return the previous one
    HBITMAP SetBitmap(HBITMAP hBitmap) {
        return reinterpret_cast<HBITMAP>(
            ::SendMessageA(m_hWnd, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
    }
    /// @return the bitmap shown, or null
    HBITMAP GetBitmap() const {
        return reinterpret_cast<HBITMAP>(::SendMessageA(m_hWnd, BM_GETIMAGE, IMAGE_BITMAP, 0));
    }

    /// Owner-drawn buttons draw here (WM_DRAWITEM reflected from the parent); the default draws nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    /// Takes the WM_DRAWITEM the parent reflects to DrawItem().
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

/// @}

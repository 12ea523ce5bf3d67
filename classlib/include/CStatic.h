/// @file
/// Static text, frame or picture control.
#pragma once
#include "CWnd.h"

/// @addtogroup classlib
/// @{

/// A static text, frame or picture control of the system (class "STATIC"),
/// created or bound to a dialog's control.
class CLASSLIB_API CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    /// No window yet.
    CStatic() = default;
    /// Creates the control as a child window. @return TRUE when created
    BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);

    /// Shows a bitmap, which stays the caller's. @return the previous one
    HBITMAP SetBitmap(HBITMAP hBitmap) {
        return reinterpret_cast<HBITMAP>(
            ::SendMessageA(m_hWnd, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
    }
    /// @return the bitmap shown, or null
    HBITMAP GetBitmap() const {
        return reinterpret_cast<HBITMAP>(::SendMessageA(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0));
    }
    /// Shows an icon, which stays the caller's. @return the previous one
    HICON SetIcon(HICON hIcon) {
        return reinterpret_cast<HICON>(
            ::SendMessageA(m_hWnd, STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0));
    }
    /// @return the icon shown, or null
    HICON GetIcon() const { return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, STM_GETICON, 0, 0)); }
};

/// @}

/// @file
/// Device-context wrappers.
#pragma once
#include "CObject.h"
#include "CString.h"
#include "afxtypes.h"

class CWnd;

/// @addtogroup classlib
/// @{

/// A device context: either borrowed (Attach/Detach, the temporary ones
/// handed to message handlers, which stay the caller's) or owned, one it
/// created. Used on one thread.
class CLASSLIB_API CDC : public CObject {
    DECLARE_DYNCREATE(CDC)
public:
    /// No DC yet.
    CDC();
    /// Deletes a DC this object created with CreateCompatibleDC; an attached one is left alone.
    ~CDC() override;

    HDC m_hDC; ///< the DC, or null
    /// @return the DC, or null
    operator HDC() const { return m_hDC; }
    /// @return the DC, or null (also through a null pointer)
    HDC GetSafeHdc() const;

    /// Borrows a DC. @return FALSE for null or when one is held
    BOOL Attach(HDC hDC);
    /// Gives a borrowed DC back. @return it
    HDC Detach();
    /// Creates a memory DC compatible with another (null: the screen), owned by this object.
    /// @return FALSE when one is held or the system refuses
    BOOL CreateCompatibleDC(CDC* pDC);
    /// Deletes an owned DC. @return FALSE when none is held or it is borrowed
    BOOL DeleteDC();

    /// @name Drawing
    /// @{

    /// The GDI call of the same name on m_hDC, with its result.
    HGDIOBJ SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }
    COLORREF SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
    COLORREF SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
    int SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
        return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
    }
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillRect(LPCRECT lpRect, HBRUSH hBrush) { ::FillRect(m_hDC, lpRect, hBrush); }
    BOOL TextOut(int x, int y, LPCSTR lpszString, int nCount) {
        return ::TextOutA(m_hDC, x, y, lpszString, nCount);
    }
    BOOL TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }
    int DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
        return ::DrawTextA(m_hDC, lpszString, nCount, lpRect, nFormat);
    }
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
        return DrawText(str, str.GetLength(), lpRect, nFormat);
    }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL Rectangle(LPCRECT lpRect) {
        return ::Rectangle(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    }
    int GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }
    CSize GetTextExtent(LPCSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }
    int SaveDC() { return ::SaveDC(m_hDC); }
    BOOL RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
    int IntersectClipRect(LPCRECT lpRect) {
        return ::IntersectClipRect(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    }
    int SelectClipRgn(HRGN hRgn) { return ::SelectClipRgn(m_hDC, hRgn); }
    /// @}

protected:
    BOOL m_bOwned; ///< the DC was created by this object
};

/// The DC of one WM_PAINT, between BeginPaint (construction) and EndPaint (destruction).
class CLASSLIB_API CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)
public:
    /// Begins painting the window.
    explicit CPaintDC(CWnd* pWnd);
    /// Ends painting.
    ~CPaintDC() override;
    PAINTSTRUCT m_ps; ///< BeginPaint's record

protected:
    HWND m_hWnd; ///< the window painted
};

/// GetDC (construction) and ReleaseDC (destruction) of a window's client area.
class CLASSLIB_API CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    /// Gets the window's client DC.
    explicit CClientDC(CWnd* pWnd);
    /// Releases it.
    ~CClientDC() override;

protected:
    HWND m_hWnd; ///< the window
};

/// GetWindowDC (construction) and ReleaseDC (destruction) of a whole window.
class CLASSLIB_API CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)
public:
    /// Gets the window's DC.
    explicit CWindowDC(CWnd* pWnd);
    /// Releases it.
    ~CWindowDC() override;

protected:
    HWND m_hWnd; ///< the window
};

/// @}

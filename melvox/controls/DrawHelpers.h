/// @file
/// Drawing helpers shared by every skinned control: the shared text font, the
/// disabled text colours, the shared paint buffer, parent backgrounds painted
/// into a child's DC, shadowed text and the module image folder. Plain
/// functions over module-wide state, for the user-interface thread only.
#pragma once

/// @addtogroup controls
/// @{
#include <windows.h>
#include "MelvoxExport.h"

/// Resource strings of MelvoxRC.dll read here and by the image button.
#define IDS_SKIN_FONT_FACE 29030       ///< face name of the shared font
#define IDS_SKIN_FONT_HEIGHT 29031     ///< its height, decimal (LOGFONT units)
#define IDS_SKIN_TEXT_COLORS 29032     ///< five hex COLORREFs: normal, -, -, hover text, hover shadow
#define IDS_SKIN_DISABLED_COLORS 29033 ///< two hex COLORREFs: disabled text, disabled shadow

/// The shared font: created by the first user, deleted when the last one goes.
MELVOX_API void ufnAddRefSharedFont();
/// Result of DeleteObject when that was the last user, else 0.
MELVOX_API BOOL ufnReleaseSharedFont();

/// Holds a reference on the shared font for a scope, typically one paint.
class MELVOX_API CuSharedFont {
public:
    CuSharedFont();
    ~CuSharedFont();
    CuSharedFont(const CuSharedFont&) = delete;
    CuSharedFont& operator=(const CuSharedFont&) = delete;
    /// @return the shared font, the module's (never delete it); valid while
    ///         this object lives
    HFONT GetFont() const;
};

/// Parses string 29033 into the two values; a value the string does not
/// supply keeps what the caller pre-set.
MELVOX_API void ufnGetDisabledTextColors(int* text, int* shadow);

/// Text in textColor over a copy in shadowColor moved by (*dx, *dy); offset
/// (0, 0) draws the text once. The DC's text colour is restored.
MELVOX_API void ufnDrawShadowText(HDC dc, const RECT* rc, LPCSTR text, int length, COLORREF textColor,
                                  COLORREF shadowColor, UINT format, const int* dx, const int* dy);

/// The parent paints its background (WM_ERASEBKGND) under the child into the
/// child's DC. 1 when every coordinate step succeeded.
MELVOX_API BOOL ufnPaintParentBackground(HWND parent, HWND child, HDC dc);
/// The window paints its own background for rc (null or empty: the client
/// area) into bmp.
MELVOX_API BOOL ufnEraseWindowToBitmap(HBITMAP bmp, HWND wnd, const RECT* rc);
/// New bitmaps holding a background; the caller deletes them. They take no
/// GDI+ reference of their own: call them while an image object lives.
MELVOX_API HBITMAP ufnCaptureWindowBackground(HWND wnd, const RECT* rc);
/// The parent's background under the child, as ufnPaintParentBackground()
/// paints it; see ufnCaptureWindowBackground().
MELVOX_API HBITMAP ufnCaptureParentBackground(HWND parent, HWND child);

/// The shared paint buffer: one off-screen bitmap reused by every control.
/// Made at module start-up (at least 800 x 600), freed at shut-down.
MELVOX_API BOOL ufnInitPaintBuffer();
/// Frees the shared paint buffer (module shut-down).
MELVOX_API void ufnFreePaintBuffer();
/// Makes the bitmap at least cx x cy (a new one is exactly cx x cy).
MELVOX_API BOOL ufnPreparePaintBuffer(HDC compatibleWith, int cx, int cy);
/// A memory DC holding the buffer, valid until ufnEndPaintBuffer.
MELVOX_API HDC ufnBeginPaintBuffer();
/// Gives back the DC of ufnBeginPaintBuffer().
MELVOX_API void ufnEndPaintBuffer();
/// Copies (0, 0, cx, cy) of the buffer to (x, y) of target; nothing outside
/// Begin/End.
MELVOX_API void ufnBlitPaintBuffer(HDC target, int x, int y, int cx, int cy);

/// The size of a GDI bitmap in pixels; FALSE for null or a handle that is no bitmap.
MELVOX_API BOOL ufnGetBitmapSize(HBITMAP bmp, SIZE* out);
/// The module image folder, ending in a backslash; every skin path is below it.
MELVOX_API const char* ufnGetImageFolder();

/// @}

/// @file
/// The image object every skinned control draws from: one picture loaded from
/// a PNG or bitmap file, a resource, a GDI bitmap or a DIB, optionally cut out
/// of a strip and given transparency from a mask picture. Opaque pictures draw
/// with block copies; pictures with alpha blend through GDI+.
///
/// Objects come from ufnCreateImage and go with fnRelease. Coordinates are
/// pixels; a width or height of 0 means "the rest of the picture" where said.
#pragma once

/// @defgroup controls Control kit
/// Melvox's skinned controls and the image objects and drawing helpers
/// behind them, inside Melvox.dll. Every control, image object and helper is
/// used on the user-interface thread only; controls report to their parent
/// synchronously with SendMessage.

/// @addtogroup controls
/// @{
#include <windows.h>
#include "MelvoxExport.h"

typedef DWORD MVX_ARGB;

class IuImage {
public:
    virtual void fnFree() = 0;
    /// folder + file, with folder + mask when mask is given and not empty.
    virtual BOOL fnLoadFromFolder(const char* folder, const char* file, const char* mask, int x, int y, int w,
                                  int h) = 0;
    virtual BOOL fnLoadFromResource(HINSTANCE module, UINT bitmapId, UINT maskId, int x, int y, int w,
                                    int h) = 0;
    /// Cell (x, y, w, h) of the file at path; with a mask, the mask's red
    /// channel limits the alpha. Paths of 260 characters or more are refused.
    virtual BOOL fnLoadFromFile(const char* path, const char* mask, int x, int y, int w, int h) = 0;
    /// The caller keeps its bitmap.
    virtual BOOL fnAttachBitmap(HBITMAP bmp, HPALETTE palette) = 0;
    virtual BOOL fnAttachDib(const BITMAPINFO* info, void* bits) = 0;
    virtual BOOL fnSetPaletteRGB(const COLORREF* colors, int count) = 0;
    virtual BOOL fnSetPalette(const MVX_ARGB* colors, int count) = 0;
    virtual BOOL fnGetPalette(MVX_ARGB* colors, int count) = 0;
    virtual BOOL fnSetPaletteAlpha(int index, BYTE alpha) = 0;
    virtual BOOL fnSetPaletteEntry(int index, MVX_ARGB color) = 0;
    virtual BOOL fnSetPaletteEntryRGB(int index, COLORREF color) = 0;
    virtual SIZE fnGetSize() = 0;
    /// New bitmaps the caller owns.
    virtual BOOL fnCreateDibSection(WORD bitsPerPixel, HBITMAP* out) = 0;
    virtual BOOL fnCreateHBitmap(HBITMAP* out) = 0;
    virtual BOOL fnIsValid() = 0;
    virtual BOOL fnDrawRect(HDC dc, const RECT* rc) = 0;
    virtual BOOL fnDraw(HDC dc, int x, int y, int w, int h) = 0;
    /// Source (sx, sy, w, h) at (x, y); w or h 0: the natural size.
    virtual BOOL fnDrawPart(HDC dc, int x, int y, int sx, int sy, int w, int h) = 0;
    /// The cell (sx, sy, w, h) repeated over rc, the last row and column cut.
    virtual BOOL fnTile(HDC dc, const RECT* rc, int sx, int sy, int w, int h) = 0;
    /// The cell in nine parts: corners at natural size, edges and centre tiled.
    virtual BOOL fnPaint9Cell(HDC dc, const RECT* rc, int sx, int sy, int w, int h) = 0;
    virtual BOOL fnPaint9CellAll(HDC dc, const RECT* rc) = 0;
    virtual BOOL fnCreateBlank(int w, int h) = 0;
    /// A DC drawing onto the picture, until fnReleaseDC.
    virtual HDC fnGetDC() = 0;
    virtual BOOL fnReleaseDC(HDC dc) = 0;
    virtual void fnRelease() = 0;

protected:
    ~IuImage() = default; ///< objects go with fnRelease
};

/// A new empty image object, or null when memory runs out.
MELVOX_API IuImage* ufnCreateImage();
/// folder + file (folder null: the module image folder) as a GDI bitmap the
/// caller owns; null when it cannot be read or the path does not fit.
MELVOX_API HBITMAP ufnLoadBitmapFile(const char* folder, const char* file);

/// @}

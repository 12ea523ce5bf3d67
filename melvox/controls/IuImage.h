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

/// A colour with alpha: 0xAARRGGBB, as GDI+ counts it.
typedef DWORD MVX_ARGB;

/// One picture a control draws from; see the file's description.
///
/// An object is made by ufnCreateImage(), belongs to whoever made it and goes
/// with fnRelease(), never with delete. Results are TRUE for success and
/// FALSE for failure (a null argument, nothing loaded, a platform refusal).
/// User-interface thread only.
class IuImage {
public:
    /// Drops the picture (a DC still lent out becomes invalid); the object stays.
    virtual void fnFree() = 0;
    /// Loads a cell of a file below a folder, optionally with a mask.
    /// @param folder the folder, ending in a backslash
    /// @param file   the file below it (PNG or bitmap)
    /// @param mask   a mask file below the same folder; null or empty: none
    /// @param x      the cell's left edge in the file
    /// @param y      its top edge
    /// @param w      its width; 0: the rest of the picture
    /// @param h      its height; 0: the rest
    virtual BOOL fnLoadFromFolder(const char* folder, const char* file, const char* mask, int x, int y, int w,
                                  int h) = 0;
    /// Loads a cell of a bitmap resource, optionally with a mask bitmap.
    /// @param module   the module holding the bitmaps
    /// @param bitmapId the bitmap's id
    /// @param maskId   the mask's id; 0: none
    /// @param x        the cell's left edge
    /// @param y        its top edge
    /// @param w        its width; 0: the rest of the picture
    /// @param h        its height; 0: the rest
    virtual BOOL fnLoadFromResource(HINSTANCE module, UINT bitmapId, UINT maskId, int x, int y, int w,
                                    int h) = 0;
    /// Loads cell (x, y, w, h) of the file at path; with a mask, the mask's red
    /// channel limits the alpha. Paths of 260 characters or more are refused.
    /// @param path the file (PNG or bitmap)
    /// @param mask the mask file; null or empty: none
    /// @param x    the cell's left edge
    /// @param y    its top edge
    /// @param w    its width; 0: the rest of the picture
    /// @param h    its height; 0: the rest
    virtual BOOL fnLoadFromFile(const char* path, const char* mask, int x, int y, int w, int h) = 0;
    /// Takes a copy of a GDI bitmap; the caller keeps its bitmap.
    virtual BOOL fnAttachBitmap(HBITMAP bmp, HPALETTE palette) = 0;
    /// Takes a copy of a DIB; the caller keeps its memory.
    virtual BOOL fnAttachDib(const BITMAPINFO* info, void* bits) = 0;
    /// Sets the palette of an indexed picture from GDI colours (opaque).
    /// @param colors the entries
    /// @param count  1 to 256
    virtual BOOL fnSetPaletteRGB(const COLORREF* colors, int count) = 0;
    /// Sets the palette from colours with alpha.
    /// @param colors the entries
    /// @param count  1 to 256
    virtual BOOL fnSetPalette(const MVX_ARGB* colors, int count) = 0;
    /// Reads the picture's palette.
    /// @param colors receives the entries
    /// @param count  room at @p colors; the first @p count entries of a larger palette
    virtual BOOL fnGetPalette(MVX_ARGB* colors, int count) = 0;
    /// Changes one entry's alpha of the palette set before.
    virtual BOOL fnSetPaletteAlpha(int index, BYTE alpha) = 0;
    /// Changes one entry of the palette set before.
    virtual BOOL fnSetPaletteEntry(int index, MVX_ARGB color) = 0;
    /// Changes one entry of the palette set before, opaque.
    virtual BOOL fnSetPaletteEntryRGB(int index, COLORREF color) = 0;
    /// @return the picture's size in pixels; 0 x 0 when nothing is loaded
    virtual SIZE fnGetSize() = 0;
    /// A new DIB section of the picture, the caller's to delete.
    /// @param bitsPerPixel the section's depth
    /// @param out          receives it
    virtual BOOL fnCreateDibSection(WORD bitsPerPixel, HBITMAP* out) = 0;
    /// A new GDI bitmap of the picture, the caller's to delete.
    virtual BOOL fnCreateHBitmap(HBITMAP* out) = 0;
    /// TRUE when a picture of at least one pixel is loaded.
    virtual BOOL fnIsValid() = 0;
    /// Draws the picture's top-left part of the rectangle's size into it, unscaled.
    virtual BOOL fnDrawRect(HDC dc, const RECT* rc) = 0;
    /// Draws the picture's top-left (w x h) at (x, y), unscaled; w or h 0: the natural size.
    virtual BOOL fnDraw(HDC dc, int x, int y, int w, int h) = 0;
    /// Draws source (sx, sy, w, h) at (x, y); w or h 0: the natural size.
    virtual BOOL fnDrawPart(HDC dc, int x, int y, int sx, int sy, int w, int h) = 0;
    /// Repeats the cell (sx, sy, w, h) over rc, the last row and column cut;
    /// w or h 0 (or past the edge): to the picture's edge.
    virtual BOOL fnTile(HDC dc, const RECT* rc, int sx, int sy, int w, int h) = 0;
    /// Draws the cell over rc in nine parts: corners at natural size, edges
    /// and centre tiled.
    virtual BOOL fnPaint9Cell(HDC dc, const RECT* rc, int sx, int sy, int w, int h) = 0;
    /// fnPaint9Cell() with the whole picture as the cell.
    virtual BOOL fnPaint9CellAll(HDC dc, const RECT* rc) = 0;
    /// Replaces the picture by a blank 24-bit one of w x h pixels (both above 0).
    virtual BOOL fnCreateBlank(int w, int h) = 0;
    /// Lends a DC drawing onto the picture, until fnReleaseDC(); one at a time.
    /// @return the DC, the object's; null when nothing is loaded or the
    ///         object was released
    virtual HDC fnGetDC() = 0;
    /// Takes back the DC fnGetDC() lent.
    /// @return FALSE for any other DC
    virtual BOOL fnReleaseDC(HDC dc) = 0;
    /// Ends the object. While a DC is lent out it goes when the DC comes back
    /// through fnReleaseDC(); a second release is harmless.
    virtual void fnRelease() = 0;

protected:
    ~IuImage() = default; ///< objects go with fnRelease
};

/// A new empty image object.
/// @return the object, the caller's until IuImage::fnRelease(); null when
///         memory runs out
MELVOX_API IuImage* ufnCreateImage();
/// Reads an image file into a GDI bitmap.
/// @param folder the folder, ending in a backslash; null: the module image folder
/// @param file   the file below it
/// @return a bitmap the caller deletes; null when it cannot be read or the
///         path does not fit
MELVOX_API HBITMAP ufnLoadBitmapFile(const char* folder, const char* file);

/// @}

/// @file
/// The one implementation of IuImage.
#pragma once

/// @addtogroup controls
/// @{
#include <memory>
#include "CuGdiplusRef.h"
#include "CuLiveObject.h"
#include "GdiplusHandles.h"
#include "IuImage.h"

/// Paths of image files and of the caches live in buffers of this size.
constexpr int MVX_IMAGE_PATH_SIZE = 260;

/// The one implementation of IuImage, inside Melvox.dll. Hosts reach it
/// through ufnCreateImage(); it is not exported by name. Each object stands in
/// the control kit's registry of images from construction to destruction.
class CuImage final : public IuImage {
public:
    /// An empty object; ufnCreateImage() makes them.
    CuImage();

    void fnFree() override;
    BOOL fnLoadFromFolder(const char* folder, const char* file, const char* mask, int x, int y, int w,
                          int h) override;
    BOOL fnLoadFromResource(HINSTANCE module, UINT bitmapId, UINT maskId, int x, int y, int w,
                            int h) override;
    BOOL fnLoadFromFile(const char* path, const char* mask, int x, int y, int w, int h) override;
    BOOL fnAttachBitmap(HBITMAP bmp, HPALETTE palette) override;
    BOOL fnAttachDib(const BITMAPINFO* info, void* bits) override;
    BOOL fnSetPaletteRGB(const COLORREF* colors, int count) override;
    BOOL fnSetPalette(const MVX_ARGB* colors, int count) override;
    BOOL fnGetPalette(MVX_ARGB* colors, int count) override;
    BOOL fnSetPaletteAlpha(int index, BYTE alpha) override;
    BOOL fnSetPaletteEntry(int index, MVX_ARGB color) override;
    BOOL fnSetPaletteEntryRGB(int index, COLORREF color) override;
    SIZE fnGetSize() override;
    BOOL fnCreateDibSection(WORD bitsPerPixel, HBITMAP* out) override;
    BOOL fnCreateHBitmap(HBITMAP* out) override;
    BOOL fnIsValid() override;
    BOOL fnDrawRect(HDC dc, const RECT* rc) override;
    BOOL fnDraw(HDC dc, int x, int y, int w, int h) override;
    BOOL fnDrawPart(HDC dc, int x, int y, int sx, int sy, int w, int h) override;
    BOOL fnTile(HDC dc, const RECT* rc, int sx, int sy, int w, int h) override;
    BOOL fnPaint9Cell(HDC dc, const RECT* rc, int sx, int sy, int w, int h) override;
    BOOL fnPaint9CellAll(HDC dc, const RECT* rc) override;
    BOOL fnCreateBlank(int w, int h) override;
    HDC fnGetDC() override;
    BOOL fnReleaseDC(HDC dc) override;
    void fnRelease() override;

    /// The id this object stands under in the control kit's registry.
    cormedia::LiveId fnLiveId() const { return m_live.fnId(); }

private:
    ~CuImage() = default;
    /// The composed picture becomes this object's; opaque ones get a GDI copy.
    BOOL fnTakePicture(Gdiplus::GpBitmap* picture, Gdiplus::ARGB background, bool alwaysAlpha);
    BOOL fnApplyPalette();
    bool fnDrawComposed(HDC dc, const RECT& r, int kind, int sx, int sy, int d, int e);
    Gdiplus::ColorPalette* fnPalette() const;
    /// Gives the lent DC back to GDI+ and drops its graphics; false when none was lent.
    bool fnTakeBackDC();
    void fnDestroy();

    afx::unique_hdc m_memDC;
    afx::unique_hbitmap m_bitmap;
    HGDIOBJ m_hSelectedOut = nullptr;
    mvx::unique_gpbitmap m_picture;
    int m_nWidth = 0;
    int m_nHeight = 0;
    mvx::unique_gpgraphics m_lentGraphics;
    HDC m_lentDC = nullptr; ///< what fnGetDC lent out of m_lentGraphics
    std::unique_ptr<DWORD[]> m_pPalette; ///< flags, count, then count ARGB entries
    mvx::unique_gpbitmap m_composed;     ///< the last tiled or nine-part layout
    int m_composedKey[7] = {};           ///< its kind, source x, y, cell size and rectangle size
    CuGdiplusRef m_gdiplus;
    /// Released while a DC of the picture is lent out: the object goes when
    /// the DC comes back through fnReleaseDC.
    CuLiveObject m_live{cormedia::kLiveImage};
};

/// @}

#include "CuImage.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>
#include "DrawHelpers.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {
constexpr PixelFormat kFormatARGB = PixelFormat32bppARGB; // 0x26200A
constexpr int kMaxPaletteEntries = 256;

// One picture file and the path it was read from.
struct FileCache {
    char path[MVX_IMAGE_PATH_SIZE] = {};
    mvx::unique_gpbitmap picture;
    void clear() {
        path[0] = '\0';
        picture.reset();
    }
};

// Where alpha pictures blend: a screen-sized copy of the target's area. Its
// pixels are a 32-bit DIB that GDI+ also sees as a bitmap of its own, so a
// blend is done in memory: a graphics on the DC would make every draw a
// round trip through GDI, about 30 of them for one nine-part button.
struct BackBuffer {
    afx::unique_hdc dc;
    afx::unique_hbitmap bitmap;
    HGDIOBJ selectedOut = nullptr;
    mvx::unique_gpbitmap pixels;
    mvx::unique_gpgraphics graphics;
    int width = 0, height = 0;
    void clear() {
        graphics.reset();
        pixels.reset();
        if (dc && selectedOut) SelectObject(dc.get(), selectedOut);
        selectedOut = nullptr;
        dc.reset();
        bitmap.reset();
        width = height = 0;
    }
};

int s_imageCount = 0;
FileCache s_mainCache;
FileCache s_maskCache;
BackBuffer s_back;

void fnImageCreated() {
    if (s_imageCount++ != 0) return;
    s_mainCache.clear();
    s_maskCache.clear();
    s_back.clear();
}

void fnImageReleased() {
    if (s_imageCount <= 0 || --s_imageCount != 0) return;
    s_mainCache.clear();
    s_maskCache.clear();
    s_back.clear();
}

bool fnCopyPath(char (&out)[MVX_IMAGE_PATH_SIZE], const char* a, const char* b = "") {
    const size_t la = std::strlen(a), lb = std::strlen(b);
    if (la + lb >= MVX_IMAGE_PATH_SIZE) return false; // refused, never cut
    std::memcpy(out, a, la);
    std::memcpy(out + la, b, lb + 1);
    return true;
}

// Skin files as decoded, kept for the process in plain memory (no GDI+
// object): a dialog opened again, after its images were released and GDI+
// shut down, takes its pictures from here instead of decoding every PNG once
// more, which under Wine costs milliseconds a file. An entry holds only while
// the file keeps its size and time of writing.
struct DecodedFile {
    std::string path;
    WIN32_FILE_ATTRIBUTE_DATA stamp = {};
    UINT width = 0, height = 0;
    PixelFormat format = 0;
    INT stride = 0;
    REAL dpiX = 0, dpiY = 0;
    std::vector<BYTE> pixels, palette;
};
constexpr size_t kDecodedBytesMax = 8u << 20;
std::vector<DecodedFile> s_decoded;

bool fnSameStamp(const WIN32_FILE_ATTRIBUTE_DATA& a, const WIN32_FILE_ATTRIBUTE_DATA& b) {
    return a.nFileSizeLow == b.nFileSizeLow && a.nFileSizeHigh == b.nFileSizeHigh &&
           CompareFileTime(&a.ftLastWriteTime, &b.ftLastWriteTime) == 0;
}

// A new picture with the kept pixels; null when GDI+ refuses.
GpBitmap* fnPictureOf(const DecodedFile& d) {
    mvx::unique_gpbitmap picture;
    if (GdipCreateBitmapFromScan0(d.width, d.height, 0, d.format, nullptr, picture.put()) != Ok) return nullptr;
    GpRect all = {0, 0, static_cast<INT>(d.width), static_cast<INT>(d.height)};
    BitmapData data = {};
    if (GdipBitmapLockBits(picture.get(), &all, ImageLockModeWrite, d.format, &data) != Ok) return nullptr;
    const size_t row = std::min<size_t>(static_cast<size_t>(std::abs(d.stride)), static_cast<size_t>(std::abs(data.Stride)));
    for (UINT y = 0; y < d.height; ++y)
        std::memcpy(static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                    d.pixels.data() + static_cast<size_t>(y) * std::abs(d.stride), row);
    if (GdipBitmapUnlockBits(picture.get(), &data) != Ok) return nullptr;
    if (!d.palette.empty() &&
        GdipSetImagePalette(picture.get(), reinterpret_cast<const ColorPalette*>(d.palette.data())) != Ok)
        return nullptr;
    GdipBitmapSetResolution(picture.get(), d.dpiX, d.dpiY);
    return picture.release();
}

void fnKeepDecoded(const char* path, const WIN32_FILE_ATTRIBUTE_DATA& stamp, GpBitmap* picture) {
    DecodedFile d;
    d.path = path;
    d.stamp = stamp;
    GdipGetImageWidth(picture, &d.width);
    GdipGetImageHeight(picture, &d.height);
    GdipGetImagePixelFormat(picture, &d.format);
    GdipGetImageHorizontalResolution(picture, &d.dpiX);
    GdipGetImageVerticalResolution(picture, &d.dpiY);
    GpRect all = {0, 0, static_cast<INT>(d.width), static_cast<INT>(d.height)};
    BitmapData data = {};
    if (GdipBitmapLockBits(picture, &all, ImageLockModeRead, d.format, &data) != Ok) return;
    d.stride = std::abs(data.Stride);
    size_t used = 0;
    for (const DecodedFile& kept : s_decoded)
        used += kept.pixels.size();
    const size_t bytes = static_cast<size_t>(d.stride) * d.height;
    if (used + bytes <= kDecodedBytesMax) {
        d.pixels.resize(bytes);
        for (UINT y = 0; y < d.height; ++y)
            std::memcpy(d.pixels.data() + static_cast<size_t>(y) * d.stride,
                        static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride, d.stride);
    }
    GdipBitmapUnlockBits(picture, &data);
    if (d.pixels.empty()) return;
    if (d.format & PixelFormatIndexed) {
        INT size = 0;
        if (GdipGetImagePaletteSize(picture, &size) != Ok || size <= 0) return;
        d.palette.resize(static_cast<size_t>(size));
        if (GdipGetImagePalette(picture, reinterpret_cast<ColorPalette*>(d.palette.data()), size) != Ok) return;
    }
    s_decoded.push_back(std::move(d));
}

// The picture at path through its one-entry cache, else from what was
// decoded before, else from the file; null when it cannot be read or has no size.
GpBitmap* fnReadCached(FileCache& cache, const char* path) {
    if (cache.picture && _stricmp(cache.path, path) == 0) return cache.picture.get();
    WIN32_FILE_ATTRIBUTE_DATA stamp = {};
    const bool stamped = GetFileAttributesExA(path, GetFileExInfoStandard, &stamp) != FALSE;
    mvx::unique_gpbitmap picture;
    auto kept = std::find_if(s_decoded.begin(), s_decoded.end(), [&](const DecodedFile& d) {
        return _stricmp(d.path.c_str(), path) == 0;
    });
    if (kept != s_decoded.end() && !(stamped && fnSameStamp(kept->stamp, stamp))) {
        s_decoded.erase(kept);
        kept = s_decoded.end();
    }
    if (kept != s_decoded.end()) picture.reset(fnPictureOf(*kept));
    if (!picture) {
        WCHAR wide[MVX_IMAGE_PATH_SIZE] = {};
        if (!MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MVX_IMAGE_PATH_SIZE)) return nullptr;
        if (GdipCreateBitmapFromFile(wide, picture.put()) != Ok) return nullptr;
        if (stamped && kept == s_decoded.end()) fnKeepDecoded(path, stamp, picture.get());
    }
    UINT w = 0, h = 0;
    GdipGetImageWidth(picture.get(), &w);
    GdipGetImageHeight(picture.get(), &h);
    if (w == 0 || h == 0) return nullptr;
    fnCopyPath(cache.path, path);
    cache.picture = std::move(picture);
    return cache.picture.get();
}

SIZE fnPictureSize(GpBitmap* picture) {
    UINT w = 0, h = 0;
    GdipGetImageWidth(picture, &w);
    GdipGetImageHeight(picture, &h);
    return SIZE{static_cast<LONG>(w), static_cast<LONG>(h)};
}

// Cell (x, y, w, h) of main, its alpha limited by the mask's red channel.
GpBitmap* fnComposeImage(GpBitmap* main, GpBitmap* mask, bool withMask, int x, int y, int w, int h) {
    const SIZE size = fnPictureSize(main);
    if (w == 0) w = size.cx - x;
    if (h == 0) h = size.cy - y;
    if (w <= 0 || h <= 0) return nullptr;
    mvx::unique_gpbitmap out;
    if (withMask) {
        if (GdipCreateBitmapFromScan0(w, h, 0, kFormatARGB, nullptr, out.put()) != Ok) return nullptr;
        ARGB c = 0xFF000000, m = 0xFF000000;
        for (int i = 0; i < h; ++i) {
            for (int j = 0; j < w; ++j) {
                ARGB v = 0;
                if (GdipBitmapGetPixel(main, x + j, y + i, &v) == Ok) c = v;
                if (mask && GdipBitmapGetPixel(mask, x + j, y + i, &v) == Ok) m = v;
                GdipBitmapSetPixel(out.get(), j, i, c & ((((m >> 16) & 0xFF) << 24) | 0x00FFFFFF));
            }
        }
        return out.release();
    }
    PixelFormat format = 0;
    GdipGetImagePixelFormat(main, &format);
    if (format & PixelFormatIndexed) {
        // No graphics can draw into an indexed picture; a clone keeps its
        // indices and palette.
        return GdipCloneBitmapAreaI(x, y, w, h, format, main, out.put()) == Ok ? out.release() : nullptr;
    }
    if (GdipCreateBitmapFromScan0(w, h, 0, format, nullptr, out.put()) != Ok) return nullptr;
    mvx::unique_gpgraphics g;
    if (GdipGetImageGraphicsContext(out.get(), g.put()) != Ok) return nullptr;
    // A cell is copied, not resampled: pixel for pixel, alpha as it is.
    GdipSetCompositingMode(g.get(), CompositingModeSourceCopy);
    GdipSetInterpolationMode(g.get(), InterpolationModeNearestNeighbor);
    GdipSetPixelOffsetMode(g.get(), PixelOffsetModeHalf);
    if (GdipDrawImageRectRectI(g.get(), main, 0, 0, w, h, x, y, w, h, UnitPixel, nullptr, nullptr, nullptr) !=
        Ok)
        return nullptr;
    return out.release();
}

bool fnCreateBackBuffer(HDC dc, int cx, int cy) {
    s_back.clear();
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = cx;
    info.bmiHeader.biHeight = -cy; // top-down, as GDI+ reads scan lines
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    s_back.dc.reset(CreateCompatibleDC(dc));
    s_back.bitmap.reset(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!s_back.dc || !s_back.bitmap || !bits) return false;
    s_back.selectedOut = SelectObject(s_back.dc.get(), s_back.bitmap.get());
    if (GdipCreateBitmapFromScan0(cx, cy, cx * 4, PixelFormat32bppRGB, static_cast<BYTE*>(bits),
                                  s_back.pixels.put()) != Ok ||
        GdipGetImageGraphicsContext(s_back.pixels.get(), s_back.graphics.put()) != Ok)
        return false;
    GpGraphics* g = s_back.graphics.get();
    GdipSetCompositingQuality(g, CompositingQualityHighSpeed);
    // Skins are drawn at their natural size: no resampling blur at the edges.
    GdipSetInterpolationMode(g, InterpolationModeNearestNeighbor);
    GdipSetPixelOffsetMode(g, PixelOffsetModeHalf);
    s_back.width = cx;
    s_back.height = cy;
    return true;
}

// Sizes the back buffer to the target's screen and clips it like the target.
// The screen's size is read only when the buffer must be made: under Wine a
// device-caps query costs as much as a whole button's paint. Later the
// buffer grows only when an area to draw reaches beyond it (a larger screen,
// or an off-screen bitmap larger than the screen).
bool fnPrepareBackBuffer(HDC dc, const RECT& area) {
    if (!s_back.dc || s_back.width < area.right || s_back.height < area.bottom) {
        const int cx = std::max<int>(GetDeviceCaps(dc, HORZRES), area.right);
        const int cy = std::max<int>(GetDeviceCaps(dc, VERTRES), area.bottom);
        if (!fnCreateBackBuffer(dc, cx, cy)) {
            s_back.clear();
            return false;
        }
    }
    RECT clip = {};
    GetClipBox(dc, &clip);
    afx::unique_hrgn region(CreateRectRgnIndirect(&clip));
    SelectClipRgn(s_back.dc.get(), region.get());
    return true;
}

// The back buffer's graphics, clipped to its clip box.
GpGraphics* fnBackGraphics() {
    RECT clip = {};
    GetClipBox(s_back.dc.get(), &clip);
    GdipSetClipRectI(s_back.graphics.get(), clip.left, clip.top, clip.right - clip.left,
                     clip.bottom - clip.top, CombineModeReplace);
    return s_back.graphics.get();
}

// One cell of an alpha picture blended onto dc through the back buffer.
bool fnBlendCell(HDC dc, GpGraphics* g, GpBitmap* picture, const RECT& cell, int sx, int sy) {
    const int w = cell.right - cell.left, h = cell.bottom - cell.top;
    BitBlt(s_back.dc.get(), cell.left, cell.top, w, h, dc, cell.left, cell.top, SRCCOPY);
    GdiFlush(); // GDI's copy must be in the pixels before GDI+ reads them
    GpStatus status = GdipDrawImageRectRectI(g, picture, cell.left, cell.top, w, h, sx, sy, w, h, UnitPixel,
                                             nullptr, nullptr, nullptr);
    GdipFlush(g, FlushIntentionSync);
    BitBlt(dc, cell.left, cell.top, w, h, s_back.dc.get(), cell.left, cell.top, SRCCOPY);
    return status == Ok;
}

// Opaque tiling in a few block copies: the cell once into the back buffer,
// the filled part copied beside itself until a row is as wide as rc, the rows
// likewise until it is as high, then one copy to dc. The same pixels as a
// copy per cell (the last row and column cut at rc), at a cost that grows
// with the logarithm of the cell count rather than with the count.
bool fnTileByDoubling(HDC dc, const RECT& rc, HDC cellDC, int sx, int sy, int w, int h) {
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    if (!fnPrepareBackBuffer(dc, RECT{0, 0, cx, cy})) return false;
    HDC back = s_back.dc.get();
    SelectClipRgn(back, nullptr);
    BitBlt(back, 0, 0, w, h, cellDC, sx, sy, SRCCOPY);
    for (int filled = w; filled < cx; filled *= 2)
        BitBlt(back, filled, 0, std::min(filled, cx - filled), h, back, 0, 0, SRCCOPY);
    for (int filled = h; filled < cy; filled *= 2)
        BitBlt(back, 0, filled, cx, std::min(filled, cy - filled), back, 0, 0, SRCCOPY);
    BitBlt(dc, rc.left, rc.top, cx, cy, back, 0, 0, SRCCOPY);
    return true;
}

int fnCeilDiv(int a, int b) {
    return static_cast<int>(std::ceil(static_cast<double>(a) / static_cast<double>(b)));
}
} // namespace

IuImage* ufnCreateImage() {
    return new (std::nothrow) CuImage();
}

HBITMAP ufnLoadBitmapFile(const char* folder, const char* file) {
    if (!file) return nullptr;
    if (!folder) folder = ufnGetImageFolder();
    char path[MVX_IMAGE_PATH_SIZE];
    if (!folder || !fnCopyPath(path, folder, file)) return nullptr;
    CuGdiplusRef gdiplus;
    WCHAR wide[MVX_IMAGE_PATH_SIZE] = {};
    if (!MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MVX_IMAGE_PATH_SIZE)) return nullptr;
    mvx::unique_gpbitmap picture;
    if (GdipCreateBitmapFromFile(wide, picture.put()) != Ok) return nullptr;
    HBITMAP bmp = nullptr;
    if (GdipCreateHBITMAPFromBitmap(picture.get(), &bmp, 0) != Ok) return nullptr;
    return bmp;
}

CuImage::CuImage() {
    fnImageCreated();
}

void CuImage::fnRelease() {
    if (m_live.fnReleased()) return;
    // The caller still draws into the DC it was lent: the object goes
    // when the DC comes back.
    if (m_lentDC) {
        m_live.fnMarkReleased();
        return;
    }
    fnDestroy();
}

void CuImage::fnDestroy() {
    fnImageReleased();
    fnFree();
    delete this;
}

bool CuImage::fnTakeBackDC() {
    if (!m_lentGraphics) return false;
    const bool ok = !m_lentDC || GdipReleaseDC(m_lentGraphics.get(), m_lentDC) == Ok;
    GdipFlush(m_lentGraphics.get(), FlushIntentionSync);
    // GDI+ refuses to delete a graphics whose DC is still out.
    m_lentGraphics.reset();
    m_lentDC = nullptr;
    return ok;
}

void CuImage::fnFree() {
    m_composed.reset();
    fnTakeBackDC(); // a DC still lent out becomes invalid with the picture
    m_picture.reset();
    if (m_memDC && m_hSelectedOut) SelectObject(m_memDC.get(), m_hSelectedOut);
    m_hSelectedOut = nullptr;
    m_bitmap.reset();
    m_memDC.reset();
}

BOOL CuImage::fnLoadFromFolder(const char* folder, const char* file, const char* mask, int x, int y, int w,
                               int h) {
    if (!folder || !file) return FALSE;
    char path[MVX_IMAGE_PATH_SIZE], maskPath[MVX_IMAGE_PATH_SIZE];
    if (!fnCopyPath(path, folder, file)) {
        fnFree();
        return FALSE;
    }
    const bool withMask = mask && *mask;
    if (withMask && !fnCopyPath(maskPath, folder, mask)) {
        fnFree();
        return FALSE;
    }
    return fnLoadFromFile(path, withMask ? maskPath : nullptr, x, y, w, h);
}

BOOL CuImage::fnLoadFromFile(const char* path, const char* mask, int x, int y, int w, int h) {
    fnFree();
    if (!path || std::strlen(path) >= MVX_IMAGE_PATH_SIZE) return FALSE;
    const bool withMask = mask && *mask;
    if (withMask && std::strlen(mask) >= MVX_IMAGE_PATH_SIZE) return FALSE;
    GpBitmap* main = fnReadCached(s_mainCache, path);
    if (!main) return FALSE;
    // A mask that cannot be read leaves every pixel transparent.
    GpBitmap* maskPicture = withMask ? fnReadCached(s_maskCache, mask) : nullptr;
    GpBitmap* composed = fnComposeImage(main, maskPicture, withMask, x, y, w, h);
    if (!composed) return FALSE;
    return fnTakePicture(composed, 0xFF000000, false);
}

BOOL CuImage::fnTakePicture(GpBitmap* picture, ARGB background, bool alwaysAlpha) {
    m_picture.reset(picture);
    const SIZE size = fnPictureSize(picture);
    m_nWidth = size.cx;
    m_nHeight = size.cy;
    PixelFormat format = 0;
    GdipGetImagePixelFormat(picture, &format);
    if (alwaysAlpha || format == kFormatARGB) return TRUE;
    HBITMAP bmp = nullptr;
    if (GdipCreateHBITMAPFromBitmap(picture, &bmp, background) != Ok) {
        fnFree();
        return FALSE;
    }
    m_bitmap.reset(bmp);
    afx::unique_hdc_window screen = afx::unique_hdc_window::get(nullptr);
    m_memDC.reset(CreateCompatibleDC(screen.get()));
    if (!m_memDC) {
        fnFree();
        return FALSE;
    }
    m_hSelectedOut = SelectObject(m_memDC.get(), m_bitmap.get());
    return TRUE;
}

BOOL CuImage::fnLoadFromResource(HINSTANCE module, UINT bitmapId, UINT maskId, int x, int y, int w, int h) {
    fnFree();
    afx::unique_hbitmap bmp(static_cast<HBITMAP>(
        LoadImageA(module, MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!bmp) return FALSE;
    afx::unique_hbitmap maskBmp;
    if (maskId)
        maskBmp.reset(static_cast<HBITMAP>(
            LoadImageA(module, MAKEINTRESOURCEA(maskId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    mvx::unique_gpbitmap main, mask;
    if (GdipCreateBitmapFromHBITMAP(bmp.get(), nullptr, main.put()) != Ok) return FALSE;
    if (maskBmp) GdipCreateBitmapFromHBITMAP(maskBmp.get(), nullptr, mask.put());
    GpBitmap* composed = fnComposeImage(main.get(), mask.get(), maskId != 0, x, y, w, h);
    if (!composed) return FALSE;
    return fnTakePicture(composed, 0, true);
}

BOOL CuImage::fnAttachBitmap(HBITMAP bmp, HPALETTE palette) {
    fnFree();
    if (!bmp) return FALSE;
    GpBitmap* picture = nullptr;
    if (GdipCreateBitmapFromHBITMAP(bmp, palette, &picture) != Ok) return FALSE;
    return fnTakePicture(picture, 0, false);
}

BOOL CuImage::fnAttachDib(const BITMAPINFO* info, void* bits) {
    fnFree();
    if (!info || !bits) return FALSE;
    GpBitmap* picture = nullptr;
    if (GdipCreateBitmapFromGdiDib(info, bits, &picture) != Ok) return FALSE;
    return fnTakePicture(picture, 0, true);
}

BOOL CuImage::fnCreateBlank(int w, int h) {
    fnFree();
    if (w <= 0 || h <= 0) return FALSE;
    GpBitmap* picture = nullptr;
    if (GdipCreateBitmapFromScan0(w, h, 0, PixelFormat24bppRGB, nullptr, &picture) != Ok) return FALSE;
    return fnTakePicture(picture, 0, true);
}

ColorPalette* CuImage::fnPalette() const {
    return reinterpret_cast<ColorPalette*>(m_pPalette.get());
}

BOOL CuImage::fnApplyPalette() {
    m_composed.reset();
    if (!m_picture || !m_pPalette) return FALSE;
    return GdipSetImagePalette(m_picture.get(), fnPalette()) == Ok;
}

BOOL CuImage::fnSetPaletteRGB(const COLORREF* colors, int count) {
    if (!colors || count <= 0 || count > kMaxPaletteEntries) return FALSE;
    std::unique_ptr<DWORD[]> block(new (std::nothrow) DWORD[2 + count]);
    if (!block) return FALSE;
    block[0] = PaletteFlagsHasAlpha;
    block[1] = static_cast<DWORD>(count);
    for (int i = 0; i < count; ++i)
        block[2 + i] =
            0xFF000000u | (GetRValue(colors[i]) << 16) | (GetGValue(colors[i]) << 8) | GetBValue(colors[i]);
    m_pPalette = std::move(block);
    fnApplyPalette();
    return TRUE;
}

BOOL CuImage::fnSetPalette(const MVX_ARGB* colors, int count) {
    if (!colors || count <= 0 || count > kMaxPaletteEntries) return FALSE;
    std::unique_ptr<DWORD[]> block(new (std::nothrow) DWORD[2 + count]);
    if (!block) return FALSE;
    block[0] = PaletteFlagsHasAlpha;
    block[1] = static_cast<DWORD>(count);
    std::memcpy(&block[2], colors, sizeof(DWORD) * count);
    m_pPalette = std::move(block);
    fnApplyPalette();
    return TRUE;
}

BOOL CuImage::fnGetPalette(MVX_ARGB* colors, int count) {
    if (!m_picture || !colors || count <= 0) return FALSE;
    INT bytes = 0;
    if (GdipGetImagePaletteSize(m_picture.get(), &bytes) != Ok ||
        bytes < static_cast<INT>(sizeof(ColorPalette)))
        return FALSE;
    std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[bytes]);
    if (!block) return FALSE;
    auto* palette = reinterpret_cast<ColorPalette*>(block.get());
    if (GdipGetImagePalette(m_picture.get(), palette, bytes) != Ok) return FALSE;
    const UINT room = (static_cast<UINT>(bytes) - offsetof(ColorPalette, Entries)) / sizeof(ARGB);
    UINT n = palette->Count < room ? palette->Count : room;
    if (n > static_cast<UINT>(count)) n = static_cast<UINT>(count);
    std::memcpy(colors, palette->Entries, n * sizeof(ARGB));
    return TRUE;
}

BOOL CuImage::fnSetPaletteAlpha(int index, BYTE alpha) {
    if (!m_pPalette || index < 0 || static_cast<DWORD>(index) >= m_pPalette[1]) return FALSE;
    DWORD& entry = m_pPalette[2 + index];
    entry = (entry & 0x00FFFFFF) | (static_cast<DWORD>(alpha) << 24);
    return fnApplyPalette();
}

BOOL CuImage::fnSetPaletteEntry(int index, MVX_ARGB color) {
    if (!m_pPalette || index < 0 || static_cast<DWORD>(index) >= m_pPalette[1]) return FALSE;
    m_pPalette[2 + index] = color;
    return fnApplyPalette();
}

BOOL CuImage::fnSetPaletteEntryRGB(int index, COLORREF color) {
    if (!m_pPalette || index < 0 || static_cast<DWORD>(index) >= m_pPalette[1]) return FALSE;
    DWORD& entry = m_pPalette[2 + index];
    entry = (entry & 0xFF000000) | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
    return fnApplyPalette();
}

SIZE CuImage::fnGetSize() {
    return SIZE{m_nWidth, m_nHeight};
}

BOOL CuImage::fnIsValid() {
    return (m_picture || m_bitmap) && m_nWidth != 0 && m_nHeight != 0;
}

BOOL CuImage::fnCreateHBitmap(HBITMAP* out) {
    if (!out || !fnIsValid() || !m_picture) return FALSE;
    *out = nullptr;
    return GdipCreateHBITMAPFromBitmap(m_picture.get(), out, 0) == Ok;
}

BOOL CuImage::fnCreateDibSection(WORD bitsPerPixel, HBITMAP* out) {
    if (!out || !fnIsValid() || !m_picture) return FALSE;
    *out = nullptr;
    afx::unique_hdc_window screen = afx::unique_hdc_window::get(nullptr);
    afx::unique_hdc mem(CreateCompatibleDC(screen.get()));
    if (!mem) return FALSE;
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } info = {};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = m_nWidth;
    info.header.biHeight = m_nHeight;
    info.header.biPlanes = 1;
    info.header.biBitCount = bitsPerPixel;
    info.header.biSizeImage = ((bitsPerPixel * m_nWidth + 31) >> 5) * 4 * m_nHeight;
    if (bitsPerPixel < 16)
        for (int i = 0; i < 256; ++i)
            info.colors[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    void* bits = nullptr;
    HBITMAP dib =
        CreateDIBSection(mem.get(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib) return FALSE;
    {
        afx::select_object_guard select(mem.get(), dib);
        mvx::unique_gpgraphics g;
        if (GdipCreateFromHDC(mem.get(), g.put()) == Ok)
            GdipDrawImageRectI(g.get(), m_picture.get(), 0, 0, m_nWidth, m_nHeight);
    }
    *out = dib;
    return TRUE;
}

BOOL CuImage::fnDrawRect(HDC dc, const RECT* rc) {
    if (!rc) return FALSE;
    return fnDraw(dc, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top);
}

BOOL CuImage::fnDraw(HDC dc, int x, int y, int w, int h) {
    return fnDrawPart(dc, x, y, 0, 0, w, h);
}

BOOL CuImage::fnDrawPart(HDC dc, int x, int y, int sx, int sy, int w, int h) {
    if (w == 0) w = m_nWidth;
    if (h == 0) h = m_nHeight;
    if (m_memDC) {
        BitBlt(dc, x, y, w, h, m_memDC.get(), sx, sy, SRCCOPY);
        return TRUE;
    }
    if (!m_picture || !fnPrepareBackBuffer(dc, RECT{x, y, x + w, y + h})) return FALSE;
    GpGraphics* g = fnBackGraphics();
    return g && fnBlendCell(dc, g, m_picture.get(), RECT{x, y, x + w, y + h}, sx, sy);
}

BOOL CuImage::fnTile(HDC dc, const RECT* rc, int sx, int sy, int w, int h) {
    if (!rc || m_nWidth == 0 || m_nHeight == 0) return FALSE;
    if (w == 0 || sx + w > m_nWidth) w = m_nWidth - sx;
    if (h == 0 || sy + h > m_nHeight) h = m_nHeight - sy;
    // A cell clamped to nothing would never cover the rectangle.
    if (w <= 0 || h <= 0) return FALSE;
    const int rows = fnCeilDiv(rc->bottom - rc->top, h), cols = fnCeilDiv(rc->right - rc->left, w);
    if (m_memDC && rows * cols > 4 && fnTileByDoubling(dc, *rc, m_memDC.get(), sx, sy, w, h)) return TRUE;
    if (m_memDC) {
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < cols; ++k) {
                RECT cell = {rc->left + k * w, rc->top + r * h, rc->left + k * w + w, rc->top + r * h + h};
                IntersectRect(&cell, &cell, rc);
                BitBlt(dc, cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top, m_memDC.get(),
                       sx, sy, SRCCOPY);
            }
        return TRUE;
    }
    if (!m_picture || !fnPrepareBackBuffer(dc, *rc)) return FALSE;
    GpGraphics* g = fnBackGraphics();
    if (!g) return FALSE;
    if (rows <= 0 || cols <= 0) return TRUE;
    if (rows * cols == 1) return fnBlendCell(dc, g, m_picture.get(), *rc, sx, sy) ? TRUE : FALSE;
    if (sx >= 0 && sy >= 0 && fnDrawComposed(dc, *rc, 0, sx, sy, w, h)) return TRUE;
    bool ok = true;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < cols; ++k) {
            RECT cell = {rc->left + k * w, rc->top + r * h, rc->left + k * w + w, rc->top + r * h + h};
            IntersectRect(&cell, &cell, rc);
            ok &= fnBlendCell(dc, g, m_picture.get(), cell, sx, sy);
        }
    return ok ? TRUE : FALSE;
}

BOOL CuImage::fnPaint9Cell(HDC dc, const RECT* rc, int sx, int sy, int w, int h) {
    if (!rc) return FALSE;
    const int d = w / 3, e = h / 3;
    // Corners of no size would be drawn at the picture's natural size.
    if (d <= 0 || e <= 0) return FALSE;
    const RECT& r = *rc;
    // Overlapping or clamped parts are drawn one by one.
    if (!m_memDC && m_picture && r.right - r.left >= 2 * d && r.bottom - r.top >= 2 * e && sx >= 0 &&
        sy >= 0 && sx + 3 * d <= m_nWidth && sy + 3 * e <= m_nHeight &&
        fnDrawComposed(dc, r, 1, sx, sy, d, e))
        return TRUE;
    BOOL ok = TRUE;
    ok &= fnDrawPart(dc, r.left, r.top, sx, sy, d, e);
    ok &= fnDrawPart(dc, r.left, r.bottom - e, sx, sy + 2 * e, d, e);
    ok &= fnDrawPart(dc, r.right - d, r.top, sx + 2 * d, sy, d, e);
    ok &= fnDrawPart(dc, r.right - d, r.bottom - e, sx + 2 * d, sy + 2 * e, d, e);
    const RECT top = {r.left + d, r.top, r.right - d, r.top + e};
    const RECT bottom = {r.left + d, r.bottom - e, r.right - d, r.bottom};
    const RECT left = {r.left, r.top + e, r.left + d, r.bottom - e};
    const RECT right = {r.right - d, r.top + e, r.right, r.bottom - e};
    const RECT centre = {r.left + d, r.top + e, r.right - d, r.bottom - e};
    ok &= fnTile(dc, &top, sx + d, sy, d, e);
    ok &= fnTile(dc, &bottom, sx + d, sy + 2 * e, d, e);
    ok &= fnTile(dc, &left, sx, sy + e, d, e);
    ok &= fnTile(dc, &right, sx + 2 * d, sy + e, d, e);
    ok &= fnTile(dc, &centre, sx + d, sy + e, d, e);
    return ok ? TRUE : FALSE;
}

// An alpha picture tiled or in nine parts costs a blend per cell or part,
// each with a fixed cost well above a button's pixels. The cells of one
// layout are copied once into a picture of the rectangle's size, kept until
// another layout or load, and blended in one go: the same pixels, as the
// cells do not overlap. kind 0: tiled cells (sx, sy, d, e); 1: nine parts.
bool CuImage::fnDrawComposed(HDC dc, const RECT& r, int kind, int sx, int sy, int d, int e) {
    const int cx = r.right - r.left, cy = r.bottom - r.top;
    const int key[7] = {kind, sx, sy, d, e, cx, cy};
    if (!m_composed || std::memcmp(key, m_composedKey, sizeof key) != 0) {
        m_composed.reset();
        mvx::unique_gpbitmap composed;
        mvx::unique_gpgraphics g;
        if (GdipCreateBitmapFromScan0(cx, cy, 0, kFormatARGB, nullptr, composed.put()) != Ok ||
            GdipGetImageGraphicsContext(composed.get(), g.put()) != Ok)
            return false;
        GdipSetCompositingMode(g.get(), CompositingModeSourceCopy);
        GdipSetInterpolationMode(g.get(), InterpolationModeNearestNeighbor);
        GdipSetPixelOffsetMode(g.get(), PixelOffsetModeHalf);
        bool ok = true;
        // cells of d x e from (fx, fy) over (x, y, w, h), the last ones cut
        auto part = [&](int x, int y, int w, int h, int fx, int fy) {
            for (int j = 0; j < h; j += e)
                for (int i = 0; i < w; i += d) {
                    const int cw = std::min(d, w - i), ch = std::min(e, h - j);
                    ok &= GdipDrawImageRectRectI(g.get(), m_picture.get(), x + i, y + j, cw, ch, fx, fy, cw,
                                                 ch, UnitPixel, nullptr, nullptr, nullptr) == Ok;
                }
        };
        if (kind == 0) {
            part(0, 0, cx, cy, sx, sy);
        } else {
            part(0, 0, d, e, sx, sy);
            part(0, cy - e, d, e, sx, sy + 2 * e);
            part(cx - d, 0, d, e, sx + 2 * d, sy);
            part(cx - d, cy - e, d, e, sx + 2 * d, sy + 2 * e);
            part(d, 0, cx - 2 * d, e, sx + d, sy);
            part(d, cy - e, cx - 2 * d, e, sx + d, sy + 2 * e);
            part(0, e, d, cy - 2 * e, sx, sy + e);
            part(cx - d, e, d, cy - 2 * e, sx + 2 * d, sy + e);
            part(d, e, cx - 2 * d, cy - 2 * e, sx + d, sy + e);
        }
        if (!ok) return false;
        m_composed = std::move(composed);
        std::memcpy(m_composedKey, key, sizeof key);
    }
    if (!fnPrepareBackBuffer(dc, r)) return false;
    GpGraphics* g = fnBackGraphics();
    return g && fnBlendCell(dc, g, m_composed.get(), r, 0, 0);
}

BOOL CuImage::fnPaint9CellAll(HDC dc, const RECT* rc) {
    return fnPaint9Cell(dc, rc, 0, 0, m_nWidth, m_nHeight);
}

HDC CuImage::fnGetDC() {
    if (m_memDC) return m_memDC.get();
    if (!m_picture || m_live.fnReleased()) return nullptr;
    fnTakeBackDC(); // one DC at a time
    if (GdipGetImageGraphicsContext(m_picture.get(), m_lentGraphics.put()) != Ok) return nullptr;
    if (GdipGetDC(m_lentGraphics.get(), &m_lentDC) != Ok) {
        m_lentDC = nullptr;
        m_lentGraphics.reset();
        return nullptr;
    }
    return m_lentDC;
}

BOOL CuImage::fnReleaseDC(HDC dc) {
    if (m_memDC && dc == m_memDC.get()) return TRUE;
    if (!m_lentGraphics || !dc || dc != m_lentDC) return FALSE;
    m_composed.reset(); // the picture has been drawn on
    const bool ok = fnTakeBackDC();
    if (m_live.fnReleased()) fnDestroy();
    return ok ? TRUE : FALSE;
}

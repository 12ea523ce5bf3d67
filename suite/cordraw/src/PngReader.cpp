#include "PngReader.h"
#include <objbase.h>
#include <gdiplus.h>
#include <cstring>

namespace cordraw {
namespace {
using namespace Gdiplus;
using namespace Gdiplus::DllExports;

constexpr UINT kMaxSide = 4096;

// GDI+ may not be started or stopped inside DllMain, so it starts with the
// first picture and stays up for the life of the process.
bool fnGdiplusReady() {
    static const bool ready = [] {
        ULONG_PTR token = 0;
        GdiplusStartupInput input;
        return GdiplusStartup(&token, &input, nullptr) == Ok;
    }();
    return ready;
}

struct ImageHolder {
    GpBitmap* p = nullptr;
    ~ImageHolder() {
        if (p) GdipDisposeImage(p);
    }
};

struct StreamHolder {
    IStream* p = nullptr;
    ~StreamHolder() {
        if (p) p->Release();
    }
};
} // namespace

afx::unique_hbitmap fnReadPng(const void* pData, DWORD cbData, SIZE* pSize) {
    *pSize = SIZE{0, 0};
    if (!pData || cbData == 0 || !fnGdiplusReady()) return {};

    // The stream owns a copy: resource memory is read-only and GDI+ may keep
    // reading while it decodes.
    afx::unique_hglobal copy(::GlobalAlloc(GMEM_MOVEABLE, cbData));
    if (!copy) return {};
    {
        afx::global_lock lock(copy.get());
        if (!lock.get()) return {};
        std::memcpy(lock.get(), pData, cbData);
    }
    StreamHolder stream;
    if (FAILED(::CreateStreamOnHGlobal(copy.get(), TRUE, &stream.p))) return {};
    copy.release(); // the stream frees it now

    ImageHolder image;
    if (GdipCreateBitmapFromStream(stream.p, &image.p) != Ok || !image.p) return {};
    UINT width = 0, height = 0;
    if (GdipGetImageWidth(image.p, &width) != Ok || GdipGetImageHeight(image.p, &height) != Ok) return {};
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return {};

    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = static_cast<LONG>(width);
    bi.bmiHeader.biHeight = -static_cast<LONG>(height); // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    afx::unique_hbitmap dib(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib || !bits) return {};

    // GDI+ writes straight into the DIB's rows, converting as it goes.
    GpRect rect(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    BitmapData data = {};
    data.Width = width;
    data.Height = height;
    data.Stride = static_cast<INT>(width * 4);
    data.PixelFormat = PixelFormat32bppPARGB;
    data.Scan0 = bits;
    if (GdipBitmapLockBits(image.p, &rect, ImageLockModeRead | ImageLockModeUserInputBuf,
                           PixelFormat32bppPARGB, &data) != Ok)
        return {};
    GdipBitmapUnlockBits(image.p, &data);
    ::GdiFlush();
    *pSize = SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
    return dib;
}

} // namespace cordraw

/*
 * Paints a window synchronously, then reads its DC, either into a PNG file through GDI+ or as a
 * single pixel. Both entry points call repaintNow before they fetch a DC, so pending paint
 * messages cannot leave old content in the result. saveWindowPng copies the window, frame
 * included, into a bitmap and keeps GDI+ running just for the save.
 */
#include "WindowShot.h"
#include <objbase.h>
#include <gdiplus.h>
#include <vector>

namespace testsupport {
namespace {
// Dialog children paint after their parent: flush every pending WM_PAINT of
// the tree before reading the DC.
void repaintNow(HWND wnd) {
    RedrawWindow(wnd, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

bool pngEncoder(CLSID* clsid) {
    UINT count = 0, size = 0;
    if (Gdiplus::DllExports::GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0)
        return false;
    // Sized in bytes, not in entries: the strings that the codec entries point to lie in the same
    // buffer.
    std::vector<BYTE> buf(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buf.data());
    if (Gdiplus::DllExports::GdipGetImageEncoders(count, size, codecs) != Gdiplus::Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        if (lstrcmpiW(codecs[i].MimeType, L"image/png") == 0) {
            *clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

struct GdiplusSession {
    ULONG_PTR token = 0;
    bool ok = false;
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput in;
        ok = Gdiplus::GdiplusStartup(&token, &in, nullptr) == Gdiplus::Ok;
    }
    ~GdiplusSession() {
        if (ok) Gdiplus::GdiplusShutdown(token);
    }
};
} // namespace

bool saveWindowPng(HWND wnd, const std::string& path) {
    if (!IsWindow(wnd)) return false;
    repaintNow(wnd);
    RECT rc;
    GetWindowRect(wnd, &rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (w <= 0 || h <= 0) return false;

    HDC src = GetWindowDC(wnd);
    HDC mem = CreateCompatibleDC(src);
    HBITMAP bmp = CreateCompatibleBitmap(src, w, h);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, src, 0, 0, SRCCOPY);
    // GDI+ must not be given a bitmap that is still selected into a DC.
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(wnd, src);

    bool saved = false;
    {
        // The block sets the order: the image is disposed of before the session's destructor shuts
        // GDI+ down.
        GdiplusSession gdip;
        CLSID png;
        Gdiplus::GpBitmap* image = nullptr;
        if (gdip.ok && pngEncoder(&png) &&
            Gdiplus::DllExports::GdipCreateBitmapFromHBITMAP(bmp, nullptr, &image) == Gdiplus::Ok) {
            std::wstring wpath(path.begin(), path.end());
            saved =
                Gdiplus::DllExports::GdipSaveImageToFile(image, wpath.c_str(), &png, nullptr) == Gdiplus::Ok;
            Gdiplus::DllExports::GdipDisposeImage(image);
        }
    }
    DeleteObject(bmp);
    return saved;
}

COLORREF clientPixel(HWND wnd, int x, int y) {
    repaintNow(wnd);
    HDC dc = GetDC(wnd);
    // A point outside the clipping region gives CLR_INVALID.
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(wnd, dc);
    return c;
}

} // namespace testsupport

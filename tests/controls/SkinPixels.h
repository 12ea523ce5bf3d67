// Reads the shipped skin files themselves, so that pixel checks compare the
// window with the art rather than with colours written into the test.
#pragma once
#include <windows.h>
#include <objbase.h>
#include <gdiplus.h>
#include <string>
#include "MelvoxModule.h"

namespace skinpixels_detail {

// One GDI+ session and bitmap for the length of a query.
class SkinFile {
public:
    explicit SkinFile(const char* file) {
        Gdiplus::GdiplusStartupInput input;
        if (Gdiplus::GdiplusStartup(&m_token, &input, nullptr) != Gdiplus::Ok) return;
        std::string path = std::string(ufnGetModuleImageFolder()) + file;
        std::wstring wide(path.begin(), path.end());
        Gdiplus::DllExports::GdipCreateBitmapFromFile(wide.c_str(), &m_bitmap);
    }
    ~SkinFile() {
        if (m_bitmap) Gdiplus::DllExports::GdipDisposeImage(m_bitmap);
        if (m_token) Gdiplus::GdiplusShutdown(m_token);
    }
    Gdiplus::GpBitmap* get() const { return m_bitmap; }

private:
    ULONG_PTR m_token = 0;
    Gdiplus::GpBitmap* m_bitmap = nullptr;
};

} // namespace skinpixels_detail

// The colour of one pixel of a skin file below the module image folder; CLR_INVALID when unreadable.
inline COLORREF skinPixel(const char* file, int x, int y) {
    skinpixels_detail::SkinFile f(file);
    Gdiplus::ARGB argb = 0;
    if (!f.get() || Gdiplus::DllExports::GdipBitmapGetPixel(f.get(), x, y, &argb) != Gdiplus::Ok)
        return CLR_INVALID;
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

inline SIZE skinSize(const char* file) {
    skinpixels_detail::SkinFile f(file);
    UINT w = 0, h = 0;
    if (f.get()) {
        Gdiplus::DllExports::GdipGetImageWidth(f.get(), &w);
        Gdiplus::DllExports::GdipGetImageHeight(f.get(), &h);
    }
    return SIZE{static_cast<LONG>(w), static_cast<LONG>(h)};
}

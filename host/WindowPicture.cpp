/*
 * Copies a window's pixels into a bitmap and encodes that as PNG through GDI+'s flat functions.
 * GDI+ is started and shut down within the call, so callers need no set-up.
 */
#include "WindowPicture.h"
#include "afxhandles.h"
#include <objbase.h>
#include <gdiplus.h>
#include <vector>

bool fnSaveWindowPng(HWND wnd, const std::string& path) {
    if (!IsWindow(wnd)) return false;
    RECT rc;
    GetWindowRect(wnd, &rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (w <= 0 || h <= 0) return false;
    RedrawWindow(wnd, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    afx::unique_hdc_window screen(wnd, GetWindowDC(wnd));
    afx::unique_hdc memory(CreateCompatibleDC(screen.get()));
    afx::unique_hbitmap shot(CreateCompatibleBitmap(screen.get(), w, h));
    {
        // The block ends the selection before GDI+ reads the bitmap, which must not be selected
        // into a DC then.
        afx::select_object_guard selected(memory.get(), shot.get());
        BitBlt(memory.get(), 0, 0, w, h, screen.get(), 0, 0, SRCCOPY);
    }
    using namespace Gdiplus;
    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    if (GdiplusStartup(&token, &input, nullptr) != Ok) return false;
    bool saved = false;
    UINT count = 0, size = 0;
    DllExports::GdipGetImageEncodersSize(&count, &size);
    // The encoder list needs size bytes, more than count structures, because the strings they
    // point to follow in the same buffer.
    std::vector<BYTE> buf(size ? size : 1);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(buf.data());
    GpBitmap* image = nullptr;
    if (size && DllExports::GdipGetImageEncoders(count, size, codecs) == Ok &&
        DllExports::GdipCreateBitmapFromHBITMAP(shot.get(), nullptr, &image) == Ok) {
        for (UINT i = 0; i < count; ++i)
            if (lstrcmpiW(codecs[i].MimeType, L"image/png") == 0) {
                // Widens byte by byte, so the path must be ASCII.
                std::wstring wide(path.begin(), path.end());
                saved = DllExports::GdipSaveImageToFile(image, wide.c_str(), &codecs[i].Clsid, nullptr) == Ok;
            }
        // Freed before GdiplusShutdown, after which no GDI+ call may be made.
        DllExports::GdipDisposeImage(image);
    }
    GdiplusShutdown(token);
    return saved;
}

/*
 * Shares one font and one off-screen bitmap among the controls, and gets a window's background by
 * sending it WM_ERASEBKGND with a shifted DC. A paint uses the buffer in a fixed order:
 * ufnPreparePaintBuffer sizes the bitmap, ufnBeginPaintBuffer selects it into a new DC, the
 * control draws, ufnBlitPaintBuffer copies the result out and ufnEndPaintBuffer drops the DC. Font
 * and buffer live in file-level variables without locking, so the calls must stay on one thread.
 */
#include "DrawHelpers.h"
#include <objbase.h>
#include <gdiplus.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "ModuleState.h"
#include "afxhandles.h"

namespace {
LOGFONTA s_sharedFontDesc = {};
afx::unique_hfont s_sharedFont;
int s_fontUsers = 0;
int s_fontCreated = 0;

afx::unique_hbitmap s_paintBitmap;
afx::unique_hdc s_paintDC;
HGDIOBJ s_paintSelectedOut = nullptr;

void fnCreateSharedFont() {
    if (s_fontCreated) return;
    std::memset(&s_sharedFontDesc, 0, sizeof s_sharedFontDesc);
    char height[10] = {};
    if (g_hMelvoxRC) {
        LoadStringA(g_hMelvoxRC, IDS_SKIN_FONT_FACE, s_sharedFontDesc.lfFaceName,
                    sizeof s_sharedFontDesc.lfFaceName);
        LoadStringA(g_hMelvoxRC, IDS_SKIN_FONT_HEIGHT, height, sizeof height);
    }
    s_sharedFontDesc.lfHeight = std::atoi(height);
    s_sharedFontDesc.lfWeight = FW_NORMAL;
    s_sharedFontDesc.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    s_sharedFontDesc.lfQuality = DEFAULT_QUALITY;
    s_sharedFontDesc.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    s_sharedFontDesc.lfCharSet = DEFAULT_CHARSET;
    // Marks the attempt, not its success: if CreateFontIndirectA fails, GetFont returns null until
    // the last user has gone and the next first user tries again.
    s_fontCreated = 1;
    s_sharedFont.reset(CreateFontIndirectA(&s_sharedFontDesc));
}

// Puts the bitmap back where it came from and drops the DC.
void fnDeletePaintDC() {
    if (!s_paintDC) return;
    // GDI does not delete a bitmap that is still selected into a DC, so ufnFreePaintBuffer relies
    // on this step before it resets s_paintBitmap.
    if (s_paintSelectedOut) SelectObject(s_paintDC.get(), s_paintSelectedOut);
    s_paintSelectedOut = nullptr;
    s_paintDC.reset();
}

// The paint bitmap in the colour format of the DC that asks for it, as a DIB
// section: under Wine, selecting a device-dependent bitmap into a DC costs
// about as much as a whole paint, and a paint selects the buffer every time.
HBITMAP fnCreatePaintBitmap(HDC compatibleWith, int cx, int cy) {
    if (cx <= 0 || cy <= 0) return nullptr;
    const int bits = GetDeviceCaps(compatibleWith, BITSPIXEL) * GetDeviceCaps(compatibleWith, PLANES);
    // A 32-bit, one-plane screen gives 32 * 1 = 32 and goes on to the DIB section; an 8-bit one
    // gives 8 and stops here. From 16 bits up the section has 32 bits per pixel whatever the
    // target has, and BitBlt converts.
    if (bits < 16) return CreateCompatibleBitmap(compatibleWith, cx, cy); // palettes and monochrome
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = cx;
    info.bmiHeader.biHeight = cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* pixels = nullptr;
    return CreateDIBSection(compatibleWith, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
}

// Maps both corners of the child's window rectangle, frame included, to the parent's client
// coordinates. With the parent's client origin at screen (100, 200), a child at (110, 220)-(210,
// 260) becomes (10, 20)-(110, 60).
RECT fnChildRectInParent(HWND parent, HWND child, BOOL* ok) {
    RECT r = {};
    *ok = GetWindowRect(child, &r);
    POINT tl = {r.left, r.top}, br = {r.right, r.bottom};
    *ok &= ScreenToClient(parent, &tl);
    *ok &= ScreenToClient(parent, &br);
    return RECT{tl.x, tl.y, br.x, br.y};
}
} // namespace

void ufnAddRefSharedFont() {
    if (s_fontUsers == 0) fnCreateSharedFont();
    ++s_fontUsers;
}

BOOL ufnReleaseSharedFont() {
    // An unbalanced release must not leave the count below zero: the next
    // user would then never get a font.
    if (s_fontUsers <= 0) return FALSE;
    if (--s_fontUsers != 0) return FALSE;
    std::memset(&s_sharedFontDesc, 0, sizeof s_sharedFontDesc);
    s_fontCreated = 0;
    HFONT font = s_sharedFont.release();
    return font ? DeleteObject(font) : FALSE;
}

CuSharedFont::CuSharedFont() {
    ufnAddRefSharedFont();
}
CuSharedFont::~CuSharedFont() {
    ufnReleaseSharedFont();
}
HFONT CuSharedFont::GetFont() const {
    return s_sharedFont.get();
}

void ufnGetDisabledTextColors(int* text, int* shadow) {
    char colors[99] = {};
    if (!g_hMelvoxRC || !LoadStringA(g_hMelvoxRC, IDS_SKIN_DISABLED_COLORS, colors, sizeof colors)) return;
    unsigned int t = 0, s = 0;
    // The count of parsed values decides what is written: "ff,8000" sets both, while "ff" gives 1
    // and leaves *shadow as the caller set it.
    int got = std::sscanf(colors, "%x,%x", &t, &s);
    if (got >= 1 && text) *text = static_cast<int>(t);
    if (got >= 2 && shadow) *shadow = static_cast<int>(s);
}

void ufnDrawShadowText(HDC dc, const RECT* rc, LPCSTR text, int length, COLORREF textColor,
                       COLORREF shadowColor, UINT format, const int* dx, const int* dy) {
    if (!dc || !rc || !text) return;
    const int ox = dx ? *dx : 0, oy = dy ? *dy : 0;
    COLORREF old = GetTextColor(dc);
    if (ox != 0 || oy != 0) {
        RECT shadow = *rc;
        OffsetRect(&shadow, ox, oy);
        SetTextColor(dc, shadowColor);
        DrawTextA(dc, text, length, &shadow, format);
    }
    // Drawn second so that the text lies over its shadow. DrawTextA gets a copy because it may
    // change the rectangle, as with DT_CALCRECT.
    RECT place = *rc;
    SetTextColor(dc, textColor);
    DrawTextA(dc, text, length, &place, format);
    SetTextColor(dc, old);
}

BOOL ufnPaintParentBackground(HWND parent, HWND child, HDC dc) {
    BOOL ok = FALSE;
    RECT r = fnChildRectInParent(parent, child, &ok);
    afx::unique_hrgn region(CreateRectRgn(0, 0, r.right - r.left, r.bottom - r.top));
    POINT old = {};
    // For a child at (10, 20) the origin becomes (-10, -20), so what the parent draws at its own
    // (10, 20) lands on the child's (0, 0). The clip region is in device units and is not moved by
    // this.
    ok &= SetViewportOrgEx(dc, -r.left, -r.top, &old);
    SelectClipRgn(dc, region.get());
    SendMessageA(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    // Removes the clip altogether; a clip the caller had set before is not restored and must be
    // set again.
    SelectClipRgn(dc, nullptr);
    ok &= SetViewportOrgEx(dc, old.x, old.y, nullptr);
    return ok ? TRUE : FALSE;
}

BOOL ufnEraseWindowToBitmap(HBITMAP bmp, HWND wnd, const RECT* rc) {
    if (!wnd) return FALSE;
    RECT area = {};
    if (rc && !IsRectEmpty(rc))
        area = *rc;
    else
        GetClientRect(wnd, &area);
    afx::unique_hdc_window wndDC = afx::unique_hdc_window::get(wnd);
    afx::unique_hdc mem(CreateCompatibleDC(wndDC.get()));
    if (!mem) return FALSE;
    BOOL ok = FALSE;
    {
        afx::select_object_guard select(mem.get(), bmp);
        afx::unique_hrgn region(CreateRectRgn(0, 0, area.right - area.left, area.bottom - area.top));
        SelectClipRgn(mem.get(), region.get());
        POINT old = {};
        ok = SetViewportOrgEx(mem.get(), -area.left, -area.top, &old);
        SendMessageA(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem.get()), 0);
        ok &= SetViewportOrgEx(mem.get(), old.x, old.y, nullptr);
        SelectClipRgn(mem.get(), nullptr);
    }
    return ok ? TRUE : FALSE;
}

HBITMAP ufnCaptureWindowBackground(HWND wnd, const RECT* rc) {
    if (!wnd) return nullptr;
    RECT area = {};
    if (rc && !IsRectEmpty(rc))
        area = *rc;
    else
        GetClientRect(wnd, &area);
    using namespace Gdiplus::DllExports;
    Gdiplus::GpBitmap* picture = nullptr;
    if (GdipCreateBitmapFromScan0(area.right - area.left, area.bottom - area.top, 0, PixelFormat24bppRGB,
                                  nullptr, &picture) != Gdiplus::Ok)
        return nullptr;
    HBITMAP bmp = nullptr;
    Gdiplus::GpStatus status = GdipCreateHBITMAPFromBitmap(picture, &bmp, 0);
    GdipDisposeImage(picture);
    if (status != Gdiplus::Ok) return nullptr;
    ufnEraseWindowToBitmap(bmp, wnd, &area);
    return bmp;
}

HBITMAP ufnCaptureParentBackground(HWND parent, HWND child) {
    if (!parent || !child) return nullptr;
    BOOL ok = FALSE;
    RECT r = fnChildRectInParent(parent, child, &ok);
    // A child of zero size yields an empty rectangle, for which the callee captures the parent's
    // whole client area.
    return ufnCaptureWindowBackground(parent, &r);
}

BOOL ufnInitPaintBuffer() {
    ufnFreePaintBuffer();
    afx::unique_hdc_window screen = afx::unique_hdc_window::get(nullptr);
    return ufnPreparePaintBuffer(screen.get(), 800, 600);
}

void ufnFreePaintBuffer() {
    fnDeletePaintDC();
    s_paintBitmap.reset();
}

BOOL ufnPreparePaintBuffer(HDC compatibleWith, int cx, int cy) {
    SIZE size = {};
    if (s_paintBitmap && ufnGetBitmapSize(s_paintBitmap.get(), &size) && size.cx >= cx && size.cy >= cy)
        return TRUE;
    // Both sides must fit: with an 800 x 600 buffer, a request for 1024 x 100 makes a bitmap of
    // exactly 1024 x 100. This also drops a DC still open, so prepare before ufnBeginPaintBuffer.
    ufnFreePaintBuffer();
    s_paintBitmap.reset(fnCreatePaintBitmap(compatibleWith, cx, cy));
    return s_paintBitmap ? TRUE : FALSE;
}

HDC ufnBeginPaintBuffer() {
    // Only one paint DC exists at a time; a second begin makes the DC from the first invalid.
    fnDeletePaintDC();
    s_paintDC.reset(CreateCompatibleDC(nullptr));
    if (s_paintDC && s_paintBitmap) {
        HGDIOBJ old = SelectObject(s_paintDC.get(), s_paintBitmap.get());
        s_paintSelectedOut = (old && old != HGDI_ERROR) ? old : nullptr;
    }
    return s_paintDC.get();
}

void ufnEndPaintBuffer() {
    fnDeletePaintDC();
}

void ufnBlitPaintBuffer(HDC target, int x, int y, int cx, int cy) {
    if (!s_paintDC) return;
    BitBlt(target, x, y, cx, cy, s_paintDC.get(), 0, 0, SRCCOPY);
}

BOOL ufnGetBitmapSize(HBITMAP bmp, SIZE* out) {
    // Cleared first, so that each failure leaves 0 x 0.
    if (out) *out = SIZE{0, 0};
    if (!bmp) return FALSE;
    BITMAP info = {};
    if (GetObjectA(bmp, sizeof info, &info) != sizeof info) return FALSE;
    if (out) *out = SIZE{info.bmWidth, info.bmHeight};
    return TRUE;
}

const char* ufnGetImageFolder() {
    return fnGetModuleImageFolder();
}

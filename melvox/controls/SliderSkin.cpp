/*
 * Wraps image objects in calls that accept a null image, and runs one double-buffered paint over
 * the shared paint buffer. The PaintBuffer constructor sizes the buffer, opens its DC and clips it
 * to the part of the target that needs drawing; the destructor copies the buffer to the target, so
 * everything must be drawn before the object goes out of scope.
 */
#include "SliderSkin.h"
#include "DrawHelpers.h"
#include "IuImage.h"

namespace sliderskin {

IuImage* load(const char* file, const char* mask, int x, int y, int w, int h) {
    IuImage* image = ufnCreateImage();
    // A file that fails to load still yields an object, which the caller has to release.
    if (image) image->fnLoadFromFolder(ufnGetImageFolder(), file, mask, x, y, w, h);
    return image;
}

void reload(IuImage* image, const char* file) {
    if (image) image->fnLoadFromFolder(ufnGetImageFolder(), file, nullptr, 0, 0, 0, 0);
}

SIZE size(IuImage* image) {
    if (!image) return SIZE{0, 0};
    return image->fnGetSize();
}

void draw(IuImage* image, HDC dc, int x, int y) {
    if (image) image->fnDraw(dc, x, y, 0, 0);
}

void tile(IuImage* image, HDC dc, const RECT& rc) {
    if (image && rc.right > rc.left && rc.bottom > rc.top) image->fnTile(dc, &rc, 0, 0, 0, 0);
}

IuImage* fromBitmap(HBITMAP bmp) {
    IuImage* image = ufnCreateImage();
    if (image) image->fnAttachBitmap(bmp, nullptr);
    return image;
}

void release(IuImage*& image) {
    if (image) image->fnRelease();
    image = nullptr;
}

PaintBuffer::PaintBuffer(HDC target, int w, int h) : m_target(target), m_w(w), m_h(h) {
    RECT client{0, 0, w, h};
    if (::GetClipBox(target, &m_clip) == ERROR || !::IntersectRect(&m_clip, &m_clip, &client))
        m_clip = RECT{};
    if (w <= 0 || h <= 0 || !ufnPreparePaintBuffer(target, w, h)) return;
    m_dc = ufnBeginPaintBuffer();
    if (!m_dc) return;
    m_saved = ::SaveDC(m_dc);
    ::IntersectClipRect(m_dc, m_clip.left, m_clip.top, m_clip.right, m_clip.bottom);
}

PaintBuffer::~PaintBuffer() {
    if (!m_dc) return;
    // Undoes clip and origin changes first, because the blit reads from logical (0, 0) of this DC.
    if (m_saved) ::RestoreDC(m_dc, m_saved);
    ufnBlitPaintBuffer(m_target, 0, 0, m_w, m_h);
    ufnEndPaintBuffer();
}

void PaintBuffer::parentBackground(HWND wnd) {
    if (!m_dc) return;
    RECT all{0, 0, m_w, m_h};
    ::FillRect(m_dc, &all, ::GetSysColorBrush(COLOR_BTNFACE));
    HWND parent = ::GetParent(wnd);
    if (parent) ufnPaintParentBackground(parent, wnd, m_dc);
    // The parent's erase took the clip away with it.
    ::SelectClipRgn(m_dc, nullptr);
    ::IntersectClipRect(m_dc, m_clip.left, m_clip.top, m_clip.right, m_clip.bottom);
}

bool PaintBuffer::visible(const RECT& rc) const {
    RECT both;
    // Touching edges do not count: with a clip starting at x = 250, a rectangle ending at 250 is
    // not visible.
    return ::IntersectRect(&both, &rc, &m_clip) != FALSE;
}

} // namespace sliderskin

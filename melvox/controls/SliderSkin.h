// The few image-object calls the two trim sliders make, in one place: load a
// skin file below the module image folder, ask its size, draw it at a point,
// tile it over a rectangle, release it. A missing file leaves an empty image
// of size 0 that draws nothing.
#pragma once
#include <windows.h>

class IuImage;

namespace sliderskin {

// A new image object loaded from `file` (optionally with a mask and a cell);
// null only when no object could be made.
IuImage* load(const char* file, const char* mask = nullptr, int x = 0, int y = 0, int w = 0, int h = 0);
// Loads `file` into an existing object (the panel caps in multi-trim mode).
void reload(IuImage* image, const char* file);
SIZE size(IuImage* image);
void draw(IuImage* image, HDC dc, int x, int y);
// Draws nothing for an empty rectangle.
void tile(IuImage* image, HDC dc, const RECT& rc);
// An image object holding a copy of a GDI bitmap; null when none could be made.
IuImage* fromBitmap(HBITMAP bmp);
void release(IuImage*& image);

// The module's shared paint buffer for one paint of a w x h client area, clipped to
// what `target` will show; blitted to `target` and given back at the end of scope.
class PaintBuffer {
public:
    PaintBuffer(HDC target, int w, int h);
    ~PaintBuffer();
    PaintBuffer(const PaintBuffer&) = delete;
    PaintBuffer& operator=(const PaintBuffer&) = delete;
    // Null when no buffer could be made.
    HDC dc() const { return m_dc; }
    // Whether anything of rc is to be shown: only that is worth drawing.
    bool visible(const RECT& rc) const;
    // The parent's background behind `wnd` over the whole buffer (the dialog
    // face where the parent paints none), so that no pixel of the window is
    // left from an earlier paint, however tall the window is beside its skin.
    void parentBackground(HWND wnd);

private:
    HDC m_target;
    HDC m_dc = nullptr;
    int m_w, m_h;
    int m_saved = 0;
    RECT m_clip{};
};

} // namespace sliderskin

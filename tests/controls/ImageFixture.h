// Fixtures for the image and control tests, made by code: PNG files written
// with GDI+ into a scratch folder, memory DCs to draw into and read back.
#pragma once
#include <windows.h>
#include <functional>
#include <string>

namespace fixture {

// ARGB as GDI+ has it: 0xAARRGGBB.
using Pixel = std::function<DWORD(int x, int y)>;

// A scratch folder below the temp folder, removed with everything in it.
class Folder {
public:
    Folder();
    // Below `parent` (ending in a backslash) instead of the temp folder.
    explicit Folder(const std::string& parent);
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    // The folder, ending in a backslash.
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + name; }

private:
    std::string m_path;
};

// Writes a w x h PNG; alpha: 32-bit ARGB, else 24-bit RGB (alpha ignored).
bool writePng(const std::string& path, int w, int h, bool alpha, const Pixel& pixel);
bool writeBytes(const std::string& path, const std::string& bytes);

// A 32-bit memory DC of w x h filled with one colour, read back by pixel.
class Canvas {
public:
    Canvas(int w, int h, COLORREF fill);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC dc() const { return m_dc; }
    COLORREF at(int x, int y) const { return GetPixel(m_dc, x, y); }
    void fill(COLORREF c);

private:
    HDC m_dc;
    HBITMAP m_bmp;
    HGDIOBJ m_old;
    int m_w, m_h;
};

// Colour channels close enough for blending rounding.
bool similar(COLORREF a, COLORREF b, int tolerance = 3);
std::string hex(COLORREF c);

// The size of a PNG as GDI+ reads it ({0, 0} when it cannot be read).
SIZE pngSize(const std::string& path);

} // namespace fixture

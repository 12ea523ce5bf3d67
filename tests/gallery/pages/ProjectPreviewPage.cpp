// Previews of the suite's project files as the document library renders
// them: the square the file checks ask for, and the canvas size.
#include <cstring>
#include <fstream>
#include <string>
#include "Gallery.h"
#include "corbase.h"
#include "cordoc.h"

namespace {

// Writes a cover picture and four project files into a folder below Temp, has the document library
// render them, and hands the bitmaps to the sheet, which keeps them. The first loop writes each
// project before rendering it; the second only renders the same files at another size, so it has
// to come after. The cover must be written before both, as two projects name it. A project whose
// preview comes back null is left off the sheet.
std::string tempFolder() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "melvox_gallery_projects\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// A positive height means the bottom row comes first. BMP files store their rows that way too, so
// writeCover() can write the bits out unchanged.
BITMAPINFO bottomUp24(int w, int h) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    return bi;
}

// A cover picture drawn here: sky, sea and a sun, written as a 24-bit BMP.
void writeCover(const std::string& path, int w, int h) {
    const BITMAPINFO bi = bottomUp24(w, h);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    // One brush per row makes the gradient. With h = 200 the sea begins at y = 121, where its
    // green is 60 + 80 * 121 / 200 = 108.
    for (int y = 0; y < h; ++y) {
        const bool sea = y > h * 3 / 5;
        HBRUSH b = CreateSolidBrush(sea ? RGB(20, 60 + 80 * y / h, 140) : RGB(250 - 100 * y / h, 160 + 60 * y / h, 90 + 120 * y / h));
        RECT r = {0, y, w, y + 1};
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    HBRUSH sun = CreateSolidBrush(RGB(255, 230, 120));
    HGDIOBJ oldBrush = SelectObject(dc, sun);
    // For 320 x 200 the box is 127 to 193 across and 66 to 132 down, so the sun dips a little into
    // the sea.
    Ellipse(dc, w / 2 - h / 6, h / 3, w / 2 + h / 6, h / 3 + h / 3);
    SelectObject(dc, oldBrush);
    DeleteObject(sun);
    // GDI may still hold drawing calls back; they must be carried out before the bits are read
    // through the pointer.
    GdiFlush();
    SelectObject(dc, old);
    DeleteDC(dc);
    // Rows are padded to a multiple of 4 bytes: 320 pixels take 960 as they are, 321 would take
    // 963 and be padded to 964.
    const DWORD stride = (w * 3 + 3) & ~3u, size = stride * h;
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42;
    // 14 + 40 = 54: a 24-bit picture has no colour table, so the pixels follow the headers
    // directly.
    fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
    fh.bfSize = fh.bfOffBits + size;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&fh), sizeof fh);
    out.write(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof bi.bmiHeader);
    out.write(static_cast<const char*>(bits), size);
    // The bits belong to the bitmap, so it can go only after they are written.
    DeleteObject(dib);
}

// The project rendered at w x h as a bitmap for the sheet (null on failure).
HBITMAP preview(const std::string& path, int w, int h) {
    ICorDoc doc;
    if (!doc.Open(path.c_str(), CORDOC_OPEN_PREVIEW)) return nullptr;
    CORBUF buffer = 0;
    if (!doc.RenderPreviewImage(&buffer, w, h, CORDOC_PREVIEW_STANDARD)) return nullptr;
    const BITMAPINFO bi = bottomUp24(w, h);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    CORBUFINFO info = {};
    info.dwSize = sizeof info;
    void* pixels = nullptr;
    if (bitmap && corBufGetInfo(buffer, &info) && corBufLock(buffer, CORBUF_LOCK_READ, &pixels)) {
        // A plain copy without conversion: it relies on the library's buffer having the layout of
        // bottomUp24(), with padded rows, bottom row first. At 200 x 200 that is 600 * 200 =
        // 120000 bytes.
        std::memcpy(bits, pixels, info.dwBytes);
        corBufUnlock(buffer);
    }
    corBufFree(buffer);
    return bitmap;
}

std::string writeProject(const std::string& folder, const std::string& name, const std::string& text) {
    const std::string path = folder + name;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // preview() opens it.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

} // namespace

GALLERY_PAGE(projects, "Project previews") {
    const std::string folder = tempFolder();
    writeCover(folder + "coast.bmp", 320, 200);
    struct Project {
        const char* name;
        const char* text;
        const char* caption;
    } projects[] = {
        {"summer.upx", "KORVANE PROJECT 1\nkind=upx\ntitle=Summer on the coast\ncanvas=1280x720\n"
                       "background=203040\npicture=coast.bmp\n", "16:9 with cover and title"},
        {"template.tpx", "KORVANE PROJECT 1\nkind=tpx\ntitle=Birthday template\ncanvas=640x480\n"
                         "background=A03060\n", "4:3 template, no picture"},
        {"portrait.upx", "KORVANE PROJECT 1\ntitle=A title far too long for the band along the foot of a portrait\n"
                         "canvas=480x854\nbackground=105020\npicture=coast.bmp\n", "portrait, long title"},
        {"missing.upx", "KORVANE PROJECT 1\ntitle=Cover gone\ncanvas=800x450\nbackground=404040\n"
                        "picture=gone.png\n", "cover picture missing"},
    };
    gallery::Sheet& sheet = page.sheet(960);
    sheet.section("As the file check asks for them: 200 x 200");
    for (const Project& p : projects) {
        const std::string path = writeProject(folder, p.name, p.text);
        if (HBITMAP b = preview(path, 200, 200)) sheet.picture(b, p.caption);
    }
    sheet.section("At 320 x 180");
    for (const Project& p : projects) {
        if (HBITMAP b = preview(folder + p.name, 320, 180)) sheet.picture(b, p.caption);
    }
}

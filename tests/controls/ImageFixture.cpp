/*
 * Makes what the image and control tests work on: scratch folders, PNG and raw files, and memory
 * canvases whose pixels can be read back. Writing or measuring a PNG opens a GDI+ session for just
 * that call and widens the path, since GDI+ takes UTF-16 names. Canvases use plain GDI and need no
 * session. Folders and canvases own what they create and give it up in their destructors, so they
 * have to outlive the paths and DCs taken from them.
 */
#include "ImageFixture.h"
#include <objbase.h>
#include <gdiplus.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace fixture {
namespace {
// The tests' own GDI+ session, apart from the module's reference count.
struct Session {
    ULONG_PTR token = 0;
    bool ok = false;
    Session() {
        GdiplusStartupInput in;
        ok = GdiplusStartup(&token, &in, nullptr) == Ok;
    }
    ~Session() {
        // Only a session that did start has a token to shut down.
        if (ok) GdiplusShutdown(token);
    }
};

bool pngEncoder(CLSID* clsid) {
    UINT count = 0, size = 0;
    if (GdipGetImageEncodersSize(&count, &size) != Ok || size == 0) return false;
    // The size is in bytes and covers more than count entries, because the strings they point to
    // lie in the same block. The class id is therefore copied out before the buffer goes.
    std::vector<BYTE> buf(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(buf.data());
    if (GdipGetImageEncoders(count, size, codecs) != Ok) return false;
    for (UINT i = 0; i < count; ++i)
        if (lstrcmpiW(codecs[i].MimeType, L"image/png") == 0) {
            *clsid = codecs[i].Clsid;
            return true;
        }
    return false;
}

std::wstring widen(const std::string& s) {
    WCHAR buf[1024] = {};
    // Length -1 converts the terminator too. CP_ACP matches the ANSI file functions that create
    // these paths.
    MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, buf, 1024);
    return buf;
}

// The folder must end in a backslash, as names are appended to it directly.
void removeTree(const std::string& folder) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = fd.cFileName;
            // Without this the recursion would re-enter the same folder and climb into its parent.
            if (name == "." || name == "..") continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(folder + name + "\\");
            else
                DeleteFileA((folder + name).c_str());
        } while (FindNextFileA(h, &fd));
        // The search is closed first, since an open handle can keep the folder from being removed.
        FindClose(h);
    }
    RemoveDirectoryA(folder.c_str());
}
} // namespace

namespace {
std::string tempFolder() {
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    return temp;
}
} // namespace

Folder::Folder() : Folder(tempFolder()) {}

Folder::Folder(const std::string& parent) {
    static int serial = 0;
    // The process id keeps parallel test runs apart and the serial keeps folders within one run
    // apart, as in "mvx controls 1234-2".
    m_path = parent + "mvx controls " + std::to_string(GetCurrentProcessId()) + "-" +
             std::to_string(++serial) + "\\";
    CreateDirectoryA(m_path.c_str(), nullptr);
}

Folder::~Folder() {
    removeTree(m_path);
}

bool writePng(const std::string& path, int w, int h, bool alpha, const Pixel& pixel) {
    // Declared first, so it ends last, after the bitmap has been disposed of.
    Session gdip;
    CLSID png;
    if (!gdip.ok || !pngEncoder(&png)) return false;
    GpBitmap* bmp = nullptr;
    if (GdipCreateBitmapFromScan0(w, h, 0, alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB, nullptr,
                                  &bmp) != Ok)
        return false;
    // Without alpha the top byte is forced to 0xFF, so a callback may return plain 0x00RRGGBB:
    // 0x00102030 is set as 0xFF102030.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            GdipBitmapSetPixel(bmp, x, y, pixel(x, y) | (alpha ? 0 : 0xFF000000));
    bool ok = GdipSaveImageToFile(bmp, widen(path).c_str(), &png, nullptr) == Ok;
    GdipDisposeImage(bmp);
    return ok;
}

bool writeBytes(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, and the close counts too, because buffered
    // bytes may fail only then.
    return std::fclose(f) == 0 && ok;
}

Canvas::Canvas(int w, int h, COLORREF c) : m_w(w), m_h(h) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A negative height makes the bitmap top-down, with row 0 first in memory.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    m_dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    m_bmp = CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_old = SelectObject(m_dc, m_bmp);
    fill(c);
}

Canvas::~Canvas() {
    // The first bitmap goes back in so that ours is free to be deleted.
    SelectObject(m_dc, m_old);
    DeleteObject(m_bmp);
    DeleteDC(m_dc);
}

void Canvas::fill(COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    RECT rc = {0, 0, m_w, m_h};
    FillRect(m_dc, &rc, b);
    DeleteObject(b);
}

// Each channel is compared by itself and the limit is included: at tolerance 3, 100 matches 103
// but not 104.
bool similar(COLORREF a, COLORREF b, int t) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= t && std::abs(GetGValue(a) - GetGValue(b)) <= t &&
           std::abs(GetBValue(a) - GetBValue(b)) <= t;
}

std::string hex(COLORREF c) {
    char buf[16];
    // A COLORREF keeps red in its low byte; taking the channels apart gives the usual order, so
    // RGB(255, 128, 0) becomes #FF8000.
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

SIZE pngSize(const std::string& path) {
    Session gdip;
    GpBitmap* bmp = nullptr;
    SIZE s = {0, 0};
    if (gdip.ok && GdipCreateBitmapFromFile(widen(path).c_str(), &bmp) == Ok) {
        UINT w = 0, h = 0;
        GdipGetImageWidth(bmp, &w);
        GdipGetImageHeight(bmp, &h);
        s = SIZE{static_cast<LONG>(w), static_cast<LONG>(h)};
        GdipDisposeImage(bmp);
    }
    return s;
}

} // namespace fixture

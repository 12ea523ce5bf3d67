// ICorDoc: a project file and its preview, drawn with GDI into a DIB and
// handed over in a corbase buffer.
#include "cordoc.h"
#include "ProjectFile.h"
#include "WicPicture.h"
#include "afxhandles.h"
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

// What an open document consists of: the parsed file and the mode it was opened with, which
// RenderPreviewImage checks. A null m_project is the closed state.
struct ICorDoc::Project {
    cordoc::ProjectFile file;
    int mode = 0;
};

namespace {

constexpr COLORREF kMargin = RGB(32, 32, 32);
constexpr COLORREF kBand = RGB(16, 16, 16);
constexpr COLORREF kTitle = RGB(255, 255, 255);

// The project at path: at most 64 KiB of text, parsed with its folder.
bool readProject(const char* path, cordoc::ProjectFile& out) {
    constexpr LONGLONG kMaxFile = 64 * 1024;
    if (!path || !*path) return false;
    afx::unique_hfile file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size;
    // Checked before the string is allocated, so the file's size cannot ask for more than 64 KiB.
    // An empty file is refused too.
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 || size.QuadPart > kMaxFile) return false;
    std::string text(static_cast<size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    if (!ReadFile(file.get(), &text[0], static_cast<DWORD>(text.size()), &got, nullptr) || got != text.size())
        return false;
    std::string folder(path);
    // The separator stays on the folder because parse joins by plain concatenation: "C:\p\a.upx"
    // gives "C:\p\". A bare file name gives an empty folder, which leaves relative pictures to the
    // current directory.
    const size_t cut = folder.find_last_of("\\/");
    folder = cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
    return out.parse(text, folder);
}

// The sign of height sets the row order: positive is bottom-up, negative top-down.
BITMAPINFO dibInfo(LONG width, LONG height, WORD bits) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = bits;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

// src fitted into box, aspect kept, centred.
RECT fitted(int w, int h, const RECT& box) {
    const int bw = box.right - box.left, bh = box.bottom - box.top;
    // Full width is tried first, and full height when that comes out too tall. 1920x1080 in a
    // 400x400 box gives 400x225, placed 87 pixels down; 1080x1920 would be 711 high, so it becomes
    // 225x400.
    int fw = bw, fh = static_cast<int>(static_cast<long long>(h) * bw / w);
    if (fh > bh) {
        fh = bh;
        fw = static_cast<int>(static_cast<long long>(w) * bh / h);
    }
    // Integer division can reach 0 for very flat shapes: 4096x16 in a box 100 wide gives a height
    // of 0, raised to 1 here.
    fw = std::max(fw, 1);
    fh = std::max(fh, 1);
    const int x = box.left + (bw - fw) / 2, y = box.top + (bh - fh) / 2;
    return RECT{x, y, x + fw, y + fh};
}

// The cover picture into `into`; false when it cannot be read (left out).
bool drawPicture(HDC dc, const char* path, const RECT& into) {
    // Declared before picture so that it is destroyed after it.
    corimaging::ComScope com;
    corimaging::WicPicture picture;
    if (!picture.open(path)) return false;
    const UINT w = picture.width(), h = picture.height();
    // The pixel limit keeps the 4-byte-per-pixel buffer below to 128 MiB at most.
    if (w > 16384 || h > 16384 || static_cast<unsigned long long>(w) * h > (32ull << 20)) return false;
    std::vector<std::uint8_t> pixels;
    // Caught here rather than in RenderPreviewImage, so that running out of memory costs the cover
    // and not the whole preview.
    try {
        pixels.resize(static_cast<size_t>(w) * h * 4);
    } catch (...) {
        return false;
    }
    const WICRect all = {0, 0, static_cast<INT>(w), static_cast<INT>(h)};
    if (!picture.copyRect(corimaging::Pixels::Bgra32, all, w * 4, pixels.data())) return false;
    const BITMAPINFO bi = dibInfo(static_cast<LONG>(w), -static_cast<LONG>(h), 32); // top-down, as WIC delivers
    const RECT r = fitted(static_cast<int>(w), static_cast<int>(h), into);
    SetStretchBltMode(dc, HALFTONE);
    // GDI requires the brush origin to be set again after HALFTONE is chosen, or the brush may be
    // misaligned.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    return StretchDIBits(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, static_cast<int>(w),
                         static_cast<int>(h), pixels.data(), &bi, DIB_RGB_COLORS, SRCCOPY) != 0;
}

void fill(HDC dc, const RECT& r, COLORREF c) {
    afx::unique_hbrush brush(CreateSolidBrush(c));
    if (brush) FillRect(dc, &r, brush.get());
}

void drawTitle(HDC dc, const std::string& title, const RECT& canvas) {
    if (title.empty()) return;
    const int band = std::max<int>((canvas.bottom - canvas.top) / 6, 1);
    RECT r = {canvas.left, canvas.bottom - band, canvas.right, canvas.bottom};
    fill(dc, r, kBand);
    // A negative height asks for character height rather than cell height. A canvas 600 pixels
    // high gets a band of 100, text of 60 and side margins of 25.
    afx::unique_hfont font(CreateFontA(-std::max(band * 3 / 5, 1), 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET,
                                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                                       DEFAULT_PITCH | FF_SWISS, "Tahoma"));
    if (!font) return;
    HGDIOBJ old = SelectObject(dc, font.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kTitle);
    InflateRect(&r, -std::max(band / 4, 1), 0);
    // DT_NOPREFIX keeps an ampersand in the title as it is instead of underlining the next letter.
    DrawTextA(dc, title.c_str(), -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    // The font must leave the device context before its owner deletes it at the end of the scope.
    SelectObject(dc, old);
}

} // namespace

ICorDoc::ICorDoc() : m_project(nullptr) {}

ICorDoc::~ICorDoc() {
    Close();
}

// The old project is closed before the arguments are checked, so a failed Open leaves nothing
// open. Both modes read and parse the whole file; the mode matters only when rendering.
int ICorDoc::Open(LPCSTR path, int mode) {
    Close();
    if (mode != CORDOC_OPEN_HEADER && mode != CORDOC_OPEN_PREVIEW) return 0;
    try {
        auto* p = new Project;
        if (!readProject(path, p->file)) {
            delete p;
            return 0;
        }
        p->mode = mode;
        // Set only after parsing has succeeded, so the other methods never see a half-read
        // project.
        m_project = p;
        return 1;
    } catch (...) {
        return 0;
    }
}

// Draws into a DIB of its own first and allocates the corbase buffer only once the picture is
// finished. On failure *buffer stays 0 and the caller has nothing to free.
int ICorDoc::RenderPreviewImage(CORBUF* buffer, int width, int height, int style) {
    if (!buffer) return 0;
    *buffer = 0;
    if (!m_project || m_project->mode != CORDOC_OPEN_PREVIEW || style != CORDOC_PREVIEW_STANDARD) return 0;
    if (width < 1 || height < 1 || width > CORDOC_MAX_PREVIEW_SIDE || height > CORDOC_MAX_PREVIEW_SIDE) return 0;
    try {
        const cordoc::ProjectFile& f = m_project->file;
        const BITMAPINFO bi = dibInfo(width, height, 24); // bottom-up, as the buffer's rows go
        void* bits = nullptr;
        afx::unique_hbitmap dib(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
        afx::unique_hdc dc(CreateCompatibleDC(nullptr));
        if (!dib || !bits || !dc) return 0;
        HGDIOBJ old = SelectObject(dc.get(), dib.get());
        const RECT all = {0, 0, width, height};
        // The layers go from back to front, each painting over the last: margin, canvas colour,
        // cover, title band.
        fill(dc.get(), all, kMargin);
        const RECT canvas = fitted(f.width, f.height, all);
        fill(dc.get(), canvas, f.background);
        // The result is ignored: without a readable cover the background shows and the render
        // still succeeds.
        if (!f.pictures.empty()) drawPicture(dc.get(), f.pictures.front().c_str(), canvas);
        drawTitle(dc.get(), f.title, canvas);
        // GDI may batch its drawing, so it must be flushed before bits is read directly.
        GdiFlush();
        SelectObject(dc.get(), old);

        CORBUF out = 0;
        if (!corBufAlloc(&out, 24, width, height, 0, 0)) return 0;
        void* pixels = nullptr;
        CORBUFINFO info = {};
        info.dwSize = sizeof info;
        if (!corBufGetInfo(out, &info) || !corBufLock(out, CORBUF_LOCK_WRITE, &pixels)) {
            corBufFree(out);
            return 0;
        }
        // Rows are padded to 4 bytes: at width 101 a row has 303 bytes of pixels and takes 304.
        // The single copy depends on both sides padding alike.
        std::memcpy(pixels, bits, info.dwBytes); // the same rows: a DIB's stride is the buffer's
        corBufUnlock(out);
        *buffer = out;
        return 1;
    } catch (...) {
        return 0;
    }
}

// Deleting null does nothing, so repeated calls are fine. Text pointers handed out by the getters
// die here.
void ICorDoc::Close() {
    delete m_project;
    m_project = nullptr;
}

int ICorDoc::IsOpen() const {
    return m_project != nullptr;
}
int ICorDoc::GetVersion() const {
    return m_project ? m_project->file.version : 0;
}
LPCSTR ICorDoc::GetKind() const {
    return m_project ? m_project->file.kind.c_str() : "";
}
LPCSTR ICorDoc::GetTitle() const {
    return m_project ? m_project->file.title.c_str() : "";
}
int ICorDoc::GetCanvasWidth() const {
    return m_project ? m_project->file.width : 0;
}
int ICorDoc::GetCanvasHeight() const {
    return m_project ? m_project->file.height : 0;
}
// 0 is also black, so only IsOpen tells a closed document from a black canvas.
COLORREF ICorDoc::GetBackground() const {
    return m_project ? m_project->file.background : 0;
}
int ICorDoc::GetPictureCount() const {
    return m_project ? static_cast<int>(m_project->file.pictures.size()) : 0;
}
// Index 0 is the cover that RenderPreviewImage draws.
LPCSTR ICorDoc::GetPicture(int index) const {
    if (!m_project || index < 0 || index >= GetPictureCount()) return nullptr;
    return m_project->file.pictures[static_cast<size_t>(index)].c_str();
}

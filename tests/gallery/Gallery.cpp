/*
 * Draws pages of controls and pictures to PNG files and fails a page when a file can't be saved or
 * a block of it is left unpainted. Registration objects put page functions into a map, and main()
 * runs the chosen ones with a fresh Page. A page either shoots a window directly or fills its
 * Sheet, where place() hands out rectangles from a running cursor and paint() queues painters for
 * them. Nothing queued is drawn until WM_PAINT, so whatever a painter captures must live as long
 * as the sheet. Page::finish() comes last: it saves the sheet, scans it for black and destroys its
 * window.
 */
#include "Gallery.h"
#include <algorithm>
#include <cstdio>
#include <map>
#include "DrawHelpers.h"
#include "IuImage.h"
#include "WindowShot.h"
#include <objbase.h>
#include <gdiplus.h>

namespace gallery {
namespace {
// Layout sizes in pixels. kHeading - 8 has to stay above kCaption, because onPaint() tells a
// section heading from an item's caption by the height of its rectangle.
constexpr int kMargin = 20, kGap = 18, kCaption = 18, kHeading = 30, kTitle = 44;
// The smallest square of pure black that counts as unpainted.
constexpr int kBlackBlock = 8;
const char kClass[] = "MelvoxGallerySheet";

// The title is kept as a bare pointer, so it must outlive the registry; a string literal does.
struct Entry {
    const char* title;
    PageFunction fn;
};
// A static inside the function is built on first use, so a Registration constructed before main()
// finds it ready whatever the order of initialization. The map also makes pages run and list in
// order of id.
std::map<std::string, Entry>& registry() {
    static std::map<std::string, Entry> pages;
    return pages;
}

// A negative height asks for the height of the characters, not of the line cell. The caller
// deletes the font.
HFONT font(int height, int weight) {
    return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY,
                       VARIABLE_PITCH | FF_SWISS, "Tahoma");
}

// Squares of 6 pixels counted from the rectangle's own corner, so the top-left one is light
// wherever it lies. The last column and row are cut at the edge: in a width of 20 they start at 0,
// 6, 12 and 18, and the last is 2 wide.
void checkerboard(HDC dc, const RECT& rc) {
    HBRUSH light = CreateSolidBrush(RGB(255, 255, 255)), dark = CreateSolidBrush(RGB(226, 229, 234));
    for (int y = rc.top; y < rc.bottom; y += 6)
        for (int x = rc.left; x < rc.right; x += 6) {
            RECT c = {x, y, std::min<int>(x + 6, rc.right), std::min<int>(y + 6, rc.bottom)};
            FillRect(dc, &c, (((x - rc.left) / 6 + (y - rc.top) / 6) & 1) ? dark : light);
        }
    DeleteObject(light);
    DeleteObject(dark);
}

// The rectangle is a copy, grown by one pixel so that the line runs just outside the picture and
// covers none of it.
void frame(HDC dc, RECT rc, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    InflateRect(&rc, 1, 1);
    FrameRect(dc, &rc, b);
    DeleteObject(b);
}

// Starts and stops GDI+ within the call, so callers need no setup. False also covers the case
// where no PNG encoder is found.
bool savePng(HBITMAP bmp, const std::string& path) {
    using namespace Gdiplus;
    using namespace Gdiplus::DllExports;
    GdiplusStartupInput in;
    ULONG_PTR token = 0;
    if (GdiplusStartup(&token, &in, nullptr) != Ok) return false;
    bool saved = false;
    UINT count = 0, size = 0;
    GdipGetImageEncodersSize(&count, &size);
    // The encoder records are followed by the strings they point to, so the buffer takes the byte
    // size reported, not count times the record size, and must outlive codecs.
    std::vector<BYTE> buf(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(buf.data());
    GpBitmap* image = nullptr;
    if (size && GdipGetImageEncoders(count, size, codecs) == Ok &&
        GdipCreateBitmapFromHBITMAP(bmp, nullptr, &image) == Ok) {
        for (UINT i = 0; i < count; ++i)
            if (lstrcmpiW(codecs[i].MimeType, L"image/png") == 0) {
                std::wstring wide(path.begin(), path.end());
                saved = GdipSaveImageToFile(image, wide.c_str(), &codecs[i].Clsid, nullptr) == Ok;
            }
        GdipDisposeImage(image);
    }
    // The image must be disposed of before this; GDI+ objects can't be used after shutdown.
    GdiplusShutdown(token);
    return saved;
}

ATOM registerSheetClass(WNDPROC proc) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // DefWindowProc erases with this brush, so bare sheet background is grey and is not mistaken
    // for an unpainted black block.
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kClass;
    return RegisterClassA(&wc);
}
} // namespace

// A second registration with the same id replaces the first.
Registration::Registration(const char* id, const char* title, PageFunction fn) {
    registry()[id] = Entry{title, fn};
}

// Handles waiting messages for about ms milliseconds; 0 empties the queue once and returns. The
// signed difference survives the tick counter's wrap: with end at 0x0000000E and the counter at
// 0xFFFFFFF8 it is -22, so the loop goes on.
void pump(DWORD ms) {
    const DWORD end = GetTickCount() + ms;
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (ms) Sleep(5);
    } while (ms && static_cast<int>(GetTickCount() - end) < 0);
}

std::string clipFolder() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "melvox_gallery_clips\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// Repaints the window and its children at once, then copies it with its frame. The caller deletes
// the bitmap.
HBITMAP grab(HWND wnd) {
    RedrawWindow(wnd, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT rc;
    GetWindowRect(wnd, &rc);
    HDC src = GetWindowDC(wnd);
    HDC mem = CreateCompatibleDC(src);
    HBITMAP bmp = CreateCompatibleBitmap(src, rc.right - rc.left, rc.bottom - rc.top);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, rc.right - rc.left, rc.bottom - rc.top, src, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(wnd, src);
    return bmp;
}

Sheet::Sheet(const std::string& title, int width) : m_width(width) {
    static ATOM atom = registerSheetClass(proc);
    static_cast<void>(atom);
    m_font = font(-11, FW_NORMAL);
    m_bold = font(-12, FW_BOLD);
    m_title = font(-18, FW_BOLD);
    m_wnd = CreateWindowExA(0, kClass, title.c_str(), WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width,
                            600, nullptr, nullptr, GetModuleHandleA(nullptr), this);
    // Messages sent during creation arrive before this pointer is set; proc() passes them to the
    // default handler.
    SetWindowLongPtrA(m_wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The title must stay the first caption, as onPaint() picks its font by index 0.
    m_captions.push_back(
        Caption{RECT{kMargin, 12, width - kMargin, kTitle - 4}, "Melvox \x97 " + title, true});
    m_y = kTitle;
    m_bottom = m_y;
}

Sheet::~Sheet() {
    m_owned.clear(); // controls go before their parent window
    if (m_wnd) DestroyWindow(m_wnd);
    DeleteObject(m_font);
    DeleteObject(m_bold);
    DeleteObject(m_title);
}

// An m_x of 0 means the row is still empty, so a repeated call adds no second gap.
void Sheet::newRow() {
    if (m_x == 0) return;
    m_y += m_rowHeight + kGap;
    m_x = 0;
    m_rowHeight = 0;
}

void Sheet::section(const std::string& heading) {
    newRow();
    if (m_y > kTitle) m_y += 4;
    m_captions.push_back(Caption{RECT{kMargin, m_y, m_width - kMargin, m_y + kHeading - 8}, heading, false});
    m_y += kHeading;
    m_bottom = std::max(m_bottom, m_y);
}

// Gives out the next cell and wraps when it would cross the right margin. On a sheet 400 wide,
// cells of 100 start at 20, 138 and 256; a fourth would end at 474, past 380, and opens a new row.
// An item too wide for the sheet still gets a place, since an empty row doesn't wrap. Caption
// width is an estimate of 6 pixels a character.
RECT Sheet::place(int w, int h, const std::string& caption) {
    const int captionWidth = caption.empty() ? 0 : static_cast<int>(caption.size()) * 6;
    const int cell = std::max(w, captionWidth);
    if (m_x > 0 && kMargin + m_x + cell > m_width - kMargin) newRow();
    RECT rc = {kMargin + m_x, m_y, kMargin + m_x + w, m_y + h};
    if (!caption.empty())
        m_captions.push_back(Caption{
            RECT{rc.left, rc.bottom + 3, rc.left + cell + kGap - 4, rc.bottom + kCaption}, caption, false});
    m_x += cell + kGap;
    m_rowHeight = std::max(m_rowHeight, h + (caption.empty() ? 0 : kCaption));
    m_bottom = std::max<int>(m_bottom, m_y + m_rowHeight);
    return rc;
}

// The text is captured by copy because the painter runs after this call has returned.
void Sheet::label(int w, int h, const std::string& text) {
    RECT rc = place(w, h, "");
    HFONT f = m_font;
    paint(rc, [text, f](HDC dc, const RECT& r) {
        RECT t = r;
        HGDIOBJ old = SelectObject(dc, f);
        SetTextColor(dc, RGB(40, 48, 58));
        DrawTextA(dc, text.c_str(), -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
    });
}

// Painters run in the order added, and again for each repaint, so they must leave the DC as they
// found it.
void Sheet::paint(const RECT& rc, Painter painter) {
    m_items.push_back(Item{rc, std::move(painter)});
}

void Sheet::skinFile(const std::string& relativePath, int zoom) {
    IuImage* image = ufnCreateImage();
    if (!image) return;
    const bool loaded =
        image->fnLoadFromFolder(ufnGetImageFolder(), relativePath.c_str(), nullptr, 0, 0, 0, 0) != FALSE;
    // A file that didn't load still gets a cell, which its painter frames in red.
    const SIZE size = loaded ? image->fnGetSize() : SIZE{60, 20};
    // Without a backslash rfind gives npos, and npos + 1 is 0, so the whole path serves as the
    // name.
    std::string name = relativePath.substr(relativePath.rfind('\\') + 1);
    char dims[32];
    std::snprintf(dims, sizeof dims, "  %ldx%ld", size.cx, size.cy);
    std::string caption = name + (loaded ? dims : "  MISSING");
    // the enlarged copy stays within about 500 pixels
    const int longest = std::max<int>(size.cx, size.cy);
    // A longest side of 200 at zoom 4 would be 800, so zoom drops to 500 / 200 = 2. From 251
    // pixels up the result is 1 and no enlarged copy is made.
    if (zoom > 1 && longest * zoom > 500) zoom = std::max(1, 500 / longest);
    // Shared by m_owned and the painters; the last one to let go calls fnRelease().
    std::shared_ptr<IuImage> keep(image, [](IuImage* p) { p->fnRelease(); });
    m_owned.push_back(keep);
    RECT natural = place(size.cx, size.cy, zoom > 1 ? std::string() : caption);
    m_art.push_back(natural); // a mask is black where its art is clear
    paint(natural, [keep, loaded](HDC dc, const RECT& rc) {
        checkerboard(dc, rc);
        if (loaded)
            keep->fnDraw(dc, rc.left, rc.top, 0, 0);
        else
            frame(dc, rc, RGB(208, 70, 59));
    });
    if (zoom > 1 && loaded) {
        // place() has already moved on by kGap; taking back all but 8 pixels puts the enlarged
        // copy close to its original.
        m_x -= kGap - 8;
        RECT big = place(size.cx * zoom, size.cy * zoom, caption);
        m_art.push_back(big);
        paint(big, [keep, size, zoom](HDC dc, const RECT& rc) {
            // Drawn at natural size first and then stretched, so the checkerboard and the clear
            // parts grow together with the art.
            HDC mem = CreateCompatibleDC(dc);
            HBITMAP bmp = CreateCompatibleBitmap(dc, size.cx, size.cy);
            HGDIOBJ old = SelectObject(mem, bmp);
            RECT local = {0, 0, size.cx, size.cy};
            checkerboard(mem, local);
            keep->fnDraw(mem, 0, 0, 0, 0);
            SetStretchBltMode(dc, COLORONCOLOR);
            StretchBlt(dc, rc.left, rc.top, size.cx * zoom, size.cy * zoom, mem, 0, 0, size.cx, size.cy,
                       SRCCOPY);
            SelectObject(mem, old);
            DeleteObject(bmp);
            DeleteDC(mem);
            frame(dc, rc, RGB(200, 205, 212));
        });
    }
}

// Takes over the bitmap once its size is known. The painter holds the bare handle, which stays
// valid through m_owned. Unlike skinFile() it adds nothing to m_art, so a black block in the
// picture counts as unpainted.
void Sheet::picture(HBITMAP bitmap, const std::string& caption) {
    SIZE size = {};
    if (!ufnGetBitmapSize(bitmap, &size)) return;
    std::shared_ptr<void> keep(bitmap, [](void* b) { DeleteObject(static_cast<HBITMAP>(b)); });
    m_owned.push_back(keep);
    RECT rc = place(size.cx, size.cy, caption);
    paint(rc, [bitmap, size](HDC dc, const RECT& r) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, bitmap);
        BitBlt(dc, r.left, r.top, size.cx, size.cy, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
    });
}

void Sheet::onPaint(HDC dc) {
    SetBkMode(dc, TRANSPARENT);
    RECT line = {kMargin, kTitle - 8, m_width - kMargin, kTitle - 7};
    HBRUSH accent = CreateSolidBrush(RGB(45, 123, 214));
    FillRect(dc, &line, accent);
    DeleteObject(accent);
    for (size_t i = 0; i < m_captions.size(); ++i) {
        const Caption& c = m_captions[i];
        RECT rc = c.rc;
        const bool title = i == 0;
        // Section headings are 22 high and item captions 15, so comparing with kCaption (18)
        // selects the bold font for headings.
        HGDIOBJ old = SelectObject(dc, title                                            ? m_title
                                       : c.heading || c.rc.bottom - c.rc.top > kCaption ? m_bold
                                                                                        : m_font);
        SetTextColor(dc, title ? RGB(30, 90, 160) : RGB(40, 48, 58));
        DrawTextA(dc, c.text.c_str(), -1, &rc,
                  DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(dc, old);
    }
    for (Item& item : m_items)
        item.painter(dc, item.rc);
}

LRESULT CALLBACK Sheet::proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* sheet = reinterpret_cast<Sheet*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
    // BeginPaint marks the window as painted; without it WM_PAINT would keep coming back.
    if (msg == WM_PAINT && sheet) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(wnd, &ps);
        sheet->onPaint(dc);
        EndPaint(wnd, &ps);
        return 0;
    }
    return DefWindowProcA(wnd, msg, wp, lp);
}

// The null display driver keeps only what lies on the screen, so a sheet
// larger than the screen is shot in tiles, moved up and left for each.
bool Sheet::save(const std::string& path, std::string* unpainted) {
    // Closing the row moves m_y below it. A row at 44 that is 118 high with its caption ends at
    // 162, m_y becomes 180 and the sheet 200 high.
    newRow();
    const int height = std::max(m_bottom, m_y) + kMargin;
    const int screenH = GetSystemMetrics(SM_CYSCREEN), screenW = GetSystemMetrics(SM_CXSCREEN);
    HDC screenDC = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screenDC);
    // Made from the screen DC, since a new memory DC would give a monochrome bitmap.
    HBITMAP sheetBmp = CreateCompatibleBitmap(screenDC, m_width, height);
    ReleaseDC(nullptr, screenDC);
    HGDIOBJ old = SelectObject(mem, sheetBmp);
    for (int top = 0; top < height; top += screenH)
        for (int left = 0; left < m_width; left += screenW) {
            // Brings the tile to the screen's origin. With a screen 768 high and a sheet of 1700,
            // the tops are 0, 768 and 1536, and the last copy takes 164 rows. The window DC moves
            // with the window, so source and target offsets are the same.
            SetWindowPos(m_wnd, nullptr, -left, -top, m_width, height, SWP_NOZORDER | SWP_NOACTIVATE);
            pump(30);
            RedrawWindow(m_wnd, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
            HDC wndDC = GetWindowDC(m_wnd);
            BitBlt(mem, left, top, std::min(screenW, m_width - left), std::min(screenH, height - top), wndDC,
                   left, top, SRCCOPY);
            ReleaseDC(m_wnd, wndDC);
        }
    // GetDIBits needs the bitmap out of any DC, so this comes before the scan.
    SelectObject(mem, old);
    DeleteDC(mem);
    // A bad sheet is still written, so the reported place can be looked at in the PNG.
    if (unpainted) *unpainted = findUnpainted(sheetBmp, m_art);
    bool ok = savePng(sheetBmp, path);
    DeleteObject(sheetBmp);
    return ok;
}

// Nothing the product or the sheet draws is pure black; a block of it is a
// place nobody painted (off the screen, a control short of its rectangle).
std::string findUnpainted(HBITMAP bitmap, const std::vector<RECT>& art) {
    BITMAP info = {};
    if (!GetObjectA(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return {};
    const int w = info.bmWidth, h = info.bmHeight;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h; // top row first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    // Rows of 32-bit pixels need no padding, so pixel (x, y) is at y * w + x.
    std::vector<DWORD> pixels(static_cast<size_t>(w) * h);
    HDC dc = GetDC(nullptr);
    const int rows = GetDIBits(dc, bitmap, 0, h, pixels.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    if (rows != h) return "the picture could not be read";
    // run[x]: how many pure black pixels end at (x, y) going up.
    std::vector<int> run(w, 0);
    for (int y = 0; y < h; ++y) {
        int across = 0;
        for (int x = 0; x < w; ++x) {
            // The top byte carries no colour and is masked off. Pixels inside an art rectangle
            // count as painted and break a run.
            bool black = (pixels[static_cast<size_t>(y) * w + x] & 0xFFFFFF) == 0;
            for (const RECT& r : art)
                black = black && !(x >= r.left && x < r.right && y >= r.top && y < r.bottom);
            run[x] = black ? run[x] + 1 : 0;
            // Counts neighbouring columns whose run is long enough; eight of them make a full
            // square ending at (x, y). A square from (40, 100) is found at (47, 107). Thinner
            // black, such as a line, passes.
            across = run[x] >= kBlackBlock ? across + 1 : 0;
            if (across < kBlackBlock) continue;
            // The block's top-left; then how far the black reaches from there.
            const int x0 = x - kBlackBlock + 1, y0 = y - kBlackBlock + 1;
            // Follows the black along the block's top row and left column, so for an uneven shape
            // the reported corner is a guide, not an exact outline.
            int x1 = x, y1 = y;
            while (x1 + 1 < w && (pixels[static_cast<size_t>(y0) * w + x1 + 1] & 0xFFFFFF) == 0)
                ++x1;
            while (y1 + 1 < h && (pixels[static_cast<size_t>(y1 + 1) * w + x0] & 0xFFFFFF) == 0)
                ++y1;
            char text[120];
            std::snprintf(text, sizeof text, "unpainted: pure black from (%d, %d) to (%d, %d)", x0, y0, x1, y1);
            return text;
        }
    }
    return {};
}

Page::Page(std::string id, std::string title, std::string folder)
    : m_id(std::move(id)), m_title(std::move(title)), m_folder(std::move(folder)) {}
Page::~Page() = default;

// The sheet is created on first use; a width given in later calls has no effect.
Sheet& Page::sheet(int width) {
    if (!m_sheet) m_sheet = std::make_unique<Sheet>(m_title, width);
    return *m_sheet;
}

// The folder must end in a separator, which main() sees to. An id of "menu" with suffix "open"
// gives "menu-open.png". The empty suffix is the sheet's own file, so a shot using it is
// overwritten by finish() if the page has a sheet.
std::string Page::path(const std::string& suffix) const {
    return m_folder + m_id + (suffix.empty() ? "" : "-" + suffix) + ".png";
}

bool Page::report(const std::string& file, bool saved, const std::string& unpainted) {
    std::printf("gallery: %s%s%s%s\n", file.c_str(), saved ? "" : " FAILED", unpainted.empty() ? "" : " FAILED, ",
                unpainted.c_str());
    const bool ok = saved && unpainted.empty();
    // One failure sticks: later good files don't clear it.
    m_ok &= ok;
    return ok;
}

bool Page::shot(HWND wnd, const std::string& suffix) {
    HBITMAP bmp = grab(wnd);
    const std::string unpainted = findUnpainted(bmp);
    const bool saved = savePng(bmp, path(suffix));
    DeleteObject(bmp);
    return report(path(suffix), saved, unpainted);
}

// A page made of shots alone has no sheet and just returns its result so far. Dropping the sheet
// closes its window before the next page starts.
bool Page::finish() {
    if (m_sheet) {
        std::string unpainted;
        bool saved = m_sheet->save(path(""), &unpainted);
        report(path(""), saved, unpainted);
        m_sheet.reset();
    }
    return m_ok;
}

} // namespace gallery

// melvox_gallery.exe OUT_FOLDER [PAGE ...] | --list
int main(int argc, char** argv) {
    using namespace gallery;
    if (argc < 2) {
        std::printf("usage: melvox_gallery OUT_FOLDER [PAGE ...] | --list\n");
        return 2;
    }
    if (std::string(argv[1]) == "--list") {
        for (auto& p : registry())
            std::printf("%s\t%s\n", p.first.c_str(), p.second.title);
        return 0;
    }
    std::string folder = argv[1];
    if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
    CreateDirectoryA(folder.c_str(), nullptr);
    // No names means the whole registry.
    std::vector<std::string> wanted(argv + 2, argv + argc);
    int failed = 0, done = 0;
    for (auto& p : registry()) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), p.first) == wanted.end()) continue;
        Page page(p.first, p.second.title, folder);
        // A page that throws doesn't stop the run; finish() still saves what it had placed.
        try {
            p.second.fn(page);
        } catch (...) {
            std::printf("gallery: page %s threw\n", p.first.c_str());
            ++failed;
        }
        // Lets messages posted by the page's controls arrive before the sheet is shot.
        pump(20);
        failed += page.finish() ? 0 : 1;
        ++done;
    }
    std::printf("gallery: %d page(s), %d failed\n", done, failed);
    return failed ? 1 : 0;
}

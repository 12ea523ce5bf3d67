// The gallery: every dialog, control and skin file rendered from real
// windows under Wine into PNG contact sheets (scripts/gallery).
//
// A page is one source file in pages/ that registers itself:
//
//     GALLERY_PAGE(button, "Image button") {
//         gallery::Sheet& sheet = page.sheet();
//         sheet.section("Text buttons");
//         RECT rc = sheet.place(75, 23, "normal");
//         auto& b = sheet.own<CuButtonEx>();
//         ... create the control at rc on sheet.hwnd() ...
//     }
//
// After the function returns, the sheet is shot as <id>.png and destroyed
// with everything it owns. page.shot(hwnd, "suffix") saves any other
// window (a modal dialog, from inside its own loop) as <id>-suffix.png.
// A picture with a block of pure black nobody painted fails its page.
#pragma once
#include <windows.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gallery {

class Sheet {
public:
    using Painter = std::function<void(HDC dc, const RECT& rc)>;

    explicit Sheet(const std::string& title, int width);
    ~Sheet();
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    // The sheet's window: parent for the controls placed on it. Its
    // background is the dialog face colour, as in the product's dialogs.
    HWND hwnd() const { return m_wnd; }
    // Starts a new row under a heading.
    void section(const std::string& heading);
    // A w x h place for one item in the current row (rows wrap at the
    // sheet's width), with its caption below; client coordinates.
    RECT place(int w, int h, const std::string& caption);
    // Ends the current row.
    void row() { newRow(); }
    // A w x h place holding only text, left-aligned and vertically centred
    // (a row label of a table).
    void label(int w, int h, const std::string& text);
    // Painted by the sheet itself in every WM_PAINT.
    void paint(const RECT& rc, Painter painter);
    // A skin file below the module image folder at its natural size on a
    // checkerboard, and beside it the same zoomed (0 or 1: none; large
    // pictures get less).
    void skinFile(const std::string& relativePath, int zoom = 0);
    // A picture the sheet keeps (for example a window grabbed with grab()).
    void picture(HBITMAP bitmap, const std::string& caption);

    // Objects (controls) that must live until the sheet is shot.
    template <class T, class... Args> T& own(Args&&... args) {
        auto holder = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *holder;
        m_owned.push_back(std::move(holder));
        return ref;
    }

    // Fits the window to its content, paints and writes the PNG; what
    // findUnpainted says of the picture goes to *unpainted.
    bool save(const std::string& path, std::string* unpainted = nullptr);

private:
    static LRESULT CALLBACK proc(HWND, UINT, WPARAM, LPARAM);
    void onPaint(HDC dc);
    void newRow();

    struct Item {
        RECT rc;
        Painter painter;
    };
    struct Caption {
        RECT rc;
        std::string text;
        bool heading;
    };
    HWND m_wnd = nullptr;
    int m_width;
    int m_x = 0, m_y = 0, m_rowHeight = 0;
    int m_bottom = 0;
    std::vector<Item> m_items;
    std::vector<Caption> m_captions;
    std::vector<RECT> m_art; // skin files, which may hold black
    std::vector<std::shared_ptr<void>> m_owned;
    HFONT m_font = nullptr, m_bold = nullptr, m_title = nullptr;
};

// What a page function is handed.
class Page {
public:
    Page(std::string id, std::string title, std::string folder);
    ~Page();
    const std::string& id() const { return m_id; }
    // The page's contact sheet, created on first use, saved as <id>.png.
    Sheet& sheet(int width = 900);
    // Saves another window now as <id>-<suffix>.png (or <id>.png).
    bool shot(HWND wnd, const std::string& suffix);
    // The path a file of this page gets in the output folder.
    std::string path(const std::string& suffix) const;
    // Saves the sheet; false when a file could not be written or a picture
    // holds an unpainted block.
    bool finish();

private:
    bool report(const std::string& file, bool saved, const std::string& unpainted);
    std::string m_id, m_title, m_folder;
    std::unique_ptr<Sheet> m_sheet;
    bool m_ok = true;
};

// A copy of what a window shows now, after a synchronous repaint.
HBITMAP grab(HWND wnd);
// Where a picture holds a block of pure black (8 x 8 or more) that nothing
// painted, as text; empty when there is none. Skin files shown as they are
// (`art`) may be black.
std::string findUnpainted(HBITMAP bitmap, const std::vector<RECT>& art = {});
// The folder the pages make their clips in (kept for later runs), with its
// trailing backslash.
std::string clipFolder();
// Lets every pending message (paints, timers due) through.
void pump(DWORD ms = 0);

using PageFunction = void (*)(Page&);
struct Registration {
    Registration(const char* id, const char* title, PageFunction fn);
};

} // namespace gallery

#define GALLERY_PAGE(id, title)                                                                              \
    static void galleryPage_##id(gallery::Page& page);                                                       \
    static const gallery::Registration galleryRegistration_##id(#id, title, galleryPage_##id);               \
    static void galleryPage_##id(gallery::Page& page)

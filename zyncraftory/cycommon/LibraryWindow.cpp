/*
 * Shows one popup window with a collection's files and hands the user's choice to the owner
 * through an INI file and a window message. fnOpen creates the object and its window, fnProc
 * routes messages to fnHandle, and WM_CREATE builds the controls and then fills the list from
 * fnListFolder. Each selection change passes through fnUpdateStatus, and OK, Cancel, double-click
 * and closing all end in fnFinish, which writes the answer, destroys the window and signals the
 * owner. s_open holds the single live object from constructor to destructor, so a second fnOpen is
 * refused meanwhile. Messages are dispatched by the calling thread's own loop, as fnOpen returns
 * while the window is still up.
 */
#include "LibraryWindow.h"
#include <commctrl.h>
#include <objbase.h>
#include <gdiplus.h>
#include <algorithm>
#include "CYCommon.h"

// The linker places this symbol at the start of the module, so its address is the module handle.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace cy {
namespace {
// Client-area sizes: the control positions and the header band are computed from them, and fnOpen
// adds the frame around them.
constexpr int kWidth = 640, kHeight = 436, kHeader = 58;
constexpr int kThumbW = 96, kThumbH = 72;
const COLORREF kHeaderTop = RGB(18, 52, 59), kHeaderBottom = RGB(10, 30, 35), kAccent = RGB(242, 140, 40);
// Indexed by Kind, so the order must match the enum; fnOpen rejects values outside it before the
// first lookup.
const char* const kCollections[] = {"Picture Library", "Video Library", "Music Library"};

// Set in the constructor, before the window exists, which is why fnClose also tests m_wnd.
LibraryWindow* s_open = nullptr;
bool s_registered = false;
// GDI+ token, zero while GDI+ is not running. fnOpen starts it for a window and the destructor
// stops it again.
ULONG_PTR s_gdiplus = 0;

// Gives this DLL's handle, not the host program's. Registering, creating and unregistering must
// agree on it, or the class is not found.
HINSTANCE fnInstance() {
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

// A picture fitted into a thumbnail cell on a dark mat; null when it cannot be read.
HBITMAP fnThumbnail(const std::string& path) {
    using namespace Gdiplus;
    using namespace Gdiplus::DllExports;
    // The GDI+ flat API takes wide paths. A path that does not fit in MAX_PATH characters fails
    // the conversion and the file gets no thumbnail.
    wchar_t wide[MAX_PATH] = {};
    if (!MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH)) return nullptr;
    GpBitmap* picture = nullptr;
    // This also fails when GDI+ did not start, so the list then still works, only without
    // pictures.
    if (GdipCreateBitmapFromFile(wide, &picture) != Ok || !picture) return nullptr;
    UINT w = 0, h = 0;
    GdipGetImageWidth(picture, &w);
    GdipGetImageHeight(picture, &h);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC because a fresh memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would have no colours.
    HBITMAP cell = CreateCompatibleBitmap(screen, kThumbW, kThumbH);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, cell);
    RECT all = {0, 0, kThumbW, kThumbH};
    HBRUSH mat = CreateSolidBrush(RGB(38, 44, 52));
    FillRect(dc, &all, mat);
    DeleteObject(mat);
    if (w && h) {
        // The smaller ratio keeps the whole picture inside the cell with at least 3 pixels of mat
        // on each side. A 160 x 120 picture gives min(90/160, 66/120) = 0.55, so it is drawn 88 x
        // 66 at (4, 3). Smaller pictures are enlarged by the same rule.
        const double scale = std::min((kThumbW - 6.0) / w, (kThumbH - 6.0) / h);
        // A very flat picture would round down to nothing: 9000 x 10 scales by 0.01 to a height of
        // 0.1, which becomes 1.
        const int tw = std::max(1, static_cast<int>(w * scale)),
                  th = std::max(1, static_cast<int>(h * scale));
        GpGraphics* g = nullptr;
        if (GdipCreateFromHDC(dc, &g) == Ok) {
            GdipSetInterpolationMode(g, InterpolationModeHighQualityBicubic);
            GdipDrawImageRectI(g, picture, (kThumbW - tw) / 2, (kThumbH - th) / 2, tw, th);
            GdipDeleteGraphics(g);
        }
    }
    // The cell must be out of the DC before the DC is deleted, and the caller can only add it to
    // an image list while no DC holds it. The caller owns the returned bitmap.
    SelectObject(dc, old);
    DeleteDC(dc);
    GdipDisposeImage(picture);
    return cell;
}

// Fills the rectangle one pixel row at a time, mixing each colour channel linearly. With 58 rows,
// row 0 has t = 0 and is exactly top, row 57 has t = 1 and is exactly bottom; a single row takes
// top, which avoids dividing by zero.
void fnVerticalGradient(HDC dc, const RECT& rc, COLORREF top, COLORREF bottom) {
    const int h = rc.bottom - rc.top;
    for (int y = 0; y < h; ++y) {
        const double t = h > 1 ? static_cast<double>(y) / (h - 1) : 0;
        auto mix = [t](int a, int b) { return static_cast<BYTE>(a + (b - a) * t); };
        HBRUSH b = CreateSolidBrush(RGB(mix(GetRValue(top), GetRValue(bottom)),
                                        mix(GetGValue(top), GetGValue(bottom)),
                                        mix(GetBValue(top), GetBValue(bottom))));
        RECT line = {rc.left, rc.top + y, rc.right, rc.top + y + 1};
        FillRect(dc, &line, b);
        DeleteObject(b);
    }
}
} // namespace

// Runs the whole opening in order: checks, class, GDI+, object, window, then the message to the
// owner. The kind check has to come before kind is used as an index for the caption and the
// registry value.
bool LibraryWindow::fnOpen(HWND owner, Kind kind, bool multi, const char* folder, const char* iniPath) {
    if (s_open || !owner || !IsWindow(owner) || !iniPath || !*iniPath) return false;
    if (kind < PICTURES || kind > MUSIC) return false;
    // Registered once per load of the module and kept for later windows until fnUnregister. A
    // failed registration leaves the flag false, so the next call tries again.
    if (!s_registered) {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&icc);
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = fnProc;
        wc.hInstance = fnInstance();
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        wc.lpszClassName = CY_LIBRARY_CLASS;
        if (!RegisterClassExA(&wc)) return false;
        s_registered = true;
    }
    if (!s_gdiplus) {
        Gdiplus::GdiplusStartupInput input;
        // Failing here is not fatal: the token stays zero, the destructor skips the shutdown, and
        // the next window tries again.
        if (Gdiplus::GdiplusStartup(&s_gdiplus, &input, nullptr) != Gdiplus::Ok) s_gdiplus = 0;
    }
    // The pointer travels through CreateWindowExA to WM_NCCREATE in fnProc. Once the window is up
    // it owns the object, which is deleted in WM_NCDESTROY.
    auto* window = new LibraryWindow(owner, kind, multi, fnCollectionFolder(kind, folder), iniPath);
    RECT ownerRc = {};
    GetWindowRect(owner, &ownerRc);
    RECT rc = {0, 0, kWidth, kHeight};
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    // Grows the rectangle so that the client area comes out at kWidth x kHeight whatever the
    // caption and border sizes are.
    AdjustWindowRectEx(&rc, style, FALSE, WS_EX_DLGMODALFRAME);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    // Centres the window on the owner: an owner from 0 to 1000 and a window 640 wide give x = 180.
    // Negative results are then raised to 0 so that the caption does not start above or left of
    // the origin.
    int x = (ownerRc.left + ownerRc.right - w) / 2, y = (ownerRc.top + ownerRc.bottom - h) / 2;
    x = std::max(0, x);
    y = std::max(0, y);
    std::string caption = std::string("ZYN Craftory - ") + kCollections[kind];
    HWND wnd = CreateWindowExA(WS_EX_DLGMODALFRAME, CY_LIBRARY_CLASS, caption.c_str(), style, x, y, w, h,
                               owner, nullptr, fnInstance(), window);
    if (!wnd) {
        delete window;
        return false;
    }
    ShowWindow(wnd, SW_SHOW);
    // The user asked for it: it comes to the front with the list focused.
    SetForegroundWindow(wnd);
    SetFocus(GetDlgItem(wnd, CY_IDC_LIST));
    UpdateWindow(wnd);
    // Sent, not posted, so the owner has handled it before fnOpen returns. Its handler may already
    // close the library window, so nothing after this touches the object.
    SendMessageA(owner, CY_WM_LIBRARY_OPENED, static_cast<WPARAM>(kind), 0);
    return true;
}

void LibraryWindow::fnClose() {
    if (s_open && s_open->m_wnd) {
        // With this set, fnFinish does nothing, so neither the INI file is written nor the owner
        // signalled.
        s_open->m_answered = true; // closed from outside: no answer
        DestroyWindow(s_open->m_wnd);
    }
}

void LibraryWindow::fnUnregister() {
    // The class points at fnProc inside this module, so it must not outlive the module's code.
    if (s_registered) UnregisterClassA(CY_LIBRARY_CLASS, fnInstance());
    s_registered = false;
    // GDI+ is not shut down here: that must not run under the loader lock.
}

LibraryWindow::LibraryWindow(HWND owner, Kind kind, bool multi, std::string folder, std::string iniPath)
    : m_owner(owner), m_kind(kind), m_multi(multi), m_folder(std::move(folder)),
      m_iniPath(std::move(iniPath)) {
    s_open = this;
}

LibraryWindow::~LibraryWindow() {
    if (m_images) ImageList_Destroy(m_images);
    if (m_font) DeleteObject(m_font);
    if (m_titleFont) DeleteObject(m_titleFont);
    // Frees the slot for the next fnOpen. It happens inside DestroyWindow, so it is done by the
    // time fnFinish signals the owner.
    if (s_open == this) s_open = nullptr;
    // Thumbnails are already plain GDI bitmaps in the image list, so no GDI+ object is left when
    // it stops.
    if (s_gdiplus) Gdiplus::GdiplusShutdown(s_gdiplus);
    s_gdiplus = 0;
}

// Ties the window to its object through GWLP_USERDATA. WM_NCCREATE stores the pointer and m_wnd
// first, so WM_CREATE can already use both.
LRESULT CALLBACK LibraryWindow::fnProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    LibraryWindow* self = nullptr;
    if (msg == WM_NCCREATE) {
        self = static_cast<LibraryWindow*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
        self->m_wnd = wnd;
        SetWindowLongPtrA(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<LibraryWindow*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
    }
    // Some messages, such as WM_GETMINMAXINFO, arrive before WM_NCCREATE, when there is no object
    // yet.
    if (!self) return DefWindowProcA(wnd, msg, wp, lp);
    // The last message a window gets. The stored pointer is cleared before the delete so that it
    // cannot be picked up again, and only the local arguments are used afterwards.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrA(wnd, GWLP_USERDATA, 0);
        delete self;
        return DefWindowProcA(wnd, msg, wp, lp);
    }
    return self->fnHandle(msg, wp, lp);
}

// Must run before fnFill, which needs m_list, m_status and m_ok. The right edges line up: the list
// ends at 12 + 616 = 628, and so does Cancel at 544 + 84.
void LibraryWindow::fnCreateControls() {
    m_font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY,
                         VARIABLE_PITCH | FF_SWISS, "Tahoma");
    m_titleFont = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY,
                              VARIABLE_PITCH | FF_SWISS, "Tahoma");
    // LVS_SHOWSELALWAYS keeps the chosen files visibly marked when the focus moves to a button.
    DWORD listStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_SHOWSELALWAYS | LVS_AUTOARRANGE;
    listStyle |= m_kind == PICTURES ? LVS_ICON : LVS_REPORT;
    if (!m_multi) listStyle |= LVS_SINGLESEL;
    // For a child window the menu argument carries the control's ID, which WM_NOTIFY and
    // WM_COMMAND compare against.
    m_list = CreateWindowExA(0, WC_LISTVIEWA, "", listStyle, 12, kHeader + 10, kWidth - 24, 306, m_wnd,
                             reinterpret_cast<HMENU>(CY_IDC_LIST), fnInstance(), nullptr);
    m_status =
        CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE, 12, kHeight - 40,
                        400, 26, m_wnd, reinterpret_cast<HMENU>(CY_IDC_STATUS), fnInstance(), nullptr);
    m_ok = CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                           kWidth - 188, kHeight - 40, 84, 26, m_wnd, reinterpret_cast<HMENU>(IDOK),
                           fnInstance(), nullptr);
    HWND cancel = CreateWindowExA(0, "BUTTON", "Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                  kWidth - 96, kHeight - 40, 84, 26, m_wnd, reinterpret_cast<HMENU>(IDCANCEL),
                                  fnInstance(), nullptr);
    for (HWND child : {m_list, m_status, m_ok, cancel})
        SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    ListView_SetExtendedListViewStyle(m_list, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    if (m_kind != PICTURES) {
        const struct {
            const char* title;
            int width;
            int format;
        } columns[] = {{"Name", 250, LVCFMT_LEFT},
                       {"Size", 90, LVCFMT_RIGHT},
                       {"Type", 110, LVCFMT_LEFT},
                       {"Title", 140, LVCFMT_LEFT}};
        // Only music has the Title column. Either way the widths add up to 590 (250 + 90 + 110 +
        // 140, or 390 + 90 + 110), inside the 616 of the list.
        for (int i = 0; i < (m_kind == MUSIC ? 4 : 3); ++i) {
            LVCOLUMNA c = {};
            c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
            c.pszText = const_cast<char*>(columns[i].title);
            // Without titles the name takes their room.
            c.cx = i == 0 && m_kind != MUSIC ? columns[0].width + columns[3].width : columns[i].width;
            c.fmt = columns[i].format;
            SendMessageA(m_list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&c));
        }
    }
}

// Reads the folder once; m_files is not changed afterwards, so the index kept in each list item
// stays valid for the life of the window.
void LibraryWindow::fnFill() {
    m_files = fnListFolder(m_folder, m_kind);
    if (m_kind == PICTURES) {
        // Sized for the expected number of thumbnails. The list view does not share this image
        // list, but destroying it is still left to the destructor, as m_images keeps the handle.
        m_images = ImageList_Create(kThumbW, kThumbH, ILC_COLOR24, static_cast<int>(m_files.size()), 4);
        ListView_SetImageList(m_list, m_images, LVSIL_NORMAL);
        ListView_SetIconSpacing(m_list, kThumbW + 54, kThumbH + 44);
    }
    for (size_t i = 0; i < m_files.size(); ++i) {
        const MediaFile& f = m_files[i];
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = static_cast<int>(i);
        const std::string label = m_kind == PICTURES ? f.name + " (" + fnSizeText(f.size) + ")" : f.name;
        item.pszText = const_cast<char*>(label.c_str());
        // The link from list item back to m_files, which fnSelected reads.
        item.lParam = static_cast<LPARAM>(i);
        if (m_images) {
            // Stays -1 when no thumbnail could be made; the file is still listed and can be
            // chosen.
            int image = -1;
            if (HBITMAP thumb = fnThumbnail(f.path)) {
                image = ImageList_Add(m_images, thumb, nullptr);
                // ImageList_Add copies the pixels, so the bitmap is no longer needed.
                DeleteObject(thumb);
            }
            item.mask |= LVIF_IMAGE;
            item.iImage = image;
        }
        const int index =
            static_cast<int>(SendMessageA(m_list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        // Details are set only after the insert succeeded, at the index the list reported. Column
        // 0 is the item's own text, so texts[0] goes to subitem 1.
        if (m_kind != PICTURES && index >= 0) {
            const std::string size = fnSizeText(f.size);
            const char* texts[] = {size.c_str(), f.type.c_str(), f.title.c_str()};
            for (int c = 0; c < (m_kind == MUSIC ? 3 : 2); ++c) {
                LVITEMA sub = {};
                sub.iSubItem = c + 1;
                sub.pszText = const_cast<char*>(texts[c]);
                SendMessageA(m_list, LVM_SETITEMTEXTA, index, reinterpret_cast<LPARAM>(&sub));
            }
        }
    }
    fnUpdateStatus();
}

// Returns indexes into m_files, in list order, which is also the order in which fnFinish numbers
// the keys. The search starts at -1 because LVNI_SELECTED looks after the given item, so item 0 is
// included.
std::vector<int> LibraryWindow::fnSelected() const {
    std::vector<int> chosen;
    int i = -1;
    while ((i = ListView_GetNextItem(m_list, i, LVNI_SELECTED)) >= 0) {
        LVITEMA item = {};
        item.mask = LVIF_PARAM;
        item.iItem = i;
        if (SendMessageA(m_list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) && item.lParam >= 0 &&
            static_cast<size_t>(item.lParam) < m_files.size())
            chosen.push_back(static_cast<int>(item.lParam));
    }
    return chosen;
}

// Runs after the fill and on each item change, keeping OK enabled only while something is
// selected. An empty collection therefore leaves Cancel or closing as the only ways out.
void LibraryWindow::fnUpdateStatus() {
    const size_t chosen = fnSelected().size();
    char text[160];
    if (m_files.empty())
        lstrcpynA(text, "This collection has no files yet.", sizeof text);
    else if (chosen == 0)
        wsprintfA(text, "%d file%s - choose %s and press OK.", static_cast<int>(m_files.size()),
                  m_files.size() == 1 ? "" : "s", m_multi ? "one or more" : "one");
    else
        wsprintfA(text, "%d of %d file%s chosen.", static_cast<int>(chosen), static_cast<int>(m_files.size()),
                  m_files.size() == 1 ? "" : "s");
    SetWindowTextA(m_status, text);
    EnableWindow(m_ok, chosen > 0);
}

void LibraryWindow::fnPaintHeader(HDC dc) {
    RECT band = {0, 0, kWidth, kHeader};
    fnVerticalGradient(dc, band, kHeaderTop, kHeaderBottom);
    RECT accent = {0, kHeader - 3, kWidth, kHeader};
    HBRUSH b = CreateSolidBrush(kAccent);
    FillRect(dc, &accent, b);
    DeleteObject(b);
    // The mark: three stacked squares, Craftory's colours.
    const COLORREF marks[] = {RGB(242, 140, 40), RGB(250, 196, 80), RGB(120, 200, 190)};
    // Each square is 18 wide and shifted by 7, so the last spans 30 to 48 and stays clear of the
    // text at 60.
    for (int i = 0; i < 3; ++i) {
        RECT m = {16 + i * 7, 12 + i * 7, 16 + i * 7 + 18, 12 + i * 7 + 18};
        HBRUSH mb = CreateSolidBrush(marks[i]);
        FillRect(dc, &m, mb);
        DeleteObject(mb);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, m_titleFont);
    RECT title = {60, 6, kWidth - 16, 32};
    DrawTextA(dc, "ZYN Craftory", -1, &title, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    SelectObject(dc, m_font);
    SetTextColor(dc, RGB(190, 214, 218));
    std::string line =
        std::string(kCollections[m_kind]) + "  |  " + (m_folder.empty() ? "(no folder)" : m_folder);
    RECT sub = {60, 32, kWidth - 16, kHeader - 6};
    // DT_PATH_ELLIPSIS shortens a long folder in the middle and keeps its last part readable.
    DrawTextA(dc, line.c_str(), -1, &sub, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_PATH_ELLIPSIS);
    // Puts the DC's own font back, so that m_font is not still selected when the destructor
    // deletes it.
    SelectObject(dc, old);
}

// Gives the answer once. Choice and owner must be read before DestroyWindow, which deletes this
// object through WM_NCDESTROY before it returns; callers must not touch members afterwards either.
void LibraryWindow::fnFinish(bool ok) {
    if (m_answered) return;
    m_answered = true;
    const char* ini = m_iniPath.c_str();
    // The section is written anew: nothing of an earlier answer stays.
    WritePrivateProfileStringA("SelectFile", nullptr, nullptr, ini);
    std::vector<int> chosen = ok ? fnSelected() : std::vector<int>();
    // The list already has LVS_SINGLESEL; this holds the one-file promise at the point of writing
    // too.
    if (!m_multi && chosen.size() > 1) chosen.resize(1);
    for (size_t i = 0; i < chosen.size(); ++i) {
        char key[16];
        wsprintfA(key, "%d", static_cast<int>(i));
        WritePrivateProfileStringA("SelectFile", key, m_files[chosen[i]].path.c_str(), ini);
    }
    char last[16];
    // The cast comes before the subtraction so that an empty choice gives -1; three files give 2.
    wsprintfA(last, "%d", static_cast<int>(chosen.size()) - 1);
    WritePrivateProfileStringA("SelectFile", "LastData", last, ini);
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini); // to disk before the signal
    HWND owner = m_owner;
    const UINT signal = m_multi ? CY_WM_LIBRARY_MULTI : CY_WM_LIBRARY_SINGLE;
    DestroyWindow(m_wnd); // this object is gone from here on
    // The owner may have gone in the meantime. As s_open is already clear, its handler can open
    // the next library window at once.
    if (IsWindow(owner)) SendMessageA(owner, signal, 0, 0);
}

LRESULT LibraryWindow::fnHandle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE:
        fnCreateControls();
        fnFill();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_wnd, &ps);
        // Draws only the band at the top; the rest of the client area is erased with the class
        // brush.
        fnPaintHeader(dc);
        EndPaint(m_wnd, &ps);
        return 0;
    }
    case WM_CTLCOLORSTATIC:
        SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
        // The status text gets the window's own background. System colour brushes belong to the
        // system and are not deleted.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_NOTIFY: {
        const NMHDR* nm = reinterpret_cast<const NMHDR*>(lp);
        if (nm->idFrom == CY_IDC_LIST && nm->code == LVN_ITEMCHANGED) fnUpdateStatus();
        // A double-click on empty space also arrives here, so it only counts when something is
        // selected.
        if (nm->idFrom == CY_IDC_LIST && nm->code == NM_DBLCLK && !fnSelected().empty()) fnFinish(true);
        return 0;
    }
    case WM_COMMAND:
        // Tested again here because IDOK can also arrive without a click on the button, which is
        // disabled while nothing is selected.
        if (LOWORD(wp) == IDOK && !fnSelected().empty())
            fnFinish(true);
        else if (LOWORD(wp) == IDCANCEL)
            fnFinish(false);
        return 0;
    case WM_CLOSE:
        fnFinish(false);
        return 0;
    default:
        return DefWindowProcA(m_wnd, msg, wp, lp);
    }
}

} // namespace cy

/*
 * Shows a modal box of facts about one media file. The constructor turns the description into a
 * title, a name and label and value rows; show builds an in-memory dialog template in which the
 * controls have no size yet. On WM_INITDIALOG proc calls layOut, which measures the texts in the
 * real font and then places the controls and the window. The object must outlive the modal loop,
 * because proc reaches it through the init parameter and its bold font is in use until the box
 * closes.
 */
#include "InfoDialog.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace cormedia {
namespace {

// Rounds to whole milliseconds before splitting, so a carry reaches the larger units: 59.9996 s
// becomes 60000 ms and reads 0:01:00.000.
std::string duration(double seconds) {
    const long long ms = static_cast<long long>(seconds * 1000 + 0.5);
    char t[64];
    std::snprintf(t, sizeof t, "%lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return t;
}

std::string number(unsigned long long v, const char* unit = "") {
    char t[64];
    std::snprintf(t, sizeof t, "%llu%s", v, unit);
    return t;
}

std::string channels(unsigned n) {
    return number(n, n == 1 ? " (mono)" : n == 2 ? " (stereo)" : "");
}

// The codec by its name, once; the rate, channels and bits have rows of
// their own.
std::string audioCodec(const MediaDescription& d) {
    const uint16_t tag = d.stored.effectiveTag();
    std::string s;
    // Fallbacks serve streams without parsed MPEG fields: layer 3 for the MP3 tag, otherwise 2,
    // and a bit rate from the bytes per second, so 16000 gives (128000 + 500) / 1000 = 128 kbit/s.
    if (d.container == Container::Mpeg || tag == kTagMp3 || tag == kTagMpeg) {
        char t[64];
        std::snprintf(t, sizeof t, "MPEG Layer-%u, %u kbit/s",
                      d.mpegLayer ? d.mpegLayer : (tag == kTagMp3 ? 3 : 2),
                      d.mpegBitrate ? (d.mpegBitrate + 500) / 1000 : (d.stored.avgBytes * 8 + 500) / 1000);
        s = t;
    } else if (tag == kTagExtensible || !std::strcmp(tagName(tag), "compressed")) {
        char t[32];
        std::snprintf(t, sizeof t, "format 0x%04X", tag);
        s = t;
    } else {
        s = tagName(tag);
    }
    return d.decodable ? s : s + " (no decoder here)";
}

// fourccText writes unprintable bytes as dots, so a three-letter code padded with a zero byte
// comes in as "XYZ." and leaves as "XYZ". A code of nothing but padding becomes empty.
std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '.'))
        s.pop_back();
    return s;
}

// The codec's own name with its four-character code where that adds to it.
std::string videoCodec(const MediaDescription& d) {
    const std::string fcc = trimmed(fourccText(d.videoFourcc));
    std::string s = d.videoCodecName.empty() ? fcc : d.videoCodecName;
    if (!d.videoCodecName.empty() && !fcc.empty() && d.videoCodecName.find(fcc) == std::string::npos)
        s += " (" + fcc + ")";
    // The cast matters: toupper is undefined for a negative char, which bytes above 0x7F can be.
    if (!s.empty()) s[0] = static_cast<char>(toupper(static_cast<unsigned char>(s[0])));
    // The note appears only when there is neither a decoder nor a codec name.
    return d.videoDecodable || !d.videoCodecName.empty() ? s : s + " (no decoder here)";
}

// Finds the module that contains this code by the function's own address, so it works in a DLL as
// well as in a program. The reference count is left alone, so there is nothing to free.
HINSTANCE thisModule() {
    HMODULE m = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&thisModule), &m);
    return m;
}

// Each item of a dialog template must start on a four-byte boundary; an odd count of two-byte
// words takes one word of padding.
void align4(std::vector<WORD>& t) {
    if (t.size() % 2) t.push_back(0);
}
// Widens each byte to one UTF-16 unit, which is right for ASCII only. The file's name, its path
// and the row values are therefore left empty in the template and set through ANSI calls later.
void text(std::vector<WORD>& t, const std::string& s) {
    for (unsigned char c : s)
        t.push_back(c);
    t.push_back(0);
}
// Every control starts at the origin; layOut places them once the font is known.
void item(std::vector<WORD>& t, DWORD style, WORD id, WORD cls, const std::string& caption) {
    align4(t);
    t.push_back(LOWORD(style));
    t.push_back(HIWORD(style));
    t.push_back(0); // extended style
    t.push_back(0);
    for (int i = 0; i < 4; ++i)
        t.push_back(0); // x, y, cx, cy
    t.push_back(id);
    // This marker says that the next word is a predefined class atom and not the start of a class
    // name.
    t.push_back(0xFFFF);
    t.push_back(cls);
    text(t, caption);
    t.push_back(0); // no creation data
}

constexpr WORD kButton = 0x0080, kStatic = 0x0082;

int textWidth(HDC dc, const std::string& s) {
    SIZE size{};
    GetTextExtentPoint32A(dc, s.c_str(), static_cast<int>(s.size()), &size);
    return size.cx;
}

void place(HWND dlg, int id, int x, int y, int cx, int cy) {
    SetWindowPos(GetDlgItem(dlg, id), nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

InfoDialog::InfoDialog(const MediaDescription& d) : m_path(d.path) {
    // m_name must stay an exact suffix of m_path, because layOut gets the folder by subtracting
    // the lengths.
    const size_t slash = m_path.find_last_of("\\/");
    m_name = slash == std::string::npos ? m_path : m_path.substr(slash + 1);
    m_title = "File Information - " + m_name;
    m_rows.push_back({"Format:", d.container == Container::Avi    ? "AVI video"
                                 : d.container == Container::Mpeg ? "MPEG audio"
                                                                  : "Wave audio"});
    if (d.hasAudio) {
        m_rows.push_back({"Duration:", duration(d.seconds()) + "  (" + number(d.totalFrames, " samples)")});
        m_rows.push_back({"Audio codec:", audioCodec(d)});
        m_rows.push_back(
            {"Channels:", channels(d.decoded.channels ? d.decoded.channels : d.stored.channels)});
        m_rows.push_back({"Sample rate:", number(d.stored.rate, " Hz")});
        // A coded format shows the width its decoder delivers, marked as decoded; without a
        // decoder the stored width stands.
        m_rows.push_back({"Bits:", number(d.decodable ? d.decoded.validBits : d.stored.bits,
                                          d.decodable && !d.stored.isLinear() ? " (decoded)" : "")});
    } else {
        m_rows.push_back({"Audio:", "none"});
    }
    if (d.hasVideo) {
        char v[96];
        std::snprintf(v, sizeof v, "%u x %u, %.3g fps, %u frames", d.width, d.height, d.fps, d.videoFrames);
        m_rows.push_back({"Video:", v});
        m_rows.push_back({"Video codec:", videoCodec(d)});
    }
}

std::string InfoDialog::elidePath(HDC dc, const std::string& path, int width) {
    if (textWidth(dc, path) <= width) return path;
    const size_t slash = path.find_last_of("\\/");
    const std::string name = slash == std::string::npos ? path : path.substr(slash);
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash);
    // The longest start of the folders that still fits before the name.
    size_t lo = 0, hi = dir.size();
    // Binary search on the number of folder characters kept. Rounding mid up is what ends the
    // loop: with lo 3 and hi 4 it tries 4, while rounding down would try 3 again and never move
    // on.
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (textWidth(dc, dir.substr(0, mid) + "..." + name) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    // lo is 0 both when no folder character fits and when the name itself is too wide; the second
    // measurement tells these apart.
    if (lo > 0 || textWidth(dc, "..." + name) <= width) return dir.substr(0, lo) + "..." + name;
    // Not even the name fits: keep both of its ends.
    size_t keep = name.size() / 2;
    // Starting at half the length keeps the two ends from overlapping. The loop stops at one
    // character a side, even if that is still too wide.
    while (keep > 1 && textWidth(dc, name.substr(0, keep) + "..." + name.substr(name.size() - keep)) > width)
        --keep;
    return name.substr(0, keep) + "..." + name.substr(name.size() - keep);
}

// Writes the header, title, font and items in the fixed order the system parses; a word missing or
// added shifts everything after it.
std::vector<WORD> InfoDialog::buildTemplate() const {
    std::vector<WORD> t;
    const size_t rows = m_rows.size();
    const DWORD style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.push_back(LOWORD(style));
    t.push_back(HIWORD(style));
    t.push_back(0);
    t.push_back(0);
    // The item count must equal the number of item calls below: two for each row, plus name, path,
    // two rules and the button. Eight rows give 21.
    t.push_back(static_cast<WORD>(rows * 2 + 5));
    for (int i = 0; i < 4; ++i)
        t.push_back(0); // placed and sized by layOut
    t.push_back(0);     // no menu
    t.push_back(0);     // default class
    text(t, "File Information");
    // DS_SETFONT makes the system expect a point size and a face name here.
    t.push_back(8);
    text(t, "MS Shell Dlg");
    const DWORD label = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
    item(t, label, kName, kStatic, "");
    item(t, label | SS_NOTIFY, kPath, kStatic, ""); // SS_NOTIFY: the tooltip sees the mouse
    item(t, WS_CHILD | WS_VISIBLE | SS_ETCHEDHORZ, kTopRule, kStatic, "");
    for (size_t i = 0; i < rows; ++i) {
        // Label and value ids start 100 apart, so up to 100 rows keep their ids distinct from each
        // other and from kName.
        item(t, label, static_cast<WORD>(kFirstLabel + i), kStatic, m_rows[i].first);
        item(t, label, static_cast<WORD>(kFirstValue + i), kStatic, "");
    }
    item(t, WS_CHILD | WS_VISIBLE | SS_ETCHEDHORZ, kBottomRule, kStatic, "");
    item(t, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, kButton, "OK");
    return t;
}

// Sizes everything to the texts in the dialog's font: the label column to
// its longest label, the values to the longest fact, the box around them,
// centred on its owner.
void InfoDialog::layOut(HWND dlg) {
    // MapDialogRect scales left and right by the horizontal dialog unit and top and bottom by the
    // vertical one, so each measure sits in a field of its axis.
    RECT du = {7, 10, 4, 14}; // margin, row pitch, gap, button height
    MapDialogRect(dlg, &du);
    RECT bw = {50, 8, 0, 0}; // button width, text height
    MapDialogRect(dlg, &bw);
    const int margin = du.left, pitch = du.top, gap = du.right, buttonH = du.bottom, buttonW = bw.left,
              textH = bw.top;

    const HFONT font = reinterpret_cast<HFONT>(SendMessageA(dlg, WM_GETFONT, 0, 0));
    LOGFONTA lf{};
    GetObjectA(font, sizeof lf, &lf);
    lf.lfWeight = FW_BOLD;
    // A control does not own the font it is given, so m_bold holds it until show releases it after
    // the box has closed.
    m_bold.reset(CreateFontIndirectA(&lf));
    SendDlgItemMessageA(dlg, kName, WM_SETFONT, reinterpret_cast<WPARAM>(m_bold.get()), FALSE);

    afx::unique_hdc_window dc = afx::unique_hdc_window::get(dlg);
    int labelW = 0, valueW = 0, nameW = 0;
    {
        // A fresh window DC has the system font selected; measuring without this would give widths
        // that do not match the drawn text.
        afx::select_object_guard sel(dc.get(), font);
        for (const auto& r : m_rows) {
            labelW = std::max(labelW, textWidth(dc.get(), r.first));
            valueW = std::max(valueW, textWidth(dc.get(), r.second));
        }
    }
    {
        afx::select_object_guard sel(dc.get(), m_bold.get());
        nameW = textWidth(dc.get(), m_name);
    }
    // Wide enough for every fact and a file name of ordinary length; a
    // longer name or path is elided rather than stretch the box off screen.
    RECT limits = {180, 330, 0, 0};
    MapDialogRect(dlg, &limits);
    // The upper limit wins over the rest. If the limits map to 300 and 600 pixels, texts of 250
    // give 300 and a name of 900 gives 600, to be elided below.
    const int contentW =
        std::min<int>(limits.top, std::max<int>({limits.left, labelW + gap + valueW, nameW}));

    int y = margin;
    place(dlg, kName, margin, y, contentW, textH);
    {
        afx::select_object_guard sel(dc.get(), m_bold.get());
        SetDlgItemTextA(dlg, kName, elidePath(dc.get(), m_name, contentW).c_str());
    }
    y += pitch;
    std::string folder = m_path.substr(0, m_path.size() - m_name.size());
    // A lone root separator stays, and a file given without a folder leaves the line empty.
    if (folder.size() > 1) folder.pop_back(); // the folder, without its last separator
    place(dlg, kPath, margin, y, contentW, textH);
    {
        afx::select_object_guard sel(dc.get(), font);
        SetDlgItemTextA(dlg, kPath, elidePath(dc.get(), folder, contentW).c_str());
    }
    y += pitch + gap;
    place(dlg, kTopRule, margin, y, contentW, 2);
    y += gap * 2;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        place(dlg, kFirstLabel + int(i), margin, y, labelW, textH);
        place(dlg, kFirstValue + int(i), margin + labelW + gap, y, contentW - labelW - gap, textH);
        SetDlgItemTextA(dlg, kFirstValue + int(i), m_rows[i].second.c_str());
        y += pitch;
    }
    y += gap;
    place(dlg, kBottomRule, margin, y, contentW, 2);
    y += gap * 2;
    place(dlg, IDOK, margin + contentW - buttonW, y, buttonW, buttonH);
    y += buttonH + margin;

    // The whole path where the box shows only part of it.
    HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                               WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, dlg, nullptr, thisModule(), nullptr);
    if (tip) {
        TOOLINFOA ti{};
        ti.cbSize = sizeof ti;
        // The id is a window handle, and the tooltip subclasses that control to see its mouse
        // messages, so proc need not relay them.
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        ti.hwnd = dlg;
        ti.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(dlg, kPath));
        ti.lpszText = const_cast<char*>(m_path.c_str());
        SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
        SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, limits.top * 2);
    }

    // Grows the client area to the outer window size for the styles in use; left and top turn
    // negative, hence the differences below.
    RECT frame = {0, 0, margin * 2 + contentW, y};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(dlg, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(dlg, GWL_EXSTYLE)));
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    RECT around{}, work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    HWND owner = GetWindow(dlg, GW_OWNER);
    // Without a usable owner the box is centred in the work area.
    if (!owner || !GetWindowRect(owner, &around)) around = work;
    // Centred on the owner, but whole on the screen.
    const int x =
        std::max<int>(work.left, std::min<int>((around.left + around.right - w) / 2, work.right - w));
    // With a work area from 0 to 1000, a height of 400 and an owner from 900 to 1100, the centred
    // top of 800 is pulled back to 600. The outer max keeps the top edge visible when the box is
    // taller than the work area.
    const int top =
        std::max<int>(work.top, std::min<int>((around.top + around.bottom - h) / 2, work.bottom - h));
    SetWindowPos(dlg, nullptr, x, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK InfoDialog::proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG: {
        // The object pointer arrives with this message only; the other cases do without it.
        auto* self = reinterpret_cast<InfoDialog*>(lp);
        SetWindowTextA(dlg, self->m_title.c_str()); // ANSI path as the system shows it
        self->layOut(dlg);
        return TRUE;
    }
    case WM_COMMAND:
        // Esc arrives as IDCANCEL although the box has no such button. Each way of closing ends
        // with IDOK, so show can tell it from a failure.
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        break;
    case WM_CLOSE:
        EndDialog(dlg, IDOK);
        return TRUE;
    }
    return FALSE;
}

int InfoDialog::show(HWND owner) {
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    // The tooltip class must be registered before layOut creates its window.
    InitCommonControlsEx(&icc);
    std::vector<WORD> t = buildTemplate();
    const INT_PTR r = DialogBoxIndirectParamA(thisModule(), reinterpret_cast<LPCDLGTEMPLATEA>(t.data()),
                                              owner, &InfoDialog::proc, reinterpret_cast<LPARAM>(this));
    // Only now is no control left that draws with the bold font.
    m_bold.reset();
    return r == IDOK ? IDOK : -1;
}

} // namespace cormedia

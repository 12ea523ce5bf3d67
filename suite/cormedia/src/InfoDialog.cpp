#include "InfoDialog.h"
#include <cstdio>

namespace cormedia {
namespace {

std::string duration(double seconds) {
    const long long ms = static_cast<long long>(seconds * 1000 + 0.5);
    char t[64];
    std::snprintf(t, sizeof t, "%lld:%02lld:%02lld.%03lld (%.3f s)", ms / 3600000, ms / 60000 % 60,
                  ms / 1000 % 60, ms % 1000, seconds);
    return t;
}

std::string number(unsigned long long v, const char* unit) {
    char t[64];
    std::snprintf(t, sizeof t, "%llu%s", v, unit);
    return t;
}

HINSTANCE thisModule() {
    HMODULE m = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&thisModule), &m);
    return m;
}

void align4(std::vector<WORD>& t) {
    if (t.size() % 2) t.push_back(0);
}
void text(std::vector<WORD>& t, const std::string& s) {
    for (unsigned char c : s)
        t.push_back(c);
    t.push_back(0);
}
void item(std::vector<WORD>& t, DWORD style, short x, short y, short cx, short cy, WORD id, WORD cls,
          const std::string& caption) {
    align4(t);
    t.push_back(LOWORD(style));
    t.push_back(HIWORD(style));
    t.push_back(0); // extended style
    t.push_back(0);
    t.push_back(x);
    t.push_back(y);
    t.push_back(cx);
    t.push_back(cy);
    t.push_back(id);
    t.push_back(0xFFFF);
    t.push_back(cls);
    text(t, caption);
    t.push_back(0); // no creation data
}

constexpr WORD kButton = 0x0080, kStatic = 0x0082;
constexpr short kRowHeight = 11, kLabelWidth = 62, kValueWidth = 210, kMargin = 7;

} // namespace

InfoDialog::InfoDialog(const MediaDescription& d) {
    const char* slash = d.path.c_str();
    for (const char* p = slash; *p; ++p)
        if (*p == '\\' || *p == '/') slash = p + 1;
    m_title = std::string("File Information - ") + slash;
    const char* kind = d.container == Container::Avi    ? "AVI video"
                       : d.container == Container::Mpeg ? "MPEG audio"
                                                        : "Wave audio";
    m_rows.push_back({"File:", d.path});
    m_rows.push_back({"Format:", kind});
    if (d.hasAudio) {
        m_rows.push_back({"Duration:", duration(d.seconds())});
        m_rows.push_back({"Audio:", d.audioText()});
        m_rows.push_back(
            {"Channels:", number(d.decoded.channels ? d.decoded.channels : d.stored.channels, "")});
        m_rows.push_back({"Sample rate:", number(d.stored.rate, " Hz")});
        m_rows.push_back({"Bits:", number(d.decodable ? d.decoded.validBits : d.stored.bits,
                                          d.decodable && !d.stored.isLinear() ? " (decoded)" : "")});
        m_rows.push_back({"Samples:", number(d.totalFrames, "")});
    } else {
        m_rows.push_back({"Audio:", "none"});
    }
    if (d.hasVideo) {
        char v[96];
        std::snprintf(v, sizeof v, "%u x %u, %u frames at %.3f fps", d.width, d.height, d.videoFrames, d.fps);
        m_rows.push_back({"Video:", v});
        m_rows.push_back({"Video codec:", d.videoCodecText()});
    }
}

std::vector<WORD> InfoDialog::buildTemplate() const {
    std::vector<WORD> t;
    const short rows = static_cast<short>(m_rows.size());
    const short cx = kMargin * 3 + kLabelWidth + kValueWidth;
    const short cy = kMargin * 2 + rows * kRowHeight + 4 + 14 + kMargin;
    const DWORD style = DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.push_back(LOWORD(style));
    t.push_back(HIWORD(style));
    t.push_back(0);
    t.push_back(0);
    t.push_back(static_cast<WORD>(rows * 2 + 1));
    t.push_back(0); // x, y: centred
    t.push_back(0);
    t.push_back(cx);
    t.push_back(cy);
    t.push_back(0); // no menu
    t.push_back(0); // default class
    text(t, "File Information");
    t.push_back(8);
    text(t, "MS Shell Dlg");
    for (short i = 0; i < rows; ++i) {
        const short y = kMargin + i * kRowHeight;
        item(t, WS_CHILD | WS_VISIBLE | SS_RIGHT, kMargin, y, kLabelWidth, 9,
             static_cast<WORD>(kFirstLabel + i), kStatic, m_rows[i].first);
        item(t, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS, kMargin * 2 + kLabelWidth, y,
             kValueWidth, 9, static_cast<WORD>(kFirstValue + i), kStatic, "");
    }
    item(t, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, cx - kMargin - 50, cy - kMargin - 14, 50,
         14, IDOK, kButton, "OK");
    return t;
}

INT_PTR CALLBACK InfoDialog::proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG: {
        auto* self = reinterpret_cast<const InfoDialog*>(lp);
        SetWindowTextA(dlg, self->m_title.c_str()); // ANSI path as the system shows it
        for (size_t i = 0; i < self->m_rows.size(); ++i)
            SetDlgItemTextA(dlg, kFirstValue + static_cast<int>(i), self->m_rows[i].second.c_str());
        return TRUE;
    }
    case WM_COMMAND:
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
    std::vector<WORD> t = buildTemplate();
    const INT_PTR r = DialogBoxIndirectParamA(thisModule(), reinterpret_cast<LPCDLGTEMPLATEA>(t.data()),
                                              owner, &InfoDialog::proc, reinterpret_cast<LPARAM>(this));
    return r == IDOK ? IDOK : -1;
}

} // namespace cormedia

// A dialog made in memory whose time codes are "TimeCodeControl" items of
// the template, bound by id as any dialog of the suite binds them.
#include "TimeCodeDemo.h"
#include "AutoAnswer.h"
#include "CTimeCodeCtrl.h"
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The first four are the time codes' ids, in the template and in SubclassDlgItem alike; the three
// Value ids are the texts that fnShowValues rewrites.
enum {
    kHundredths = 29023,
    kDropFrame = 29024,
    kSmall = 29025,
    kReadOut = 29026,
    kHundredthsValue = 100,
    kDropFrameValue = 101,
    kSmallValue = 102
};

// A classic dialog template, items by class name or atom.
class Template {
public:
    // Writes the header in the order the dialog manager reads it: styles, item count, position and
    // size, menu, class, caption, font. A word added or left out shifts everything after it.
    Template(const char* caption, short cx, short cy) {
        dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER);
        dword(0);
        // Keeps the index of the count rather than a pointer to it, since the vector may move its
        // storage as it grows.
        m_countAt = m_words.size();
        word(0);
        word(0), word(0), word(static_cast<WORD>(cx)), word(static_cast<WORD>(cy));
        word(0);
        word(0);
        text(caption);
        // Point size and face name are read only because DS_SETFONT is in the style.
        word(8);
        text("MS Shell Dlg");
    }
    void item(const char* cls, WORD atom, const char* title, WORD id, DWORD style, short x, short y, short cx,
              short cy) {
        // An item must begin on a DWORD boundary: after 27 words a pad word goes in and the item
        // starts at word 28.
        if (m_words.size() % 2) word(0);
        dword(style | WS_CHILD | WS_VISIBLE);
        dword(0);
        word(static_cast<WORD>(x)), word(static_cast<WORD>(y)), word(static_cast<WORD>(cx)),
            word(static_cast<WORD>(cy));
        word(id);
        if (cls)
            text(cls);
        else
            word(0xFFFF), word(atom);
        text(title);
        word(0);
        ++m_words[m_countAt];
    }
    // Points into the vector, so call it after the last item() and keep the Template alive for as
    // long as the dialog may read it.
    LPCDLGTEMPLATE get() const { return reinterpret_cast<LPCDLGTEMPLATE>(m_words.data()); }

private:
    void word(WORD w) { m_words.push_back(w); }
    void dword(DWORD d) {
        word(LOWORD(d));
        word(HIWORD(d));
    }
    void text(const char* s) {
        // Widens byte by byte, which gives the right UTF-16 text for ASCII.
        for (; *s; ++s)
            word(static_cast<unsigned char>(*s));
        word(0);
    }
    std::vector<WORD> m_words;
    size_t m_countAt = 0;
};

const WORD kButton = 0x80, kStatic = 0x82;

class CTimeCodeDemoDlg : public CDialog {
public:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // Start values count units of each rate. 1 h 23 min 45 s 67 is 360000 + 138000 + 4500 + 67
        // = 502567 hundredths; 17982 frames are ten minutes of drop-frame video, and 1800 more
        // lead to 00:11:00;02; 12 * 90000 frames are twelve hours at 25 fps.
        struct Setup {
            CTimeCodeCtrl& ctrl;
            int id;
            BOOL editable, small;
            int value;
            double rate;
        } setups[] = {
            {m_hundredths, kHundredths, TRUE, FALSE, 1 * 360000 + 23 * 6000 + 45 * 100 + 67, 100.0},
            {m_dropFrame, kDropFrame, TRUE, FALSE, 17982 + 1800, 29.97},
            {m_small, kSmall, TRUE, TRUE, 12 * 90000, 25.0},
            {m_readOut, kReadOut, FALSE, FALSE, 0, 100.0},
        };
        for (Setup& s : setups) {
            s.ctrl.SubclassDlgItem(static_cast<UINT>(s.id), this);
            if (!s.ctrl.fnInitialize(TRUE, s.editable, s.small))
                std::printf("  skin of %d not found\n", s.id);
            s.ctrl.fnSetTime(s.value, s.rate, TRUE);
        }
        m_hundredths.fnSetMaxTime(10 * 360000); // ten hours, as a clip would limit it
        fnShowValues();
        return TRUE;
    }
    // A change in whichever time code sent it refreshes all the texts, so no id is checked; other
    // commands, such as the Close button's, go on to CDialog.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (HIWORD(wParam) == EN_CHANGE) {
            fnShowValues();
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
    void fnShowValues() {
        char text[64];
        std::snprintf(text, sizeof text, "= %d hundredths", m_hundredths.fnGetTime());
        SetDlgItemText(kHundredthsValue, text);
        std::snprintf(text, sizeof text, "= frame %d", m_dropFrame.fnGetTime());
        SetDlgItemText(kDropFrameValue, text);
        std::snprintf(text, sizeof text, "= frame %d", m_small.fnGetTime());
        SetDlgItemText(kSmallValue, text);
        // The read-out is not editable and mirrors the first time code, in the same 100 units a
        // second.
        m_readOut.fnSetTime(m_hundredths.fnGetTime(), 100.0, TRUE);
    }

    CTimeCodeCtrl m_hundredths, m_dropFrame, m_small, m_readOut;
};

std::string fnFields(const CTimeCodeCtrl& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", t.fnGetField(0), t.fnGetField(1), t.fnGetField(2),
                  t.fnGetField(3));
    return text;
}
} // namespace

// Walks the line word by word, taking a quoted stretch as one word. A quoted path with a folder
// named timecode in it is one longer word and does not match; in host timecode --auto the second
// word does.
bool fnIsTimeCodeCommand(const char* commandLine) {
    if (!commandLine) return false;
    const char* p = commandLine;
    while (*p) {
        while (*p == ' ' || *p == '\t')
            ++p;
        const char* word = p;
        bool quoted = *p == '"';
        if (quoted) ++p, ++word;
        while (*p && (quoted ? *p != '"' : (*p != ' ' && *p != '\t')))
            ++p;
        if (p - word == 8 && std::strncmp(word, "timecode", 8) == 0) return true;
        // Steps over the closing quote, which the next round would otherwise take for an opening
        // one.
        if (quoted && *p) ++p;
    }
    return false;
}

int fnRunTimeCodeDemo(bool automatic) {
    Template t("Time code", 240, 150);
    const DWORD label = SS_LEFT;
    t.item(nullptr, kStatic,
           "Click a field or use Left and Right; type two digits; Up and Down or the arrows "
           "spin (hold to repeat); Enter hands the focus back.",
           0, label, 8, 6, 224, 26);
    t.item(nullptr, kStatic, "Clip position (hundredths, at most 10 h):", 0, label, 8, 38, 150, 9);
    t.item(TIMECODE_CLASS_NAME, 0, "0;0", kHundredths, WS_TABSTOP, 8, 49, 70, 14);
    t.item(nullptr, kStatic, "", kHundredthsValue, label, 90, 52, 140, 9);
    t.item(nullptr, kStatic, "Video at 29.97 drop-frame:", 0, label, 8, 68, 150, 9);
    t.item(TIMECODE_CLASS_NAME, 0, "0;0", kDropFrame, WS_TABSTOP, 8, 79, 70, 14);
    t.item(nullptr, kStatic, "", kDropFrameValue, label, 90, 82, 140, 9);
    t.item(nullptr, kStatic, "Small, at 25 fps:", 0, label, 8, 98, 70, 9);
    t.item(TIMECODE_CLASS_NAME, 0, "0;0", kSmall, WS_TABSTOP, 8, 108, 60, 11);
    t.item(nullptr, kStatic, "", kSmallValue, label, 90, 110, 70, 9);
    t.item(nullptr, kStatic, "Read-out:", 0, label, 8, 128, 40, 9);
    t.item(TIMECODE_CLASS_NAME, 0, "0;0", kReadOut, 0, 48, 126, 60, 14);
    t.item(nullptr, kButton, "Close", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 182, 128, 50, 14);

    CTimeCodeDemoDlg dialog;
    dialog.InitModalIndirect(t.get());
    INT_PTR result;
    {
        // Set up before DoModal, which returns only once the dialog is closed.
        AutoAnswer answer(automatic, IDOK);
        result = dialog.DoModal();
    }
    std::printf("time code dialog returned %s\n", result == IDOK ? "IDOK" : "-1 (not created)");
    // The dialog's windows are gone by now; the values come from the control objects, which live
    // as long as dialog does.
    std::printf("  hundredths %s (%d), drop-frame %s (%d), small %s (%d)\n",
                fnFields(dialog.m_hundredths).c_str(), dialog.m_hundredths.fnGetTime(),
                fnFields(dialog.m_dropFrame).c_str(), dialog.m_dropFrame.fnGetTime(),
                fnFields(dialog.m_small).c_str(), dialog.m_small.fnGetTime());
    std::fflush(stdout);
    return result == IDOK ? 0 : 1;
}

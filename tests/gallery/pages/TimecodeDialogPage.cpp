// The time-code control where users meet it: items of a dialog template
// beside the system's own controls, one of them focused and being typed in.
#include <vector>
#include "CTimeCodeCtrl.h"
#include "Gallery.h"
#include "ModalDriver.h"

namespace {
// Lays out a dialog template in memory as 16-bit words: the constructor writes the header, each
// item() appends one control and raises the count. get() points into the vector, so call it after
// the last item() and keep the object alive while the pointer is in use.
class Template {
public:
    Template(const char* caption, short cx, short cy) {
        dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
        dword(0);
        // An index rather than a pointer, since later pushes may move the vector's storage.
        m_countAt = m_words.size();
        m_words.push_back(0);
        for (short v : {short(0), short(0), cx, cy})
            m_words.push_back(static_cast<WORD>(v));
        m_words.push_back(0), m_words.push_back(0);
        text(caption);
        m_words.push_back(8);
        text("MS Shell Dlg");
    }
    void item(const char* cls, WORD atom, const char* title, WORD id, DWORD style, short x, short y, short cx,
              short cy) {
        // Every item has to start on a DWORD boundary. With the caption "Clip position" the header
        // takes 39 words, so one word of padding puts the first item at word 40.
        if (m_words.size() % 2) m_words.push_back(0);
        dword(style | WS_CHILD | WS_VISIBLE);
        dword(0);
        for (short v : {x, y, cx, cy})
            m_words.push_back(static_cast<WORD>(v));
        m_words.push_back(id);
        // A class goes in either as a string or as 0xFFFF plus an atom; with a name given, atom is
        // ignored.
        if (cls)
            text(cls);
        else
            m_words.push_back(0xFFFF), m_words.push_back(atom);
        text(title);
        m_words.push_back(0);
        ++m_words[m_countAt];
    }
    LPCDLGTEMPLATE get() const { return reinterpret_cast<LPCDLGTEMPLATE>(m_words.data()); }

private:
    void dword(DWORD d) { m_words.push_back(LOWORD(d)), m_words.push_back(HIWORD(d)); }
    // Widened without sign: as a signed char, byte 0xE9 would turn into 0xFFE9.
    void text(const char* s) {
        for (; *s; ++s)
            m_words.push_back(static_cast<unsigned char>(*s));
        m_words.push_back(0);
    }
    std::vector<WORD> m_words;
    size_t m_countAt = 0;
};

class TimeCodeDialog : public CDialog {
public:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        m_in.SubclassDlgItem(101, this);
        m_in.fnInitialize(TRUE, TRUE, FALSE);
        m_in.fnSetTime(1 * 360000 + 23 * 6000 + 45 * 100 + 67, 100.0, TRUE);
        m_video.SubclassDlgItem(102, this);
        m_video.fnInitialize(TRUE, TRUE, FALSE);
        // Drop-frame skips two numbers each minute except every tenth: 17982 frames are ten
        // minutes, 1800 more reach 00:11:00;02.
        m_video.fnSetTime(17982 + 1800, 29.97, TRUE);
        m_small.SubclassDlgItem(103, this);
        m_small.fnInitialize(TRUE, TRUE, TRUE);
        m_small.fnSetTime(12 * 90000, 25.0, TRUE);
        m_length.SubclassDlgItem(104, this);
        m_length.fnInitialize(TRUE, FALSE, FALSE);
        m_length.fnSetTime(3 * 6000 + 30 * 100, 100.0, TRUE);
        return TRUE;
    }
    CTimeCodeCtrl m_in, m_video, m_small, m_length;
};
} // namespace

GALLERY_PAGE(timecodedialog, "Time-code control in a dialog") {
    Template t("Clip position", 200, 112);
    const WORD kButton = 0x80, kStatic = 0x82;
    t.item(nullptr, kStatic, "Mark in:", 0, SS_LEFT, 8, 10, 60, 9);
    t.item(TIMECODE_CLASS_NAME, 0, "0;0", 101, WS_TABSTOP, 70, 8, 70, 14);
    t.item(nullptr, kStatic, "Video (29.97 DF):", 0, SS_LEFT, 8, 30, 60, 9);
    t.item(TIMECODE_CLASS_NAME, 0, "0;0", 102, WS_TABSTOP, 70, 28, 70, 14);
    t.item(nullptr, kStatic, "Small, 25 fps:", 0, SS_LEFT, 8, 50, 60, 9);
    t.item(TIMECODE_CLASS_NAME, 0, "0;0", 103, WS_TABSTOP, 70, 49, 60, 11);
    t.item(nullptr, kStatic, "Length:", 0, SS_LEFT, 8, 68, 60, 9);
    // No tab stop, as fnInitialize makes this field not editable.
    t.item(TIMECODE_CLASS_NAME, 0, "0;0", 104, 0, 70, 66, 70, 14);
    t.item(nullptr, kButton, "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 88, 92, 50, 14);
    t.item(nullptr, kButton, "Cancel", IDCANCEL, WS_TABSTOP, 142, 92, 50, 14);
    TimeCodeDialog dialog;
    dialog.InitModalIndirect(t.get());
    // Set up before DoModal, which returns only after the dialog ends; the posted IDOK ends it.
    testsupport::ModalDriver driver("#32770", [&](HWND dlg) {
        // the mark-in field focused, seconds selected, a first digit typed
        HWND in = ::GetDlgItem(dlg, 101);
        ::SetFocus(in);
        ::SendMessageA(in, WM_KEYDOWN, VK_END, 1);
        ::SendMessageA(in, WM_KEYDOWN, VK_LEFT, 1);
        ::SendMessageA(in, WM_KEYDOWN, '3', 1);
        // The keys are handled when SendMessage returns, but painting may still wait in the queue.
        gallery::pump(50);
        page.shot(dlg, "");
        ::PostMessageA(dlg, WM_COMMAND, IDOK, 0);
    });
    dialog.DoModal();
}

// Builds classic dialog templates in memory for the dialog cases.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

// Packs a dialog template into a flat vector of 16-bit words: the constructor writes the header
// with a zero item count, and each item() appends one control and raises that count. get() points
// into the vector, so another item() or the end of the object can leave the pointer dangling.
class DialogTemplate {
public:
    DialogTemplate(const char* caption, short cx, short cy) {
        DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        dword(style);
        dword(0);
        // Two DWORDs come first, so the count sits at word index 4.
        m_countAt = m_words.size();
        word(0);
        word(0), word(0), word(static_cast<WORD>(cx)), word(static_cast<WORD>(cy));
        word(0); // menu
        word(0); // class
        text(caption);
        word(8);
        text("MS Shell Dlg");
    }
    // Control classes by atom: 0x80 button, 0x81 edit, 0x82 static.
    DialogTemplate& item(WORD atom, const char* title, WORD id, DWORD style, short x, short y, short cx,
                         short cy) {
        // An item must start on an even word index: after 27 words, one zero word moves it to 28.
        if (m_words.size() % 2) word(0); // DWORD alignment
        dword(style | WS_CHILD | WS_VISIBLE);
        dword(0);
        word(static_cast<WORD>(x)), word(static_cast<WORD>(y)), word(static_cast<WORD>(cx)),
            word(static_cast<WORD>(cy));
        word(id);
        word(0xFFFF), word(atom);
        text(title);
        word(0);
        ++m_words[m_countAt];
        return *this;
    }
    LPCDLGTEMPLATE get() const { return reinterpret_cast<LPCDLGTEMPLATE>(m_words.data()); }
    size_t bytes() const { return m_words.size() * sizeof(WORD); }

private:
    void word(WORD w) { m_words.push_back(w); }
    void dword(DWORD d) {
        word(LOWORD(d));
        word(HIWORD(d));
    }
    void text(const char* s) {
        for (; *s; ++s)
            word(static_cast<unsigned char>(*s));
        word(0);
    }
    std::vector<WORD> m_words;
    size_t m_countAt = 0;
};

// Every dialog template of the resource module, read from MelvoxRC.dll as
// the dialogs load it: each push button with a text sets BS_CENTER, since a
// skinned button draws its text left-aligned without it.
#include <gtest/gtest.h>
#include <windows.h>
#include <sstream>
#include <string>
#include <vector>
#include "MelvoxRC.h"

namespace {

struct Button {
    std::string dialog;
    int id;
    std::string text;
    DWORD style;
};

// A walk over a DLGTEMPLATE or DLGTEMPLATEEX.
class TemplateReader {
public:
    TemplateReader(const BYTE* data, DWORD size) : m_p(data), m_end(data + size), m_begin(data) {}

    // Appends to `buttons` and keeps what is already there, so one list can gather several
    // templates. Returns false once the data runs out before the last item is complete.
    bool read(const std::string& name, std::vector<Button>& buttons) {
        // An extended template opens with the words 1 and 0xFFFF; a plain one opens directly with
        // its style. The size test comes first because word() does no bounds check.
        const bool ex = size() >= 4 && word(0) == 1 && word(2) == 0xFFFF;
        DWORD style = 0;
        WORD count = 0;
        if (ex) {
            skip(4 + 4 + 4); // version, signature, help id, extended style
            style = dword();
            count = take();
        } else {
            style = dword();
            skip(4); // extended style
            count = take();
        }
        skip(8); // x, y, cx, cy
        nameOrOrdinal(); // menu
        nameOrOrdinal(); // class
        string();        // title
        // These fields exist only when the style asks for a font. Reading them wrongly would shift
        // every item that follows.
        if (style & (DS_SETFONT | DS_SHELLFONT)) {
            skip(ex ? 6 : 2); // point size (weight, italic, charset)
            string();
        }
        for (WORD i = 0; i < count; ++i) {
            align();
            DWORD itemStyle;
            int id;
            // The two layouts order the fields differently, and the id is a DWORD in the extended
            // one but a WORD in the plain one.
            if (ex) {
                skip(8); // help id, extended style
                itemStyle = dword();
                skip(8);
                id = static_cast<int>(dword());
            } else {
                itemStyle = dword();
                skip(4 + 8);
                id = take();
            }
            const int cls = nameOrOrdinal();
            std::string text = m_lastName;
            nameOrOrdinal();
            // The title replaces the class name here. A title given as an ordinal leaves the text
            // empty, so such a button is not listed.
            text = m_lastName;
            const WORD extra = take();
            skip(extra);
            // Reads past the end yield zeros, so the item is dropped before those can be taken for
            // a button.
            if (!m_ok) return false;
            // Check boxes, radio buttons and group boxes share the class ordinal 0x0080; only the
            // type bits tell push buttons apart.
            const DWORD type = itemStyle & BS_TYPEMASK;
            if (cls == 0x0080 && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) && !text.empty())
                buttons.push_back(Button{name, id, text, itemStyle});
        }
        return m_ok;
    }

private:
    size_t size() const { return static_cast<size_t>(m_end - m_p); }
    WORD word(size_t at) const { return static_cast<WORD>(m_p[at] | (m_p[at + 1] << 8)); }
    // Running out is final: m_ok never becomes true again and the position stays at the end, so
    // later reads fail too and callers may check once.
    void skip(size_t n) {
        if (n > size()) {
            m_ok = false;
            m_p = m_end;
        } else {
            m_p += n;
        }
    }
    WORD take() {
        if (size() < 2) return static_cast<WORD>(m_ok = false);
        const WORD w = word(0);
        m_p += 2;
        return w;
    }
    DWORD dword() {
        // The low word is stored first, in its own statement, since the operands of | have no
        // fixed order of evaluation.
        const WORD lo = take();
        return lo | (static_cast<DWORD>(take()) << 16);
    }
    // Items start on a 4-byte boundary counted from the template's first byte. At offset 30 this
    // skips 2; at 32 the outer % 4 turns 4 into 0.
    void align() { skip((4 - (m_p - m_begin) % 4) % 4); }
    // The text read, narrowed; also kept in m_lastName.
    std::string string() {
        m_lastName.clear();
        for (WORD c = take(); m_ok && c; c = take())
            m_lastName += c < 128 ? static_cast<char>(c) : '?';
        return m_lastName;
    }
    // An ordinal, or -1 for a name (kept in m_lastName) or none.
    int nameOrOrdinal() {
        m_lastName.clear();
        if (size() < 2) return m_ok = false, -1;
        // word() only peeks, so a name's first character is still there for string() to read.
        if (word(0) == 0xFFFF) {
            skip(2);
            return take();
        }
        if (word(0) == 0) {
            skip(2);
            return -1;
        }
        string();
        return -1;
    }

    const BYTE* m_p;
    const BYTE* m_end;
    const BYTE* m_begin;
    bool m_ok = true;
    std::string m_lastName;
};

BOOL CALLBACK collect(HMODULE, LPCSTR, LPSTR name, LONG_PTR out) {
    auto& names = *reinterpret_cast<std::vector<std::string>*>(out);
    // Integer ids become text such as "#102", so one list holds both kinds; the test turns them
    // back into ids.
    names.push_back(IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<UINT_PTR>(name)) : name);
    return TRUE;
}

TEST(ResourceTemplates, EveryTextButtonIsCentred) {
    HMODULE rc = ulfnGetMELVOXRCInst();
    ASSERT_NE(nullptr, rc);
    std::vector<std::string> names;
    ASSERT_TRUE(EnumResourceNamesA(rc, RT_DIALOG, collect, reinterpret_cast<LONG_PTR>(&names)));
    ASSERT_FALSE(names.empty());
    std::vector<Button> buttons;
    for (const std::string& name : names) {
        LPCSTR key = name[0] == '#' ? MAKEINTRESOURCEA(std::stoi(name.substr(1))) : name.c_str();
        HRSRC res = FindResourceA(rc, key, RT_DIALOG);
        ASSERT_NE(nullptr, res) << name;
        HGLOBAL loaded = LoadResource(rc, res);
        const BYTE* data = static_cast<const BYTE*>(LockResource(loaded));
        ASSERT_NE(nullptr, data) << name;
        TemplateReader reader(data, SizeofResource(rc, res));
        EXPECT_TRUE(reader.read(name, buttons)) << "template " << name << " reads to its end";
    }
    EXPECT_FALSE(buttons.empty()) << "the voice test's OK and Cancel at least";
    // BS_CENTER is made of two bits, BS_LEFT and BS_RIGHT together, so the whole mask is compared:
    // a button with just one of them set fails.
    for (const Button& b : buttons)
        EXPECT_EQ(static_cast<DWORD>(BS_CENTER), b.style & BS_CENTER)
            << "template " << b.dialog << ", button " << b.id << " \"" << b.text << "\"";
}

} // namespace

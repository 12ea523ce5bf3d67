#include "DialogTemplateLayout.h"
#include <cstring>

namespace {
constexpr std::uint32_t kSetFont = 0x40; // DS_SETFONT

// Reads a template front to back and never past its end; once a read would
// go beyond, every later read fails too.
class TemplateReader {
public:
    TemplateReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool ok() const { return m_ok; }

    void skip(std::size_t n) {
        if (m_ok && n > m_size - m_pos) m_ok = false;
        if (m_ok) m_pos += n;
    }
    void alignDword() { skip(((m_pos + 3) & ~static_cast<std::size_t>(3)) - m_pos); }
    std::uint16_t word() {
        std::uint16_t w = 0;
        read(&w, sizeof w);
        return w;
    }
    std::uint32_t dword() {
        std::uint32_t d = 0;
        read(&d, sizeof d);
        return d;
    }
    std::int16_t signedWord() { return static_cast<std::int16_t>(word()); }
    // An ordinal (0xFFFF and a word) or a NUL-terminated UTF-16 string.
    void skipSzOrOrd() {
        std::uint16_t first = word();
        if (first == 0xFFFF)
            word();
        else
            while (m_ok && first != 0)
                first = word();
    }

private:
    void read(void* out, std::size_t n) {
        if (m_ok && n > m_size - m_pos) m_ok = false;
        if (!m_ok) return;
        std::memcpy(out, m_data + m_pos, n);
        m_pos += n;
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

bool fnRead(const std::uint8_t* data, std::size_t size, DlgTemplateLayout& out) {
    if (!data) return false;
    TemplateReader in(data, size);
    // DLGTEMPLATEEX carries the signature 0xFFFF in its second word.
    out.extended = size >= 4 && data[2] == 0xFF && data[3] == 0xFF;
    std::uint32_t style;
    if (out.extended) {
        in.skip(12); // version, signature, help id, extended style
        style = in.dword();
    } else {
        style = in.dword();
        in.skip(4); // extended style
    }
    const std::uint16_t count = in.word();
    const std::int16_t x = in.signedWord(), y = in.signedWord(), cx = in.signedWord(), cy = in.signedWord();
    in.skipSzOrOrd(); // menu
    in.skipSzOrOrd(); // class
    in.skipSzOrOrd(); // title
    if (style & kSetFont) {
        in.skip(out.extended ? 6 : 2); // point size; weight, italic, character set
        in.skipSzOrOrd();              // typeface: a string, never an ordinal, but it ends the same way
    }
    if (!in.ok()) return false;
    out.left = x;
    out.top = y;
    out.right = x + cx;
    out.bottom = y + cy;

    out.items.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        in.alignDword();
        DlgTemplateItem item;
        if (out.extended) {
            in.skip(4); // help id
            item.exStyle = in.dword();
            item.style = in.dword();
        } else {
            item.style = in.dword();
            item.exStyle = in.dword();
        }
        item.x = in.signedWord();
        item.y = in.signedWord();
        item.cx = in.signedWord();
        item.cy = in.signedWord();
        item.id = out.extended ? in.dword() : in.word();
        in.skipSzOrOrd();   // class
        in.skipSzOrOrd();   // title
        in.skip(in.word()); // creation data
        if (!in.ok()) return false;
        out.items.push_back(item);
    }
    return true;
}
} // namespace

bool fnReadDlgTemplateLayout(const std::uint8_t* data, std::size_t size, DlgTemplateLayout& out) {
    out = DlgTemplateLayout();
    if (fnRead(data, size, out)) return true;
    out = DlgTemplateLayout();
    return false;
}

#include "CuDialogLayout.h"
#include "afxhandles.h"
#include <cstring>

namespace {
// Reads a template front to back and never past its end; once a read would
// go beyond, every later read fails too.
class TemplateReader {
public:
    TemplateReader(const BYTE* data, size_t size) : m_data(data), m_size(size) {}
    bool ok() const { return m_ok; }
    size_t pos() const { return m_pos; }

    void seek(size_t pos) {
        if (pos > m_size) m_ok = false;
        if (m_ok) m_pos = pos;
    }
    void skip(size_t n) {
        if (m_ok && n > m_size - m_pos) m_ok = false;
        if (m_ok) m_pos += n;
    }
    void alignDword() { seek((m_pos + 3) & ~static_cast<size_t>(3)); }
    WORD word() {
        WORD w = 0;
        read(&w, sizeof w);
        return w;
    }
    DWORD dword() {
        DWORD d = 0;
        read(&d, sizeof d);
        return d;
    }
    short signedWord() { return static_cast<short>(word()); }
    // An ordinal (0xFFFF and a word) or a NUL-terminated UTF-16 string.
    void skipSzOrOrd() {
        WORD first = word();
        if (first == 0xFFFF)
            word();
        else
            while (m_ok && first != 0)
                first = word();
    }

private:
    void read(void* out, size_t n) {
        if (m_ok && n > m_size - m_pos) m_ok = false;
        if (!m_ok) return;
        std::memcpy(out, m_data + m_pos, n);
        m_pos += n;
    }

    const BYTE* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};
} // namespace

CuDialogLayout::CuDialogLayout(HINSTANCE hModule, UINT nTemplateID) : m_rcDialog{0, 0, 0, 0}, m_nItems(0) {
    if (!hModule) return;
    HRSRC found = ::FindResourceA(hModule, MAKEINTRESOURCEA(nTemplateID & 0xFFFF), RT_DIALOG);
    if (!found) return;
    HGLOBAL loaded = ::LoadResource(hModule, found);
    auto* data = loaded ? static_cast<const DLGTEMPLATE*>(::LockResource(loaded)) : nullptr;
    if (!data || !m_template.SetTemplate(data, ::SizeofResource(hModule, found))) return;
    if (!fnParse()) {
        fnFreeItems();
        m_rcDialog[0] = m_rcDialog[1] = m_rcDialog[2] = m_rcDialog[3] = 0;
        afx::unique_hglobal(m_template.Detach());
    }
}

CuDialogLayout::~CuDialogLayout() {
    fnFreeItems();
}

void CuDialogLayout::fnFreeItems() {
    for (int i = 0; i < m_items.GetSize(); ++i)
        delete static_cast<DLGLAYOUTITEM*>(m_items.GetAt(i));
    m_items.RemoveAll();
    m_nItems = 0;
}

bool CuDialogLayout::fnParse() {
    fnFreeItems();
    afx::global_lock lock(m_template.m_hTemplate);
    const auto* base = static_cast<const BYTE*>(lock.get());
    if (!base) return false;
    TemplateReader in(base, m_template.m_dwTemplateSize);

    // Header: DLGTEMPLATEEX (signature 0xFFFF in its second word) or DLGTEMPLATE.
    const bool bEx = m_template.m_dwTemplateSize >= 4 &&
                     CDialogTemplate::IsDialogEx(reinterpret_cast<const DLGTEMPLATE*>(base));
    DWORD style;
    if (bEx) {
        in.skip(12); // version, signature, help id, extended style
        style = in.dword();
    } else {
        style = in.dword();
        in.skip(4); // extended style
    }
    const WORD count = in.word();
    const short x = in.signedWord(), y = in.signedWord(), cx = in.signedWord(), cy = in.signedWord();
    in.skipSzOrOrd(); // menu
    in.skipSzOrOrd(); // class
    in.skipSzOrOrd(); // title
    if (style & DS_SETFONT) {
        in.skip(static_cast<size_t>(CDialogTemplate::FontAttrSize(bEx)));
        in.skipSzOrOrd(); // typeface: a string, never an ordinal, but it ends the same way
    }
    if (!in.ok()) return false;
    m_rcDialog[0] = x;
    m_rcDialog[1] = y;
    m_rcDialog[2] = x + cx;
    m_rcDialog[3] = y + cy;

    m_items.SetSize(count);
    m_nItems = count;
    for (WORD i = 0; i < count; ++i) {
        in.alignDword();
        auto* item = new DLGLAYOUTITEM{};
        m_items.SetAt(i, item);
        if (bEx) {
            in.skip(4); // help id
            item->dwExStyle = in.dword();
            item->dwStyle = in.dword();
        } else {
            item->dwStyle = in.dword();
            item->dwExStyle = in.dword();
        }
        item->x = in.signedWord();
        item->y = in.signedWord();
        item->cx = in.signedWord();
        item->cy = in.signedWord();
        item->dwID = bEx ? in.dword() : in.word();
        in.skipSzOrOrd();   // class
        in.skipSzOrOrd();   // title
        in.skip(in.word()); // creation data
        if (!in.ok()) return false;
    }
    return true;
}

int CuDialogLayout::fnApplyLayout(CWnd* pDialog, float fx, float fy) {
    if (!pDialog || !pDialog->GetSafeHwnd() || fnIsEmpty()) return 0;
    if (fx == 0.0f || fy == 0.0f) return 1;
    auto scale = [](float f, int v) { return static_cast<int>(f * static_cast<float>(v)); };
    const HWND hwnd = pDialog->GetSafeHwnd();
    ::SetWindowPos(hwnd, nullptr, 0, 0, scale(fx, m_rcDialog[2]) - scale(fx, m_rcDialog[0]),
                   scale(fy, m_rcDialog[3]) - scale(fy, m_rcDialog[1]),
                   SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOMOVE);
    for (int i = 0; i < m_items.GetSize(); ++i) {
        const DLGLAYOUTITEM* item = fnGetItem(i);
        HWND child = ::GetDlgItem(hwnd, static_cast<int>(item->dwID));
        if (child)
            ::MoveWindow(child, scale(fx, item->x), scale(fy, item->y), scale(fx, item->cx),
                         scale(fy, item->cy), FALSE);
    }
    return 1;
}

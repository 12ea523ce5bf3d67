/*
 * Keeps a dialog template in global memory and reads or replaces its font, for both the standard
 * and the extended layout. A template has fields of variable length, so the static functions walk
 * the header strings, the font block and the items to find their offsets. The member versions lock
 * m_hTemplate and call them. SetFont assembles a changed copy in a vector and passes it to
 * SetTemplate, which swaps in a new block and records its size. The object owns the block until
 * Detach or destruction.
 */
#include "CDialogTemplate.h"
#include "AfxModule.h"
#include <cstring>
#include <vector>

namespace {
// Steps over a menu, class or title field. A 0 word is an empty field, 0xFFFF is followed by one
// ordinal word, and anything else is a NUL-terminated wide string: "OK" takes three words.
const WORD* skipSzOrOrd(const WORD* p) {
    if (*p == 0) return p + 1;
    if (*p == 0xFFFF) return p + 2;
    while (*p)
        ++p;
    return p + 1;
}

// Rounds up the offset from the template's start, not the address: offset 18 becomes 20, and 20
// stays 20.
const BYTE* alignDword(const BYTE* base, const BYTE* p) {
    size_t offset = static_cast<size_t>(p - base);
    return base + ((offset + 3) & ~static_cast<size_t>(3));
}

DWORD styleOf(const DLGTEMPLATE* pTemplate) {
    if (CDialogTemplate::IsDialogEx(pTemplate)) {
        DWORD style;
        // In the extended header the version, signature, help id and extended style take the first
        // 12 bytes (2 + 2 + 4 + 4). memcpy avoids a misaligned read.
        std::memcpy(&style, reinterpret_cast<const BYTE*>(pTemplate) + 12, sizeof style);
        return style;
    }
    return pTemplate->style;
}

WORD itemCount(const DLGTEMPLATE* pTemplate) {
    WORD n;
    // The count follows the style at 12 + 4 = 16 in the extended layout, and the two style DWORDs
    // at 8 in the standard one.
    std::memcpy(&n,
                reinterpret_cast<const BYTE*>(pTemplate) + (CDialogTemplate::IsDialogEx(pTemplate) ? 16 : 8),
                sizeof n);
    return n;
}

// The first byte after the font block (or the title when there is no font).
const BYTE* afterFont(const DLGTEMPLATE* pTemplate) {
    const BYTE* p = CDialogTemplate::GetFontSizeField(pTemplate);
    if (!CDialogTemplate::HasFont(pTemplate)) return p;
    p += CDialogTemplate::FontAttrSize(CDialogTemplate::IsDialogEx(pTemplate));
    return reinterpret_cast<const BYTE*>(skipSzOrOrd(reinterpret_cast<const WORD*>(p)));
}
} // namespace

CDialogTemplate::CDialogTemplate(const DLGTEMPLATE* pTemplate)
    : m_hTemplate(nullptr), m_dwTemplateSize(0), m_bSystemFont(FALSE) {
    if (pTemplate) SetTemplate(pTemplate, GetTemplateSize(pTemplate));
}

// Takes over the handle, which the destructor frees. The size comes from walking the template,
// because a global block may be larger than its contents.
CDialogTemplate::CDialogTemplate(HGLOBAL hGlobal)
    : m_hTemplate(hGlobal), m_dwTemplateSize(0), m_bSystemFont(FALSE) {
    if (hGlobal) {
        auto* p = static_cast<const DLGTEMPLATE*>(::GlobalLock(hGlobal));
        m_dwTemplateSize = p ? GetTemplateSize(p) : 0;
        ::GlobalUnlock(hGlobal);
    }
}

CDialogTemplate::~CDialogTemplate() {
    if (m_hTemplate) ::GlobalFree(m_hTemplate);
}

BOOL CDialogTemplate::Load(LPCSTR lpDialogTemplateID) {
    HINSTANCE hInst = AfxFindResourceHandle(lpDialogTemplateID, RT_DIALOG);
    HRSRC hResource = ::FindResourceA(hInst, lpDialogTemplateID, RT_DIALOG);
    if (!hResource) return FALSE;
    HGLOBAL hLoaded = ::LoadResource(hInst, hResource);
    auto* p = hLoaded ? static_cast<const DLGTEMPLATE*>(::LockResource(hLoaded)) : nullptr;
    // SetTemplate copies the resource, so the object holds a block it can free and does not depend
    // on the module staying loaded.
    return p && SetTemplate(p, ::SizeofResource(hInst, hResource));
}

BOOL CDialogTemplate::SetTemplate(const DLGTEMPLATE* pTemplate, UINT cb) {
    if (!pTemplate || cb < sizeof(DLGTEMPLATE)) return FALSE;
    HGLOBAL hNew = ::GlobalAlloc(GHND, cb);
    if (!hNew) return FALSE;
    // The copy is complete before the old block is freed, so a failed allocation leaves the
    // current template in place.
    std::memcpy(::GlobalLock(hNew), pTemplate, cb);
    ::GlobalUnlock(hNew);
    if (m_hTemplate) ::GlobalFree(m_hTemplate);
    m_hTemplate = hNew;
    m_dwTemplateSize = cb;
    return TRUE;
}

// The caller takes over the handle and has to free it.
HGLOBAL CDialogTemplate::Detach() {
    HGLOBAL h = m_hTemplate;
    m_hTemplate = nullptr;
    m_dwTemplateSize = 0;
    return h;
}

BOOL PASCAL CDialogTemplate::HasFont(const DLGTEMPLATE* pTemplate) {
    return pTemplate && (styleOf(pTemplate) & DS_SETFONT) != 0;
}

BYTE* PASCAL CDialogTemplate::GetFontSizeField(const DLGTEMPLATE* pTemplate) {
    const BYTE* base = reinterpret_cast<const BYTE*>(pTemplate);
    // The fixed header ends with the item count and four WORD coordinates: 16 + 2 + 8 = 26 bytes
    // extended, 8 + 2 + 8 = 18 standard.
    const WORD* p = reinterpret_cast<const WORD*>(base + (IsDialogEx(pTemplate) ? 26 : 18));
    p = skipSzOrOrd(p); // menu
    p = skipSzOrOrd(p); // class
    p = skipSzOrOrd(p); // title
    return reinterpret_cast<BYTE*>(const_cast<WORD*>(p));
}

UINT PASCAL CDialogTemplate::GetTemplateSize(const DLGTEMPLATE* pTemplate) {
    const BYTE* base = reinterpret_cast<const BYTE*>(pTemplate);
    BOOL bEx = IsDialogEx(pTemplate);
    const BYTE* p = afterFont(pTemplate);
    for (WORD i = 0, n = itemCount(pTemplate); i < n; ++i) {
        // Each item starts on a DWORD boundary. The padding is added before an item and not after
        // the last one, so the result counts no trailing padding.
        p = alignDword(base, p);
        // The 18 bytes are two style DWORDs, four coordinates and a WORD id. The extended form
        // adds a help id and widens the id to a DWORD.
        p += bEx ? 24 : 18; // fixed part of DLGITEMTEMPLATEEX / DLGITEMTEMPLATE
        const WORD* w = skipSzOrOrd(reinterpret_cast<const WORD*>(p)); // class
        w = skipSzOrOrd(w);                                            // title
        WORD cbExtra = *w++;
        p = reinterpret_cast<const BYTE*>(w) + cbExtra;
    }
    return static_cast<UINT>(p - base);
}

BOOL PASCAL CDialogTemplate::GetFont(const DLGTEMPLATE* pTemplate, CString& strFaceName, WORD& nFontSize) {
    if (!HasFont(pTemplate)) return FALSE;
    const BYTE* p = GetFontSizeField(pTemplate);
    std::memcpy(&nFontSize, p, sizeof nFontSize);
    // The face name comes after the size word and, in the extended layout, after weight, italic
    // and charset.
    auto* face = reinterpret_cast<const WCHAR*>(p + FontAttrSize(IsDialogEx(pTemplate)));
    // Passing -1 makes the count include the NUL: "Arial" gives 6 in a single-byte code page, so
    // the string length set below is 5 and the NUL lands on the terminator.
    int nChars = ::WideCharToMultiByte(CP_ACP, 0, face, -1, nullptr, 0, nullptr, nullptr);
    if (nChars <= 0) return FALSE;
    LPSTR buf = strFaceName.GetBufferSetLength(nChars - 1);
    ::WideCharToMultiByte(CP_ACP, 0, face, -1, buf, nChars, nullptr, nullptr);
    strFaceName.ReleaseBuffer(nChars - 1);
    return TRUE;
}

BOOL CDialogTemplate::HasFont() const {
    if (!m_hTemplate) return FALSE;
    auto* p = static_cast<const DLGTEMPLATE*>(::GlobalLock(m_hTemplate));
    BOOL b = HasFont(p);
    ::GlobalUnlock(m_hTemplate);
    return b;
}

BOOL CDialogTemplate::GetFont(CString& strFaceName, WORD& nFontSize) const {
    if (!m_hTemplate) return FALSE;
    auto* p = static_cast<const DLGTEMPLATE*>(::GlobalLock(m_hTemplate));
    BOOL b = p && GetFont(p, strFaceName, nFontSize);
    ::GlobalUnlock(m_hTemplate);
    return b;
}

void CDialogTemplate::GetSizeInDialogUnits(SIZE* pSize) const {
    pSize->cx = pSize->cy = 0;
    if (!m_hTemplate) return;
    auto* p = static_cast<const BYTE*>(::GlobalLock(m_hTemplate));
    short cx, cy;
    // The width follows the item count and the x and y words: 16 + 2 + 4 = 22, or 8 + 2 + 4 = 14.
    size_t at = IsDialogEx(reinterpret_cast<const DLGTEMPLATE*>(p)) ? 22 : 14;
    std::memcpy(&cx, p + at, sizeof cx);
    std::memcpy(&cy, p + at + 2, sizeof cy);
    pSize->cx = cx;
    pSize->cy = cy;
    ::GlobalUnlock(m_hTemplate);
}

BOOL CDialogTemplate::SetFont(LPCSTR lpFaceName, WORD nFontSize) {
    if (!m_hTemplate || !lpFaceName) return FALSE;
    auto* pOld = static_cast<const BYTE*>(::GlobalLock(m_hTemplate));
    auto* pTemplate = reinterpret_cast<const DLGTEMPLATE*>(pOld);
    BOOL bEx = IsDialogEx(pTemplate);
    BOOL bHadFont = HasFont(pTemplate);
    const BYTE* pFontField = GetFontSizeField(pTemplate);
    // The old items are located with the old style still in force, so a template without a font
    // block is measured correctly.
    const BYTE* pOldItems = alignDword(pOld, afterFont(pTemplate));
    size_t cbHead = static_cast<size_t>(pFontField - pOld);
    // A template without items may end before the rounded-up boundary, and the unsigned
    // subtraction would then wrap. With size 50 and boundary 52 the result is 0.
    size_t cbItems = m_dwTemplateSize > static_cast<size_t>(pOldItems - pOld)
                         ? m_dwTemplateSize - static_cast<size_t>(pOldItems - pOld)
                         : 0;

    int nFaceChars = ::MultiByteToWideChar(CP_ACP, 0, lpFaceName, -1, nullptr, 0);
    if (nFaceChars <= 0) {
        ::GlobalUnlock(m_hTemplate);
        return FALSE;
    }
    // Header as it was, the new font block, then the items moved as one block
    // between DWORD boundaries, which keeps their own alignment.
    std::vector<BYTE> out(pOld, pOld + cbHead);
    // The third word packs italic and charset, one byte each. FontAttrSize decides how many of
    // these bytes are written.
    WORD attrs[3] = {nFontSize, FW_NORMAL, 0};
    if (bEx && bHadFont) std::memcpy(&attrs[1], pFontField + 2, 4); // keep weight, italic, charset
    const BYTE* a = reinterpret_cast<const BYTE*>(attrs);
    out.insert(out.end(), a, a + FontAttrSize(bEx));
    std::vector<WCHAR> face(static_cast<size_t>(nFaceChars));
    ::MultiByteToWideChar(CP_ACP, 0, lpFaceName, -1, face.data(), nFaceChars);
    const BYTE* f = reinterpret_cast<const BYTE*>(face.data());
    out.insert(out.end(), f, f + face.size() * sizeof(WCHAR));
    // The items must start on a DWORD boundary again: a head of 46 bytes gets two zero bytes.
    while (out.size() % 4)
        out.push_back(0);
    out.insert(out.end(), pOldItems, pOldItems + cbItems);
    ::GlobalUnlock(m_hTemplate);

    // A template that had no font gains one here, so the flag must be set. Without it, readers
    // would take the new font block for the first item.
    DWORD style = styleOf(reinterpret_cast<const DLGTEMPLATE*>(out.data())) | DS_SETFONT;
    std::memcpy(out.data() + (bEx ? 12 : 0), &style, sizeof style);
    return SetTemplate(reinterpret_cast<const DLGTEMPLATE*>(out.data()), static_cast<UINT>(out.size()));
}

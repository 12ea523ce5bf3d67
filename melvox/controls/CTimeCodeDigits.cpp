// Geometry and bitmap lending of the time-code control's skin.
#include "CTimeCodeDigits.h"
#include "IuImage.h"

// Pixel sizes and offsets, looked up by the kTc constants, so the numbers must stay in the order
// of those constants. They are compile-time constants and therefore ready before s_cells is built
// from them at start-up.
const int g_timeCodeLayout[kTcLayoutCount] = {8,  13, 7,  13, 105, 21, 36, 90, 21, 21,
                                              85, 16, 20, 78, 16,  16, 13, 9,  7,  5};

namespace {
const char kDigitsFile[] = "dEDUUser\\TimecodeCtrl\\Digits.png";
// Normal editable, normal plain, small editable, small plain.
const char* const kTagFiles[4] = {
    "dEDUUser\\TimecodeCtrl\\TimeTag0.png", "dEDUUser\\TimecodeCtrl\\TimeTag1.png",
    "dEDUUser\\TimecodeCtrl\\TimeTag2.png", "dEDUUser\\TimecodeCtrl\\TimeTag3.png"};

// Both tables are indexed by the kCell constants, so their entries must keep that order.
struct CellTables {
    TimeCodeCell normal[CTimeCodeDigits::kCellCount];
    TimeCodeCell small[CTimeCodeDigits::kCellCount];
};

// Positions are fixed; sizes come from the layout constants.
CellTables fnBuildCellTables() {
    const int* k = g_timeCodeLayout;
    static const int normalX[] = {0, 8, 24, 32, 48, 56, 69, 76, 88, 88};
    static const int smallX[] = {0, 8, 20, 28, 40, 48, 60, 67, 74, 74};
    CellTables t{};
    // Both variants share the digit sizes and differ only in spacing and arrows. The arrow cells
    // get digit sizes here at first, so the four assignments after the loop must follow it.
    for (int i = 0; i < CTimeCodeDigits::kCellCount; ++i) {
        bool frames = i == CTimeCodeDigits::kCellFramesTens || i == CTimeCodeDigits::kCellFramesUnits;
        int w = frames ? k[kTcFrameDigitW] : k[kTcDigitW];
        int h = frames ? k[kTcFrameDigitH] : k[kTcDigitH];
        t.normal[i] = {normalX[i], 0, w, h};
        t.small[i] = {smallX[i], 0, w, h};
    }
    // The y of -3 places the up arrow above the digits' top edge, which is 0.
    t.normal[CTimeCodeDigits::kCellUp] = {88, -3, k[kTcArrowW], k[kTcArrowH]};
    t.normal[CTimeCodeDigits::kCellDown] = {88, 7, k[kTcArrowW], k[kTcArrowH]};
    t.small[CTimeCodeDigits::kCellUp] = {74, 2, k[kTcSmallArrowW], k[kTcSmallArrowH]};
    t.small[CTimeCodeDigits::kCellDown] = {74, 8, k[kTcSmallArrowW], k[kTcSmallArrowH]};
    return t;
}
const CellTables s_cells = fnBuildCellTables();

// Gives the index shared by kTagFiles and the altY table in fnGetBackgroundSrcRect(), so all three
// must agree on the order: small and plain gives 2 + 1 = 3.
int fnVariant(BOOL small, BOOL editable) {
    return (small ? 2 : 0) + (editable ? 0 : 1);
}

// Opens a memory DC holding bitmap; on any failure nothing stays open.
BOOL fnBeginBitmapDC(HDC hdc, HBITMAP bitmap, afx::unique_hdc& dc, HGDIOBJ& old) {
    if (!bitmap) return FALSE;
    afx::unique_hdc memory(::CreateCompatibleDC(hdc));
    if (!memory) return FALSE;
    // GDI lets a bitmap be selected into only one memory DC at a time, so this fails while another
    // DC still holds it. The outputs are written only after success.
    HGDIOBJ previous = ::SelectObject(memory.get(), bitmap);
    if (!previous || previous == HGDI_ERROR) return FALSE;
    old = previous;
    dc = std::move(memory);
    return TRUE;
}

// Puts the DC's former bitmap back before the DC goes, which frees the skin bitmap for deletion or
// another selection. Does nothing when no DC is open.
void fnEndBitmapDC(afx::unique_hdc& dc, HGDIOBJ& old) {
    if (!dc) return;
    ::SelectObject(dc.get(), old);
    old = nullptr;
    dc.reset();
}
} // namespace

// Both DCs must let go of their bitmaps before the members holding those are destroyed, since GDI
// does not delete a selected bitmap.
CTimeCodeDigits::~CTimeCodeDigits() {
    fnEndDigits();
    fnEndTag();
}

BOOL CTimeCodeDigits::fnLoadDigits() {
    if (m_bLoaded) return TRUE;
    m_digits.reset(ufnLoadBitmapFile(nullptr, kDigitsFile));
    if (!m_digits) return FALSE;
    // Set only on success, so a failed load is tried again on the next call.
    m_bLoaded = TRUE;
    return TRUE;
}

// Calls do not nest: one made while the DC is open closes it and returns FALSE. After TRUE,
// fnGetDigitsDC() is valid until fnEndDigits().
BOOL CTimeCodeDigits::fnBeginDigits(HDC hdc) {
    if (!m_digitsDC && fnBeginBitmapDC(hdc, m_digits.get(), m_digitsDC, m_digitsDCOld)) return TRUE;
    fnEndDigits();
    return FALSE;
}

void CTimeCodeDigits::fnEndDigits() {
    fnEndBitmapDC(m_digitsDC, m_digitsDCOld);
}

HDC CTimeCodeDigits::fnGetDigitsDC() {
    return m_digitsDC.get();
}

BOOL CTimeCodeDigits::fnBeginTag(HDC hdc) {
    if (!m_tagDC) {
        // Loaded on first use for the variant set at that moment; while m_tag holds a bitmap, it
        // is reused whatever the flags say. A failed load leaves it null, which fnBeginBitmapDC()
        // rejects.
        if (!m_tag) m_tag.reset(ufnLoadBitmapFile(nullptr, kTagFiles[fnVariant(m_bSmall, m_bEditable)]));
        if (fnBeginBitmapDC(hdc, m_tag.get(), m_tagDC, m_tagDCOld)) return TRUE;
    }
    fnEndTag();
    return FALSE;
}

void CTimeCodeDigits::fnEndTag() {
    fnEndBitmapDC(m_tagDC, m_tagDCOld);
}

HDC CTimeCodeDigits::fnGetTagDC() {
    return m_tagDC.get();
}

TimeCodeCell CTimeCodeDigits::fnGetCellRect(int cell) {
    if (cell < 0 || cell >= kCellCount) return {0, 0, 0, 0};
    return m_bSmall ? s_cells.small[cell] : s_cells.normal[cell];
}

// Source cell of a glyph; the target cell matters only for digits, where the frames' fields use
// the smaller second row. Digits stand one pixel apart after a one-pixel margin, so digit 3 starts
// at 3 * (width + 1) + 1.
TimeCodeCell CTimeCodeDigits::fnGetGlyphRect(int glyph, int cell) {
    const int* k = g_timeCodeLayout;
    if (glyph >= 0 && glyph <= 9) {
        if (cell == kCellFramesTens || cell == kCellFramesUnits)
            return {(k[kTcFrameDigitW] + 1) * glyph + 1, k[kTcDigitH] + 2, k[kTcFrameDigitW],
                    k[kTcFrameDigitH]};
        return {(k[kTcDigitW] + 1) * glyph + 1, 1, k[kTcDigitW], k[kTcDigitH]};
    }
    // The arrows start where the editable background's width ends, in two columns (up, down) and
    // four rows by state. The pressed down arrow is thus at x + w, one arrow height down.
    int x = m_bSmall ? k[kTcSmallEditW] : k[kTcNormalEditW];
    int w = m_bSmall ? k[kTcSmallArrowW] : k[kTcArrowW];
    int h = m_bSmall ? k[kTcSmallArrowH] : k[kTcArrowH];
    int row;
    switch (glyph) {
    case kGlyphUp:
    case kGlyphDown:
        row = 0;
        break;
    case kGlyphUpPressed:
    case kGlyphDownPressed:
        row = 1;
        break;
    case kGlyphUpDisabled:
    case kGlyphDownDisabled:
        row = 2;
        break;
    case kGlyphUpHot:
    case kGlyphDownHot:
        row = 3;
        break;
    default:
        return {0, 0, 0, 0};
    }
    bool down = glyph == kGlyphDown || glyph == kGlyphDownPressed || glyph == kGlyphDownDisabled ||
                glyph == kGlyphDownHot;
    return {down ? x + w : x, row * h, w, h};
}

// Relies on the seconds' units coming directly before the frames' tens in the cell order.
TimeCodeCell CTimeCodeDigits::fnGetFramesSeparatorCell() const {
    // The gap between the seconds' units and the frames' tens.
    const TimeCodeCell& seconds = (m_bSmall ? s_cells.small : s_cells.normal)[kCellFramesTens - 1];
    const TimeCodeCell& frames = (m_bSmall ? s_cells.small : s_cells.normal)[kCellFramesTens];
    const int left = seconds.x + seconds.cx;
    return {left, 0, frames.x - left, g_timeCodeLayout[kTcDigitH]};
}

// Fixed numbers, so a change to the layout constants does not move this glyph.
TimeCodeCell CTimeCodeDigits::fnGetDropFrameGlyph() {
    return {82, 15, 5, 13};
}

SIZE CTimeCodeDigits::fnBackgroundSize() const {
    const int* k = g_timeCodeLayout;
    if (m_bSmall) return {m_bEditable ? k[kTcSmallEditW] : k[kTcSmallPlainW], k[kTcSmallH]};
    return {m_bEditable ? k[kTcNormalEditW] : k[kTcNormalPlainW], k[kTcNormalH]};
}

RECT CTimeCodeDigits::fnGetBackgroundSrcRect() {
    const int* k = g_timeCodeLayout;
    const int altY[4] = {k[kTcNormalEditAltY], k[kTcNormalPlainAltY], k[kTcSmallEditAltY],
                         k[kTcSmallPlainAltY]};
    SIZE s = fnBackgroundSize();
    int y = m_bPrimaryBackground ? 0 : altY[fnVariant(m_bSmall, m_bEditable)];
    // RECT wants right and bottom edges, unlike TimeCodeCell, which holds a width and height;
    // hence y + s.cy.
    return {0, y, s.cx, y + s.cy};
}

RECT CTimeCodeDigits::fnGetBackgroundRect() {
    SIZE s = fnBackgroundSize();
    return {0, 0, s.cx, s.cy};
}

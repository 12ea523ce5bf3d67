/*
 * Draws and runs a slider window with a thumb, a pair of trim marks and, in multi-trim mode, a
 * list of segments. Values run from 0 to the range; each part keeps its value beside a pixel
 * rectangle, and the move and drag methods change both together and then invalidate them. Mouse
 * handlers decide which part was pressed, drag it while the mouse is captured and report begin,
 * move, jump and end to the parent. The parent may release the slider inside such a report, so
 * code that goes on afterwards first asks a live check. Painting only reads this state. A range
 * has to be set before positions, marks or segments are accepted.
 */
#include "CuvSlider.h"
#include <algorithm>
#include <cstdint>
#include "SliderSkin.h"
#include "afxhandles.h"

IMPLEMENT_DYNAMIC(CuvSlider, CWnd)

BEGIN_MESSAGE_MAP(CuvSlider, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_CANCELMODE()
ON_WM_WINDOWPOSCHANGING()
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// The caps exist in two variants because fnSetMultiTrim swaps them on a mode change. The bookmark
// image has a name of its own, outside the slot table, because fnShowBookmarks loads it on first
// use.
const char kLeftCap[] = "dEDUUser\\Slider\\SliderPanel_L.png";
const char kRightCap[] = "dEDUUser\\Slider\\SliderPanel_R.png";
const char kLeftCapMulti[] = "dEDUUser\\Slider\\SliderPanel_Lx.png";
const char kRightCapMulti[] = "dEDUUser\\Slider\\SliderPanel_Rx.png";
const char kBookmark[] = "dEDUUser\\Slider\\Bookmark.png";

// Skin files in the order of the image slots.
const char* const kSkinFiles[] = {
    kLeftCap,
    "dEDUUser\\Slider\\SliderPanel_T.png",
    kRightCap,
    "dEDUUser\\Slider\\Slider_N.png",
    "dEDUUser\\Slider\\Slider_F.png",
    "dEDUUser\\Slider\\Trim_L_N.png",
    "dEDUUser\\Slider\\Trim_L_F.png",
    "dEDUUser\\Slider\\Trim_R_N.png",
    "dEDUUser\\Slider\\Trim_R_F.png",
    "dEDUUser\\Slider\\SliderPanel_Mark_Red.png",
    "dEDUUser\\Slider\\SliderPanel_Mark_Green.png",
    "dEDUUser\\Slider\\MultiTrimCur.png",
};

// v·num / den without overflow, for den > 0; a negative numerator counts as 0.
UINT ScaleDown(UINT v, int num, UINT den) {
    // The product needs 64 bits: 4,000,000 × 1,800 is already 7,200,000,000, more than a UINT
    // holds. The quotient is cut off, not rounded: v 50, num 180, den 100 gives 90, and v 1 gives
    // 1.
    if (num <= 0 || den == 0) return 0;
    return static_cast<UINT>(static_cast<uint64_t>(v) * static_cast<uint64_t>(num) / den);
}

// A pixel offset of a handle turned into a value: offset·range / track, plus one
// when the remainder reaches half the track; never beyond range.
UINT PixelToValueRounded(int offset, UINT range, int track) {
    // With offset 10, range 7 and track 20 the product is 70, so 3 remainder 10; 10 reaches half
    // the track and the result is 4. For an odd track the half is cut off: with track 5 a
    // remainder of 2 already rounds up.
    if (offset <= 0 || track <= 0) return 0;
    uint64_t product = static_cast<uint64_t>(offset) * range;
    uint64_t value = product / static_cast<uint64_t>(track);
    if (product % static_cast<uint64_t>(track) >= static_cast<uint64_t>(track / 2)) ++value;
    return static_cast<UINT>(std::min<uint64_t>(value, range));
}

// Runs from the left edge of a to the right edge of b over the full height, so a has to be the
// left one of the two.
RECT Span(const RECT& a, const RECT& b, int height) {
    return RECT{a.left, 0, b.right, height};
}

} // namespace

// -1 stands for no selected segment and no cursor mark, and a notification message of 0 keeps
// Notify silent. Without a window or skin the sizes are zero; fnCreate supplies both.
CuvSlider::CuvSlider()
    : m_bSkinLoaded(FALSE), m_nNotifyMsg(0), m_size{}, m_image{}, m_bShowBookmarks(FALSE),
      m_pBookmarkImage(nullptr), m_bookmarkSize{}, m_pParent(nullptr), m_nRange(0), m_nPos(0), m_nMarkIn(0),
      m_nMarkOut(0), m_bThumbDragging(FALSE), m_bInDragging(FALSE), m_bOutDragging(FALSE),
      m_bTrimHandles(TRUE), m_bShowThumb(TRUE), m_bShowSelection(TRUE), m_bMultiTrim(FALSE),
      m_bAutoDeselect(FALSE), m_dThumbCentre(0.0), m_dThumbGrab(0.0), m_nSelSegment(-1), m_nCursorMark(-1),
      m_nGrab(0), m_rcThumb{}, m_rcIn{}, m_rcOut{}, m_bSegmentEditing(FALSE) {}

// The window goes first, because its last messages still run through handlers that use the images
// and segments. By now the members of a derived class are gone and virtual calls end in this
// class, so a derived class that needs its own state during destruction has to destroy the window
// itself.
CuvSlider::~CuvSlider() {
    if (m_hWnd) DestroyWindow();
    CuvSlider::fnUninit();
}

// --- geometry helpers

int CuvSlider::ClientWidth() const {
    if (!m_hWnd) return 0;
    RECT rc;
    GetClientRect(&rc);
    return rc.right;
}

// The pixel is the right edge of the in-handle and the left edge of the out-handle for value v,
// which is why one handle width is left free at either end. With width 220, handles of 10 and
// range 100 the track is 200, and v = 50 gives 10 + 100 = 110.
int CuvSlider::ValueX(UINT v) const {
    // The track is never taken as negative, and values past the range sit at its end,
    // so nothing lands outside the window.
    int iw = m_size[kSizeIn].cx;
    int track = std::max(ClientWidth() - 2 * iw, 0);
    if (m_nRange == 0) return iw;
    return iw + static_cast<int>(ScaleDown(std::min(v, m_nRange), track, m_nRange));
}

// Callers take this once before and once after moving a handle and invalidate both, so that the
// old place is repainted too.
RECT CuvSlider::MarkSpan() const {
    RECT rc{};
    if (m_hWnd) GetClientRect(&rc);
    return Span(m_rcIn, m_rcOut, rc.bottom);
}

// The low word of wParam carries the event and the high word the part. SendMessage returns only
// after the parent has handled it, and the parent may have released or destroyed the slider
// meanwhile. On false the caller must not touch a member again; with nothing to send the answer is
// true.
bool CuvSlider::Notify(WORD part, WORD event, LPARAM value) {
    if (m_nNotifyMsg == 0 || !m_pParent) return true;
    const CuLiveCheck check(m_live);
    ::SendMessageA(m_pParent->GetSafeHwnd(), m_nNotifyMsg, MAKEWPARAM(event, part), value);
    return check.fnWanted();
}

// m_nBusy counts the handlers now on the stack, since one message can send another to the same
// window. A release asked for in an inner handler therefore waits until the outermost one has
// returned and the count is back at 0.
LRESULT CuvSlider::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const CuLiveCheck check(m_live);
    ++m_nBusy;
    const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    if (!check.fnExists()) return result; // destroyed under its own handler: nothing of it is left
    if (--m_nBusy == 0 && m_live.fnReleased()) {
        // With the count raised to 1, the messages sent by DestroyWindow go to 2 and back to 1.
        // They never reach 0, so the object isn't deleted a second time from inside.
        ++m_nBusy; // the window's last messages come through here as well
        DestroyWindow();
        delete this;
    }
    return result;
}

// The array holds plain pointers to segments that the slider owns; RemoveAll alone would leak
// them. The selected index is left for the caller to reset.
void CuvSlider::FreeSegments() {
    for (int i = 0; i < m_segments.GetSize(); ++i)
        delete Segment(i);
    m_segments.RemoveAll();
}

// --- IuvSlider

BOOL CuvSlider::fnCreate(CWnd* pParent, UINT nID, const RECT& rect, UINT nNotifyMsg) {
    // Parent and message are stored before Create, because window creation already sends messages
    // through WindowProc. The skin comes last; until it is loaded the handlers that depend on it
    // check m_bSkinLoaded.
    m_pParent = pParent;
    m_nNotifyMsg = nNotifyMsg;
    if (!Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, pParent, nID)) return FALSE;
    return fnLoadSkin();
}

void CuvSlider::fnRelease() {
    // From a caller's code that one of the slider's handlers runs (a
    // notification): the slider goes once that handler has returned.
    if (m_nBusy > 0) {
        m_live.fnMarkReleased();
        return;
    }
    // The object deletes itself, so it must have been made with new, and the caller's pointer is
    // dead after this call.
    DestroyWindow();
    delete this;
}

BOOL CuvSlider::fnShow(BOOL bShow) {
    if (!m_hWnd) return FALSE;
    ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    return TRUE;
}

BOOL CuvSlider::fnEnable(BOOL bEnable) {
    if (!m_hWnd) return FALSE;
    EnableWindow(bEnable);
    // A disabled slider shows only its panel, so the change has to be seen.
    Invalidate(TRUE);
    return TRUE;
}

BOOL CuvSlider::fnShowThumb(BOOL bShow) {
    // Presses and captured moves are ignored while the thumb is hidden, so visible trim handles
    // could not be dragged. Hiding is therefore refused until the handles are switched off.
    if (m_bTrimHandles && !bShow) return FALSE;
    if (bShow == m_bShowThumb) return TRUE;
    m_bShowThumb = bShow;
    Invalidate(TRUE);
    UpdateWindow();
    return TRUE;
}

BOOL CuvSlider::fnShowTrimHandle(BOOL bShow) {
    m_bTrimHandles = bShow;
    Invalidate(TRUE);
    UpdateWindow();
    return TRUE;
}

BOOL CuvSlider::fnShowSelection(BOOL bShow) {
    m_bShowSelection = bShow;
    Invalidate(TRUE);
    UpdateWindow();
    return TRUE;
}

// Moves the thumb without telling the parent; only mouse actions send notifications. A position
// past the range becomes the range, and the present position counts as success without a repaint.
BOOL CuvSlider::fnSetPos(UINT nPos) {
    if (m_nRange == 0 || !IsWindowEnabled()) return FALSE;
    nPos = std::min(nPos, m_nRange);
    if (nPos == m_nPos) return TRUE;
    return fnMoveThumb(nPos, FALSE);
}

UINT CuvSlider::fnGetPos() {
    return m_nPos;
}

// The marks open to the whole new range. The move is forced because the same values may belong to
// other pixels now. With bKeepPos a position of 5000 in a range cut to 3000 ends at 3000; without
// it the thumb returns to 0.
BOOL CuvSlider::fnSetRange(UINT nRange, BOOL bKeepPos) {
    if (!IsWindowEnabled()) return FALSE;
    m_nRange = nRange;
    if (nRange == 0) {
        // fnMoveMarks refuses an empty range, so the values are reset here directly.
        m_nPos = m_nMarkIn = m_nMarkOut = 0;
        Invalidate(TRUE);
        UpdateWindow();
    } else {
        fnMoveMarks(0, nRange, TRUE);
    }
    return fnMoveThumb(bKeepPos ? std::min(m_nPos, nRange) : 0, TRUE);
}

UINT CuvSlider::fnGetRange() {
    return m_nRange;
}

// In segment editing the pair goes to the selected segment instead of the marks. Otherwise an
// in-value past the range puts both marks at its end, and an out-value past it is cut back.
BOOL CuvSlider::fnSetMark(UINT nIn, UINT nOut) {
    if (nIn >= nOut || m_nRange == 0 || !IsWindowEnabled()) return FALSE;
    if (InSegmentEditing()) return fnSetSegment(m_nSelSegment, nIn, nOut);
    if (nIn > m_nRange) return fnMoveMarks(m_nRange, m_nRange, FALSE);
    return fnMoveMarks(nIn, std::min(nOut, m_nRange), FALSE);
}

BOOL CuvSlider::fnGetMark(UINT* pIn, UINT* pOut) {
    if (!pIn || !pOut) return FALSE;
    // In multi-trim mode the answer is the selected segment, so this fails while none is selected.
    // fnGetMarkIn and fnGetMarkOut return the outer marks in either mode.
    if (m_bMultiTrim) return fnGetSegment(m_nSelSegment, pIn, pOut);
    *pIn = m_nMarkIn;
    *pOut = m_nMarkOut;
    return TRUE;
}

BOOL CuvSlider::fnSetMarkIn(UINT nValue, BOOL bForce) {
    if (!IsWindowEnabled() || m_nRange == 0) return FALSE;
    if (InSegmentEditing()) {
        if (m_nSelSegment < 0 || m_nSelSegment >= m_segments.GetSize()) return FALSE;
        return fnSetSegment(m_nSelSegment, nValue, Segment(m_nSelSegment)->out);
    }
    // The out-mark is pushed along when the in-mark passes it: with marks 20 and 40 in a range of
    // 100, an in-value of 60 gives 60 and 60, and 120 gives 100 and 100. A segment is not pushed
    // this way; fnSetSegment refuses a pair that isn't ascending.
    UINT in = std::min(nValue, m_nRange);
    UINT out = nValue > m_nRange ? m_nRange : std::max(m_nMarkOut, nValue);
    return fnMoveMarks(in, out, bForce);
}

BOOL CuvSlider::fnSetMarkOut(UINT nValue, BOOL bForce) {
    if (!IsWindowEnabled() || m_nRange == 0) return FALSE;
    if (InSegmentEditing()) {
        if (m_nSelSegment < 0 || m_nSelSegment >= m_segments.GetSize()) return FALSE;
        return fnSetSegment(m_nSelSegment, Segment(m_nSelSegment)->in, nValue);
    }
    // The mirror of fnSetMarkIn: with marks 40 and 80 an out-value of 30 pulls the in-mark down to
    // 30. Past the range only the out-mark moves, to the range's end.
    UINT out = std::min(nValue, m_nRange);
    UINT in = nValue <= m_nRange ? std::min(m_nMarkIn, nValue) : m_nMarkIn;
    return fnMoveMarks(in, out, bForce);
}

UINT CuvSlider::fnGetMarkIn() {
    return m_nMarkIn;
}
UINT CuvSlider::fnGetMarkOut() {
    return m_nMarkOut;
}
HWND CuvSlider::fnGetSafeHwnd() {
    return GetSafeHwnd();
}

// The thumb is tested first and wins where it overlaps a handle. A disabled slider has no parts to
// hit.
int CuvSlider::fnHitTest(int x, int y) {
    if (!IsWindowEnabled()) return -1;
    POINT pt{x, y};
    if (::PtInRect(&m_rcThumb, pt)) return kSliderPartThumb;
    if (m_bShowSelection == TRUE && m_bTrimHandles) {
        if (::PtInRect(&m_rcIn, pt)) return kSliderPartMarkIn;
        if (::PtInRect(&m_rcOut, pt)) return kSliderPartMarkOut;
    }
    return -1;
}

BOOL CuvSlider::fnSetMultiTrim(BOOL bMulti, BOOL bEditing) {
    // Segments never survive a mode change, whichever way it goes. This also opens the marks to
    // the whole range before the branch below may zero them.
    fnClearSegments();
    if (m_bMultiTrim && !bMulti) {
        m_bSegmentEditing = FALSE;
        m_nMarkIn = m_nMarkOut = 0;
        m_bTrimHandles = TRUE;
        m_bMultiTrim = FALSE;
        sliderskin::reload(m_image[kImgLeftCap], kLeftCap);
        sliderskin::reload(m_image[kImgRightCap], kRightCap);
        // FALSE tells that multi-trim was switched off; the change is complete at this point.
        return FALSE;
    }
    if (bMulti) {
        sliderskin::reload(m_image[kImgLeftCap], kLeftCapMulti);
        sliderskin::reload(m_image[kImgRightCap], kRightCapMulti);
    }
    // Segment editing and trim handles exclude each other: while segments are edited they are
    // changed one by one, and the outer handles stay off.
    m_bMultiTrim = bMulti;
    m_bSegmentEditing = bEditing;
    m_bTrimHandles = bEditing ? FALSE : TRUE;
    return TRUE;
}

BOOL CuvSlider::fnSetSegment(int nIndex, UINT nIn, UINT nOut) {
    if (!IsWindowEnabled() || !m_bMultiTrim || m_nRange == 0 || nIn >= nOut) return FALSE;
    if (nIndex < 0 || nIndex >= m_segments.GetSize()) return FALSE;
    // The clamp works on the local copies, so a refused pair leaves the stored segment as it was.
    // TRUE therefore means that the arguments were valid, not that the segment changed.
    if (fnClampSegment(nIndex, &nIn, &nOut)) {
        Segment(nIndex)->in = nIn;
        Segment(nIndex)->out = nOut;
        Invalidate(TRUE);
    }
    return TRUE;
}

BOOL CuvSlider::fnGetSegment(int nIndex, UINT* pIn, UINT* pOut) {
    if (!pIn || !pOut) return FALSE;
    // Without multi-trim the marks count as one segment, whatever index is asked for;
    // fnGetSegmentCount answers 1 to match.
    if (!m_bMultiTrim) {
        *pIn = m_nMarkIn;
        *pOut = m_nMarkOut;
        return TRUE;
    }
    if (nIndex < 0 || nIndex >= m_segments.GetSize()) return FALSE;
    *pIn = Segment(nIndex)->in;
    *pOut = Segment(nIndex)->out;
    return TRUE;
}

int CuvSlider::fnAddSegment(UINT nIn, UINT nOut) {
    if (!IsWindowEnabled() || !m_bMultiTrim || m_nRange == 0 || nIn > nOut) return -1;
    nOut = std::min(nOut, m_nRange);
    // A pair that reached past the range would otherwise be stored backwards (in above
    // out), and one of length 0 would be refused by the clamp and kept as it is.
    nIn = std::min(nIn, m_nRange);
    // An empty pair is widened to length 1, upwards where there is room: in a range of 100, 30–30
    // becomes 30–31 and 100–100 becomes 99–100.
    if (nIn == nOut) {
        if (nOut < m_nRange)
            ++nOut;
        else
            --nIn;
    }
    int count = m_segments.GetSize();
    // The list stays sorted by start. The walk passes every segment that starts at or before nIn
    // and gives up if one of them already covers the new pair. With 10–20 and 40–50 stored, 12–18
    // is refused and 25–30 gets index 1.
    int index = 0;
    while (index < count && Segment(index)->in <= nIn) {
        if (Segment(index)->out >= nOut) return -1;
        ++index;
    }
    m_segments.InsertAt(index, new TRIM_SEGMENT{nIn, nOut});
    // The segment has to be in the list first, because its limits come from its neighbours. Adding
    // 15–45 between 10–20 and 40–50 leaves 20–40.
    fnSetSegment(index, nIn, nOut);
    if (m_bSegmentEditing) m_nSelSegment = index;
    // The marks enclose the whole list: the in-mark follows the first segment's start and the
    // out-mark the last one's end. With handles shown fnMoveMarks moves their rectangles too;
    // otherwise the values are enough.
    bool first = index == 0;
    bool last = index == m_segments.GetSize() - 1;
    if (m_bTrimHandles) {
        if (first) fnMoveMarks(nIn, m_nMarkOut, FALSE);
        if (last) fnMoveMarks(m_nMarkIn, nOut, FALSE);
    } else {
        if (first) m_nMarkIn = nIn;
        if (last) m_nMarkOut = nOut;
    }
    return index;
}

BOOL CuvSlider::fnRemoveSegment(int nIndex) {
    if (!m_bMultiTrim || nIndex < 0 || nIndex >= m_segments.GetSize()) return FALSE;
    if (m_segments.GetSize() == 1) {
        // Removing the only segment is the same as clearing: the marks open to the whole range
        // again.
        fnClearSegments();
        return TRUE;
    }
    delete Segment(nIndex);
    m_segments.RemoveAt(nIndex);
    int count = m_segments.GetSize();
    // When an outer segment goes, the mark on that side moves to the segment that is now
    // outermost. The count is taken after the removal, so nIndex == count means that the last one
    // was removed: index 2 of three leaves a count of 2.
    if (nIndex == 0) {
        if (m_bTrimHandles)
            fnMoveMarks(Segment(0)->in, m_nMarkOut, FALSE);
        else
            m_nMarkIn = Segment(0)->in;
    } else if (nIndex == count) {
        if (m_bTrimHandles)
            fnMoveMarks(m_nMarkIn, Segment(count - 1)->out, FALSE);
        else
            m_nMarkOut = Segment(count - 1)->out;
    }
    if (nIndex == m_nSelSegment)
        m_nSelSegment = m_bAutoDeselect ? -1 : 0;
    else if (m_nSelSegment > nIndex)
        --m_nSelSegment; // the same segment stays selected
    Invalidate(TRUE);
    return TRUE;
}

// A negative index clears the selection; an index past the last segment is refused and the
// selection stays.
BOOL CuvSlider::fnSelectSegment(int nIndex) {
    if (!m_bMultiTrim || nIndex > m_segments.GetSize() - 1) return FALSE;
    m_nSelSegment = nIndex < 0 ? -1 : nIndex;
    Invalidate(TRUE);
    UpdateWindow();
    return TRUE;
}

int CuvSlider::fnGetSelSegment() {
    return m_nSelSegment;
}
int CuvSlider::fnGetSegmentCount() {
    return m_bMultiTrim ? m_segments.GetSize() : 1;
}

void CuvSlider::fnClearSegments() {
    FreeSegments();
    m_nSelSegment = -1;
    m_nMarkIn = 0;
    m_nMarkOut = m_nRange;
}

BOOL CuvSlider::fnSetBookmarks(const CDWordArray* pMarks) {
    if (!pMarks) return FALSE;
    m_bookmarks.Copy(*pMarks);
    if (m_bShowBookmarks && m_hWnd) Invalidate(TRUE);
    return TRUE;
}

BOOL CuvSlider::fnAddBookmark(DWORD dwValue) {
    m_bookmarks.Add(dwValue);
    if (m_bShowBookmarks && m_hWnd) Invalidate(TRUE);
    return TRUE;
}

BOOL CuvSlider::fnClearBookmarks() {
    m_bookmarks.RemoveAll();
    if (m_bShowBookmarks && m_hWnd) Invalidate(TRUE);
    return TRUE;
}

BOOL CuvSlider::fnShowBookmarks(BOOL bShow) {
    // The image is loaded at the first call, independently of the skin, so fnReleaseSkin has to
    // release it even when no skin was loaded.
    if (!m_pBookmarkImage) {
        m_pBookmarkImage = sliderskin::load(kBookmark);
        m_bookmarkSize = sliderskin::size(m_pBookmarkImage);
    }
    m_bShowBookmarks = bShow;
    return TRUE;
}

// A later, smaller range doesn't remove the mark; painting compares it with the range again and
// leaves it out while it lies beyond.
BOOL CuvSlider::fnSetCursorMark(int nValue) {
    if (nValue < 0 || static_cast<UINT>(nValue) > m_nRange) return FALSE;
    m_nCursorMark = nValue;
    Invalidate(TRUE);
    return TRUE;
}

void CuvSlider::fnClearCursorMark() {
    m_nCursorMark = -1;
    if (m_hWnd) Invalidate(TRUE);
}

int CuvSlider::fnGetCursorMark() {
    return m_nCursorMark;
}
void CuvSlider::fnSetAutoDeselect(BOOL bAuto) {
    m_bAutoDeselect = bAuto;
}

// --- skin

BOOL CuvSlider::fnLoadSkin() {
    if (m_bSkinLoaded) return TRUE;
    for (int i = 0; i < kImgCount; ++i)
        m_image[i] = sliderskin::load(kSkinFiles[i]);
    RecordSkinSizes();
    // The handles occupy the upper half of the panel and the thumb the part below: with a left cap
    // 40 high the handles span 0 to 20 and the thumb starts at 21. Later moves change only left
    // and right, so top and bottom keep what is set here.
    int lh = m_size[kSizeLeftCap].cy, tw = m_size[kSizeThumb].cx, th = m_size[kSizeThumb].cy;
    int iw = m_size[kSizeIn].cx, ow = m_size[kSizeOut].cx;
    m_rcThumb = RECT{0, lh / 2 + 1, tw, lh / 2 + 1 + th};
    m_dThumbCentre = tw / 2;
    m_rcIn = RECT{0, 0, iw, lh / 2};
    m_rcOut = RECT{iw, 0, iw + ow, lh / 2};
    m_bSkinLoaded = TRUE;
    return TRUE;
}

// Pressed images get no entry; painting uses the size of the normal image for them, so both should
// measure the same.
void CuvSlider::RecordSkinSizes() {
    m_size[kSizeLeftCap] = sliderskin::size(m_image[kImgLeftCap]);
    m_size[kSizeMiddle] = sliderskin::size(m_image[kImgMiddle]);
    m_size[kSizeRightCap] = sliderskin::size(m_image[kImgRightCap]);
    m_size[kSizeThumb] = sliderskin::size(m_image[kImgThumb]);
    m_size[kSizeIn] = sliderskin::size(m_image[kImgIn]);
    m_size[kSizeOut] = sliderskin::size(m_image[kImgOut]);
    m_size[kSizeRed] = sliderskin::size(m_image[kImgRed]);
    m_size[kSizeGreen] = sliderskin::size(m_image[kImgGreen]);
    m_size[kSizeCursor] = sliderskin::size(m_image[kImgCursor]);
}

BOOL CuvSlider::fnUninit() {
    fnReleaseSkin();
    FreeSegments();
    m_bookmarks.RemoveAll();
    m_bSkinLoaded = FALSE;
    return TRUE;
}

BOOL CuvSlider::fnReleaseSkin() {
    if (!m_bSkinLoaded) {
        sliderskin::release(m_pBookmarkImage); // may exist without the skin
        return FALSE;
    }
    for (IuImage*& image : m_image)
        sliderskin::release(image);
    sliderskin::release(m_pBookmarkImage);
    m_bSkinLoaded = FALSE;
    return TRUE;
}

// --- segments

BOOL CuvSlider::fnHoverSegments(int x, int y) {
    // The band of segments is centred in the upper half of the panel: with a panel 40 high and a
    // band of 10 it starts at (20 − 10) / 2 = 5. Band top and pixel mapping are parameters so that
    // a slider with another layout can share the search.
    return HoverSegmentsAt(x, y, (m_size[kSizeMiddle].cy / 2 - m_size[kSizeRed].cy) / 2,
                           [this](UINT v) { return ValueX(v); });
}

// FALSE means outside the band, over the selected segment, or released by the parent. TRUE does
// not promise a hit: it is also returned when the pointer lies in the band between two segments.
BOOL CuvSlider::HoverSegmentsAt(int x, int y, int top, const ValueToPixel& px) {
    if (y < top || y > top + m_size[kSizeRed].cy || m_nRange == 0) return FALSE;
    for (int i = 0; i < m_segments.GetSize(); ++i) {
        if (x < px(Segment(i)->in) || x > px(Segment(i)->out)) continue;
        if (i == m_nSelSegment) return FALSE;
        // The loop reads the segments again after this, so it must stop if the parent no longer
        // wants the slider.
        if (!Notify(kSliderPartSegmentHover, kSliderEventMove, 0)) return FALSE;
    }
    return TRUE;
}

// Fits the segments to m_nMarkIn, which has to be set already. Segments that end before the mark
// are deleted, and the first one kept starts exactly at the mark. With 10–20, 30–40 and 50–60, a
// mark of 35 leaves 35–40 and 50–60.
BOOL CuvSlider::fnClipSegmentsToIn() {
    int count = m_segments.GetSize();
    if (count == 0) return FALSE;
    if (m_nMarkIn < Segment(0)->out) {
        Segment(0)->in = m_nMarkIn;
        return TRUE;
    }
    if (count > 1) {
        // The last segment is kept if no middle one reaches past the mark, so the list never
        // becomes empty here.
        int keepFrom = count - 1;
        for (int j = 1; j <= count - 2; ++j) {
            if (Segment(j)->out > m_nMarkIn) {
                Segment(j)->in = m_nMarkIn;
                keepFrom = j;
                break;
            }
        }
        for (int j = 0; j < keepFrom; ++j)
            delete Segment(j);
        m_segments.RemoveAt(0, keepFrom);
    }
    if (m_segments.GetSize() == 1) {
        TRIM_SEGMENT* s = Segment(0);
        s->in = m_nMarkIn;
        // The mark may lie past the segment's end: keep it at least one value long
        // rather than backwards.
        if (s->out <= s->in) {
            // With one segment 50–60 and the mark at 70 in a range of 100 the result is 70–71.
            // With the mark at 100 there is no room above, so it becomes 99–100.
            s->out = std::min(s->in + 1, m_nRange);
            if (s->out <= s->in && s->in > 0) s->in = s->out - 1;
        }
    }
    return TRUE;
}

// The mirror of fnClipSegmentsToIn, searching from the end. With 10–20, 30–40 and 50–60, an
// out-mark of 35 leaves 10–20 and 30–35; a mark of 15 leaves only 10–15.
BOOL CuvSlider::fnClipSegmentsToOut() {
    int count = m_segments.GetSize();
    if (count == 0) return FALSE;
    if (m_nMarkOut > Segment(count - 1)->in) {
        Segment(count - 1)->out = m_nMarkOut;
        return TRUE;
    }
    if (count > 1) {
        int keepTo = 0;
        for (int j = count - 2; j >= 1; --j) {
            if (Segment(j)->in < m_nMarkOut) {
                Segment(j)->out = m_nMarkOut;
                keepTo = j;
                break;
            }
        }
        for (int j = keepTo + 1; j < count; ++j)
            delete Segment(j);
        m_segments.RemoveAt(keepTo + 1, count - keepTo - 1);
    }
    if (m_segments.GetSize() == 1) {
        TRIM_SEGMENT* s = Segment(0);
        s->out = m_nMarkOut;
        if (s->in >= s->out) {
            if (s->out > 0)
                s->in = s->out - 1;
            else
                s->out = std::min(s->in + 1, m_nRange);
        }
    }
    // Deleting from the end can leave the selection pointing past the list; it falls back to the
    // last segment left.
    if (m_nSelSegment >= m_segments.GetSize()) m_nSelSegment = m_segments.GetSize() - 1;
    return TRUE;
}

BOOL CuvSlider::fnClickSegments(UINT, int x, int y) {
    return ClickSegmentsAt(x, y, (m_size[kSizeMiddle].cy / 2 - m_size[kSizeRed].cy) / 2,
                           [this](UINT v) { return ValueX(v); });
}

BOOL CuvSlider::ClickSegmentsAt(int x, int y, int top, const ValueToPixel& px) {
    if (!m_bSegmentEditing || m_nRange == 0) return FALSE;
    if (y < top || y > top + m_size[kSizeRed].cy) return FALSE;
    for (int i = 0; i < m_segments.GetSize(); ++i) {
        // Both ends count as inside, so on a pixel shared by two segments the one with the lower
        // index is taken.
        if (px(Segment(i)->in) <= x && x <= px(Segment(i)->out)) {
            m_nSelSegment = i;
            // The selection is stored before the parent hears of it. No member is used after the
            // call, as the parent may release the slider in it; the caller has to check before it
            // goes on.
            Notify(kSliderPartSegment, kSliderEventBegin, i);
            return TRUE;
        }
    }
    return FALSE;
}

// The room of a segment reaches from the end of the one before to the start of the one after; the
// outermost ones reach to 0 and to the range.
BOOL CuvSlider::fnGetSegmentLimits(int nIndex, UINT* pLow, UINT* pHigh) {
    int count = m_segments.GetSize();
    if (nIndex < 0 || nIndex >= count || !pLow || !pHigh) return FALSE;
    *pLow = nIndex == 0 ? 0 : Segment(nIndex - 1)->out;
    *pHigh = nIndex == count - 1 ? m_nRange : Segment(nIndex + 1)->in;
    return TRUE;
}

BOOL CuvSlider::fnClampSegment(int nIndex, UINT* pIn, UINT* pOut) {
    if (!IsWindowEnabled() || m_nRange == 0 || *pIn >= *pOut) return FALSE;
    UINT low = 0, high = 0;
    if (!fnGetSegmentLimits(nIndex, &low, &high)) return FALSE;
    // A pair lying wholly beyond a neighbour is refused rather than moved. One that merely
    // overlaps is cut: between limits 20 and 50, 10–60 becomes 20–50.
    if (*pIn > high || *pOut < low) return FALSE;
    *pIn = std::max(*pIn, low);
    *pOut = std::min(*pOut, high);
    if (*pIn == *pOut) {
        // Length 1, but never past the range.
        if (*pIn < m_nRange)
            *pOut = *pIn + 1;
        else
            *pIn = *pOut - 1;
    }
    return TRUE;
}

BOOL CuvSlider::fnPaintSegments(HDC hdc) {
    return PaintSegmentsAt(hdc, (m_size[kSizeMiddle].cy / 2 - m_size[kSizeRed].cy) / 2 + 1,
                           [this](UINT v) { return ValueX(v); });
}

BOOL CuvSlider::PaintSegmentsAt(HDC hdc, int top, const ValueToPixel& px) {
    if (m_segments.GetSize() == 0) return FALSE;
    for (int i = 0; i < m_segments.GetSize(); ++i) {
        int a = px(Segment(i)->in), b = px(Segment(i)->out);
        // Many values can share a pixel. With range 6000 on a track of 200, the segment 60–75
        // starts and ends at track pixel 2; it is drawn one pixel wide so that it stays visible.
        if (b <= a) b = a + 1;
        RECT rc{a, top, b, top + m_size[kSizeRed].cy};
        sliderskin::tile(m_image[i == m_nSelSegment ? kImgGreen : kImgRed], hdc, rc);
    }
    return TRUE;
}

// --- thumb and marks

BOOL CuvSlider::fnMoveThumb(UINT nPos, BOOL bForce) {
    int w = ClientWidth(), tw = m_size[kSizeThumb].cx;
    RECT rc = m_rcThumb;
    if (nPos == m_nPos && nPos == 0 && m_nRange == 0) {
        rc.left = 0;
        rc.right = tw;
        m_dThumbCentre = tw / 2;
    } else {
        // An unforced call with the present position reports FALSE. Forcing is for layout: the
        // value stays, but its pixel has changed with the width or the range.
        if (nPos == m_nPos && !bForce) return FALSE;
        m_nPos = nPos;
        double centre = 0.0;
        int left = 0;
        // An empty range has nowhere to put the thumb but the left end.
        if (m_nRange != 0) {
            // The thumb's centre travels over the width less one thumb. With width 220, thumb 20,
            // range 100 and position 25 the centre is 10 + 200 · 25 / 100 = 60 and the left edge
            // 50.
            centre = tw * 0.5 + static_cast<double>(w - tw) * nPos / m_nRange;
            left = static_cast<int>(centre - tw * 0.5);
        }
        int right = left + tw;
        // Both ends are set from the window's edges instead of the computed pixel, so the thumb
        // sits flush there and rounding can't push it out.
        if (left < 0 || nPos == 0 || m_nRange == 0) {
            left = 0;
            right = tw;
            centre = tw / 2;
        } else if (right > w || nPos >= m_nRange) {
            right = w;
            left = w - tw;
            centre = (2 * w - tw) / 2;
        }
        rc.left = left;
        rc.right = right;
        m_dThumbCentre = centre;
    }
    // Neighbouring values often share a pixel; then m_nPos has changed but nothing needs painting.
    // The automatic deselection below is skipped as well, as it belongs to a visible move.
    if (::EqualRect(&rc, &m_rcThumb)) return TRUE;
    InvalidateRect(&m_rcThumb, TRUE);
    m_rcThumb = rc;
    InvalidateRect(&m_rcThumb, TRUE);
    if (m_bAutoDeselect) {
        m_nSelSegment = -1;
        Invalidate(TRUE);
    }
    UpdateWindow();
    return TRUE;
}

BOOL CuvSlider::fnMoveMarks(UINT nIn, UINT nOut, BOOL bForce) {
    if (m_nRange == 0) return FALSE;
    if (nIn == m_nMarkIn && nOut == m_nMarkOut && !bForce) return TRUE;
    // Must be taken before the rectangles change, or the handles' old place would not be
    // repainted.
    RECT old = MarkSpan();
    int w = ClientWidth(), iw = m_size[kSizeIn].cx;
    // An in-mark that is at 0 and stays there is left out of an unforced move, so moving only the
    // out-mark doesn't place it or clip the segments' start again.
    if (!(m_nMarkIn == 0 && nIn == 0 && m_nMarkOut != 0 && !bForce)) {
        m_nMarkIn = std::min(nIn, m_nRange);
        // This is the handle's left edge; its right edge falls on the value's pixel. With width
        // 220, handles of 10 and range 100, marks 25 and 75 put the in-handle at 50–60 and the
        // out-handle at 160–170, leaving 100 of the 200 track pixels between them.
        int left = static_cast<int>(ScaleDown(m_nMarkIn, std::max(w - 2 * iw, 0), m_nRange));
        if (m_nMarkIn == 0) left = 0;
        m_rcIn.left = left;
        m_rcIn.right = left + iw;
        // Outside segment editing the marks rule the segments, so the list is cut to the new mark.
        // The value has to be stored before this call.
        if (InSegmentEditing() == false && m_bMultiTrim) fnClipSegmentsToIn();
    }
    if (nOut != m_nMarkOut || bForce) {
        m_nMarkOut = std::min(nOut, m_nRange);
        int left = ValueX(m_nMarkOut);
        int right = left + iw;
        if (right > w || m_nMarkOut == m_nRange) {
            left = w - iw;
            right = w;
        }
        m_rcOut.left = left;
        m_rcOut.right = right;
        if (InSegmentEditing() == false && m_bMultiTrim) fnClipSegmentsToOut();
    }
    RECT now = MarkSpan();
    InvalidateRect(&old, TRUE);
    InvalidateRect(&now, TRUE);
    UpdateWindow();
    return TRUE;
}

BOOL CuvSlider::fnDragThumb(int x, int) {
    if (m_nRange == 0) return FALSE;
    int w = ClientWidth(), tw = m_size[kSizeThumb].cx;
    // The grab offset keeps the thumb from jumping to the pointer when it is pressed off its
    // centre.
    double centre = x + m_dThumbGrab;
    // The travel is W − Tw; a track no wider than the thumb has none, and a pointer
    // half a thumb short of the right end must not give a value past the range.
    UINT value = 0;
    if (w > tw) {
        // The inverse of fnMoveThumb, with range and pixel offset in exchanged roles: width 220,
        // thumb 20, range 100 and a centre at 60 give 100 · 50 / 200 = 25.
        value = ScaleDown(m_nRange, static_cast<int>(centre - tw / 2), static_cast<UINT>(w - tw));
        value = std::min(value, m_nRange);
    }
    // During a drag the rectangle follows the pointer and isn't snapped to the value's pixel;
    // EndDrag does that with a forced move.
    int right = x + m_nGrab + tw / 2;
    int left = right - tw;
    if (right > w) {
        right = w;
        left = w - tw;
        value = m_nRange;
        centre = (2 * w - tw) / 2;
    } else if (left < 0) {
        left = 0;
        right = tw;
        value = 0;
        centre = tw / 2;
    }
    m_nPos = value;
    m_dThumbCentre = centre;
    InvalidateRect(&m_rcThumb, TRUE);
    m_rcThumb.left = left;
    m_rcThumb.right = right;
    InvalidateRect(&m_rcThumb, TRUE);
    UpdateWindow();
    return TRUE;
}

BOOL CuvSlider::fnDragMarks(int x, int) {
    if (m_nRange == 0 || (!m_bInDragging && !m_bOutDragging)) return FALSE;
    RECT old = MarkSpan();
    int w = ClientWidth(), iw = m_size[kSizeIn].cx, ow = m_size[kSizeOut].cx;
    int track = w - 2 * iw;
    bool clip = m_bMultiTrim && !m_bSegmentEditing;
    if (m_bInDragging) {
        // m_nGrab is the distance from the pointer to the handle's right edge. Pressed at 55 on a
        // handle ending at 60 it is 5; with the pointer at 75 the handle spans 70–80, which is
        // value 35 on a track of 200 with range 100.
        int right = x + m_nGrab, left = right - iw;
        // A handle dragged past the left end means 0, not a wrapped-around value.
        UINT value = PixelToValueRounded(left, m_nRange, track);
        if (right < m_rcOut.left && value < m_nMarkOut) {
            if (left <= 0) {
                left = 0;
                right = iw;
                value = 0;
            }
            m_rcIn.left = left;
            m_rcIn.right = right;
            m_nMarkIn = value;
            if (clip) fnClipSegmentsToIn();
        } else {
            // The handle would touch or pass the other one. The mark stops one value below the
            // out-mark, so the selection keeps a length.
            fnMoveMarks(m_nMarkOut > 0 ? m_nMarkOut - 1 : 0, m_nMarkOut, FALSE);
        }
    } else {
        // Here the grab is measured from the handle's left edge, hence the other sign. The value's
        // pixel is that left edge, and the track starts one handle width in, so a left edge of 160
        // gives (160 − 10) · 100 / 200 = 75.
        int left = x - m_nGrab, right = left + ow;
        UINT value = PixelToValueRounded(left - iw, m_nRange, track);
        if (left > m_rcIn.right && value != m_nMarkIn) {
            if (right >= w) {
                left = w - iw;
                right = w;
                value = m_nRange;
            }
            m_rcOut.left = left;
            m_rcOut.right = right;
            m_nMarkOut = value;
            if (clip) fnClipSegmentsToOut();
        } else {
            fnMoveMarks(m_nMarkIn, m_nMarkIn + 1, FALSE);
        }
    }
    RECT now = MarkSpan();
    InvalidateRect(&old, TRUE);
    InvalidateRect(&now, TRUE);
    UpdateWindow();
    return TRUE;
}

// Places everything again for the present width without changing the values. The result is FALSE
// for an empty range, since fnMoveMarks refuses it.
BOOL CuvSlider::fnRefresh() {
    BOOL thumb = fnMoveThumb(m_nPos, TRUE);
    BOOL marks = fnMoveMarks(m_nMarkIn, m_nMarkOut, TRUE);
    return thumb && marks;
}

// --- messages

void CuvSlider::OnPaint() {
    // Begin and end painting only: BeginPaint sends the erase, which draws everything.
    afx::unique_hdc_paint paint(m_hWnd);
}

// All drawing happens here. BeginPaint sends this message only for a region marked for erasing, so
// changes must be invalidated with TRUE; with FALSE they would not appear. Later parts cover
// earlier ones: panel, thumb and handles, selection or segments, cursor mark, bookmarks.
BOOL CuvSlider::OnEraseBkgnd(CDC* pDC) {
    if (!m_bSkinLoaded || !pDC) return FALSE;
    RECT rc;
    GetClientRect(&rc);
    int w = rc.right;
    // One off-screen bitmap, one block copy; only what the update region shows is drawn.
    sliderskin::PaintBuffer buffer(pDC->m_hDC, w, rc.bottom);
    HDC dc = buffer.dc();
    if (!dc) return FALSE;
    buffer.parentBackground(m_hWnd);
    auto put = [&](IuImage* image, int x, int y, SIZE size) {
        if (buffer.visible(RECT{x, y, x + size.cx, y + size.cy})) sliderskin::draw(image, dc, x, y);
    };
    auto tile = [&](IuImage* image, const RECT& area) {
        if (buffer.visible(area)) sliderskin::tile(image, dc, area);
    };

    int lw = m_size[kSizeLeftCap].cx, mh = m_size[kSizeMiddle].cy, rw = m_size[kSizeRightCap].cx;
    int bh = m_size[kSizeRed].cy;
    put(m_image[kImgLeftCap], 0, 0, m_size[kSizeLeftCap]);
    tile(m_image[kImgMiddle], RECT{lw, 0, w - rw, mh});
    put(m_image[kImgRightCap], w - rw, 0, m_size[kSizeRightCap]);

    bool enabled = IsWindowEnabled() != FALSE;
    bool selection = m_bShowSelection == TRUE;
    if (enabled) {
        if (m_bShowThumb)
            put(m_image[m_bThumbDragging ? kImgThumbPressed : kImgThumb], m_rcThumb.left, m_rcThumb.top,
                m_size[kSizeThumb]);
        bool segmentSelected = m_nSelSegment >= 0 && m_nSelSegment < m_segments.GetSize();
        // In multi-trim mode the handles appear only while a valid segment is selected.
        if (m_bTrimHandles && selection && (!m_bMultiTrim || segmentSelected)) {
            put(m_image[m_bInDragging ? kImgInPressed : kImgIn], m_rcIn.left, m_rcIn.top, m_size[kSizeIn]);
            put(m_image[m_bOutDragging ? kImgOutPressed : kImgOut], m_rcOut.left, m_rcOut.top,
                m_size[kSizeOut]);
        }
    }
    if (enabled && m_nRange != 0 && selection) {
        if (m_bMultiTrim) {
            fnPaintSegments(dc);
        } else {
            // The selection fills the gap between the handles' inner edges, or, with the handles
            // off, the track from the middle of one cap to the middle of the other.
            int a = m_bTrimHandles ? m_rcIn.right : lw / 2;
            int b = m_bTrimHandles ? m_rcOut.left : w - rw / 2;
            int top = (mh / 2 - bh) / 2;
            tile(m_image[kImgGreen], RECT{a, top, b, top + bh});
        }
    }
    if (enabled && m_nRange > 0 && m_nCursorMark >= 0 && static_cast<UINT>(m_nCursorMark) <= m_nRange)
        put(m_image[kImgCursor], ValueX(m_nCursorMark) - m_size[kSizeCursor].cx, (mh / 2 - bh) / 2 - 1,
            m_size[kSizeCursor]);
    if (enabled && m_nRange > 0 && m_bShowBookmarks && m_pBookmarkImage) {
        for (int i = 0; i < m_bookmarks.GetSize(); ++i) {
            // A bookmark past the end of the range is not on this slider.
            if (m_bookmarks[i] > m_nRange) continue;
            int x = ValueX(m_bookmarks[i]);
            tile(m_pBookmarkImage, RECT{x - m_bookmarkSize.cx, 0, x, m_bookmarkSize.cy});
        }
    }
    return TRUE;
}

void CuvSlider::OnLButtonDown(UINT nFlags, CPoint point) {
    Default();
    if (m_nRange == 0 || !m_bShowThumb) return;
    RECT track{};
    GetClientRect(&track);
    // Only the lower half, where the thumb runs, answers to a jump; a press on bare panel above it
    // leaves the thumb in place.
    track.top = m_size[kSizeMiddle].cy / 2 + 1;
    const CuLiveCheck check(m_live);
    if (InSegmentEditing() && fnClickSegments(nFlags, point.x, point.y)) {
        if (check.fnWanted()) Invalidate(TRUE);
        return;
    }
    POINT pt{point.x, point.y};
    const bool hit = PressPart(pt, point.x - m_rcOut.left);
    // Pressing a part has notified the parent, so the slider may be gone, and nothing below may
    // run then.
    if (!check.fnWanted()) return;
    if (!hit && ::PtInRect(&track, pt)) {
        // A double click already queued whole: the second press does the work.
        MSG msg;
        if (::PeekMessageA(&msg, m_hWnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE) &&
            ::PeekMessageA(&msg, m_hWnd, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE))
            return;
        JumpThumb(pt);
        if (!check.fnWanted()) return;
    }
    // Capture brings moves and the release here even when the pointer leaves the window. It is
    // also the sign by which OnMouseMove and EndDrag recognise a press under way.
    SetCapture();
}

// Stores which part is dragged and how far from its reference edge it was taken, then reports the
// begin. true says only that a part was hit; the caller still has to check whether the slider
// outlived the notification.
bool CuvSlider::PressPart(POINT pt, int outGrab) {
    if (::PtInRect(&m_rcThumb, pt)) {
        m_bThumbDragging = TRUE;
        m_dThumbGrab = m_dThumbCentre - pt.x;
        m_nGrab = (m_rcThumb.left + m_rcThumb.right) / 2 - pt.x;
        Notify(kSliderPartThumb, kSliderEventBegin, m_nPos);
    } else if (::PtInRect(&m_rcIn, pt) && m_bTrimHandles && !m_bSegmentEditing) {
        m_bInDragging = TRUE;
        m_nGrab = m_rcIn.right - pt.x;
        // fnDragMarks does nothing unless a drag flag is set, so the flag and the grab offset come
        // first.
        fnDragMarks(pt.x, pt.y);
        Notify(kSliderPartMarkIn, kSliderEventBegin, m_nMarkIn);
    } else if (::PtInRect(&m_rcOut, pt) && m_bTrimHandles && !m_bSegmentEditing) {
        m_nGrab = outGrab;
        m_bOutDragging = TRUE;
        fnDragMarks(pt.x, pt.y);
        Notify(kSliderPartMarkOut, kSliderEventBegin, m_nMarkOut);
    } else {
        return false;
    }
    return true;
}

void CuvSlider::JumpThumb(POINT pt) {
    // Setting the flag turns the rest of the press into an ordinary thumb drag; with both offsets
    // 0 the thumb's centre follows the pointer exactly.
    m_bThumbDragging = TRUE;
    m_dThumbGrab = 0.0;
    m_nGrab = 0;
    fnDragThumb(pt.x, pt.y);
    Notify(kSliderPartThumb, kSliderEventJump, m_nPos);
}

void CuvSlider::OnMouseMove(UINT, CPoint point) {
    if (::GetCapture() != m_hWnd) {
        if (InSegmentEditing()) fnHoverSegments(point.x, point.y);
        return;
    }
    if (!m_bShowThumb) return;
    MSG msg;
    // A release already waiting ends the drag now; the moves before it are stale.
    if (::PeekMessageA(&msg, m_hWnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE)) {
        // The release was taken out of the queue, so OnLButtonUp won't be called for it and the
        // drag has to be finished here.
        EndDrag();
        return;
    }
    // Only the newest pointer position matters.
    POINT pt{point.x, point.y};
    while (::PeekMessageA(&msg, m_hWnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
        // With the mouse captured, coordinates left of or above the window are negative. The cast
        // restores the sign: a low word of 65531 is −5.
        pt.x = static_cast<short>(LOWORD(msg.lParam));
        pt.y = static_cast<short>(HIWORD(msg.lParam));
    }
    if (m_bThumbDragging) {
        fnDragThumb(pt.x, pt.y);
        Notify(kSliderPartThumb, kSliderEventMove, m_nPos);
    } else {
        fnDragMarks(pt.x, pt.y);
        if (m_bInDragging)
            Notify(kSliderPartMarkIn, kSliderEventMove, m_nMarkIn);
        else if (m_bOutDragging)
            Notify(kSliderPartMarkOut, kSliderEventMove, m_nMarkOut);
    }
}

void CuvSlider::EndDrag() {
    // A release, a queued release found by OnMouseMove and a cancelled mode all lead here; the
    // capture test lets only the first of them end the drag.
    if (::GetCapture() != m_hWnd) return;
    ::ReleaseCapture();
    if (!m_bShowThumb) return;
    if (m_bThumbDragging) {
        // The flag is cleared before the repaint so that the thumb is drawn in its normal state.
        // The notification comes last, because the parent may release the slider in it.
        m_bThumbDragging = FALSE;
        fnMoveThumb(m_nPos, TRUE);
        Notify(kSliderPartThumb, kSliderEventEnd, m_nPos);
        return;
    }
    // The flags are copied because they have to be cleared before the handles are repainted, while
    // the notification still needs to know which mark was dragged.
    bool in = m_bInDragging != FALSE, out = m_bOutDragging != FALSE;
    m_bInDragging = m_bOutDragging = FALSE;
    fnMoveMarks(m_nMarkIn, m_nMarkOut, TRUE);
    if (in)
        Notify(kSliderPartMarkIn, kSliderEventEnd, m_nMarkIn);
    else if (out)
        Notify(kSliderPartMarkOut, kSliderEventEnd, m_nMarkOut);
}

void CuvSlider::OnLButtonUp(UINT, CPoint) {
    EndDrag();
}

void CuvSlider::OnCancelMode() {
    // Before default processing, which would take the capture away first.
    const CuLiveCheck check(m_live);
    EndDrag();
    if (check.fnWanted()) Default();
}

void CuvSlider::OnWindowPosChanging(WINDOWPOS* pPos) {
    // The height is fixed to that of the left cap, whatever a caller asks for; only the width is
    // free. Before the skin is loaded there is no size to impose.
    if (m_bSkinLoaded && pPos) pPos->cy = m_size[kSizeLeftCap].cy;
    Default();
    fnRefresh();
}

void CuvSlider::OnSize(UINT, int, int) {
    // WM_WINDOWPOSCHANGING still sees the old width; place thumb and marks again on the new one.
    Default();
    fnRefresh();
}

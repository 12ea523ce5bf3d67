/*
 * Draws a slider whose thumb runs along a track, with in and out handles below it, an optional
 * envelope of peaks, and either one band between the handles or separate segments. Values and
 * pixels meet at the thumb's centre, which travels from half a thumb width to about the same
 * distance from the right edge. fnLoadSkin has to run first, because the geometry uses the
 * recorded image sizes and no background is composed before it. Moving a mark changes its value
 * and its handle rectangle together and invalidates the area; OnPaint then draws from those
 * rectangles over a cached background.
 */
#include "CuvPreviewSlider.h"
#include <algorithm>
#include <climits>
#include "DrawHelpers.h"
#include "SliderSkin.h"
#include "afxhandles.h"

BEGIN_MESSAGE_MAP(CuvPreviewSlider, CuvSlider)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

// One picture holds two 9 by 9 cells side by side, cut out at x 0 and x 9, so four slots share it.
const char kMarkInOut[] = "dEDUUserEx\\PreviewWndBase\\MarkInOut.png";

// The arguments of one sliderskin::load call, in the order fnLoadSkin passes them; mask is null
// where a picture has none.
struct SkinSlot {
    const char* file;
    const char* mask;
    int x, y, w, h;
};

// In the order of the image slots; the pressed images are the normal ones.
const SkinSlot kSkin[] = {
    {"dEDUUserEx\\PreviewWndBase\\Slider-L.png", nullptr, 0, 0, 0, 0},
    {"dEDUUserEx\\PreviewWndBase\\Slider-C.png", nullptr, 0, 0, 0, 0},
    {"dEDUUserEx\\PreviewWndBase\\Slider-R.png", nullptr, 0, 0, 0, 0},
    {"dEDUUserEx\\PreviewWndBase\\JogBar.png", nullptr, 0, 0, 0, 0},
    {"dEDUUserEx\\PreviewWndBase\\JogBar.png", nullptr, 0, 0, 0, 0},
    {kMarkInOut, nullptr, 0, 0, 9, 9},
    {kMarkInOut, nullptr, 0, 0, 9, 9},
    {kMarkInOut, nullptr, 9, 0, 9, 9},
    {kMarkInOut, nullptr, 9, 0, 9, 9},
    {"dEDUUserEx\\PreviewWndBase\\SliderMark-F.png", nullptr, 0, 0, 0, 0},
    {"dEDUUserEx\\PreviewWndBase\\SliderMark-N.png", nullptr, 0, 0, 0, 0},
    {"dEDUUser\\Slider\\MultiTrimCur.png", "dEDUUser\\Slider\\MultiTrimCur-M.png", 0, 0, 0, 0},
};

// MulDiv for a value the slider holds: never negative, never past the range, and 0
// where MulDiv itself would fail (an empty range or no travel at all).
UINT PixelToValue(int offset, UINT range, int travel) {
    if (offset <= 0 || travel <= 0 || range == 0) return 0;
    // MulDiv takes signed ints, hence the cap at INT_MAX. Offset 50 of travel 200 in a range of
    // 1000 gives 250.
    int value = ::MulDiv(offset, static_cast<int>(std::min<UINT>(range, INT_MAX)), travel);
    // MulDiv reports an overflow as -1, which the cast below would turn into a huge value.
    if (value < 0) return 0;
    // An offset beyond the travel ends at the range: 250 of 200 in a range of 1000 gives 1250,
    // held to 1000.
    return std::min(static_cast<UINT>(value), range);
}

// UnionRect ignores an empty rectangle, so the result is then just the other one.
RECT Union(const RECT& a, const RECT& b) {
    RECT u;
    ::UnionRect(&u, &a, &b);
    return u;
}

// The envelope's colours: the band's own green inside the selection and the
// track's grey outside, both lighter than what they stand beside so that the
// band and the thumb stay in front; the reflection under the track lighter still.
const COLORREF kPeakIn = RGB(104, 195, 140);
const COLORREF kPeakInMirror = RGB(184, 226, 200);
const COLORREF kPeakOut = RGB(168, 177, 189);
const COLORREF kPeakOutMirror = RGB(214, 218, 224);
// Below this a column is silence (dither, an encoder's noise floor): about −54 dBFS.
constexpr int kPeakFloor = 64;
constexpr int kFullScale = 32767;

} // namespace

CuvPreviewSlider::CuvPreviewSlider() : m_pBackground(nullptr), m_nEnvelopeReady(0) {}

CuvPreviewSlider::~CuvPreviewSlider() {
    sliderskin::release(m_pBackground);
}

// Gives the x of the thumb's centre for a value. With a thumb 20 wide in a client width of 220 the
// travel is 200, so value 250 of 1000 lands at 50 + 10 = 60. PixelToValue goes the other way once
// the half thumb is subtracted.
int CuvPreviewSlider::PreviewX(UINT v) const {
    int tw = m_size[kSizeThumb].cx;
    int h = tw / 2;
    if (m_nRange == 0) return h;
    // Values past the range sit at its end; a window narrower than the thumb has no travel.
    int travel = std::max(ClientWidth() - tw, 0);
    UINT range = std::min<UINT>(m_nRange, INT_MAX);
    return ::MulDiv(static_cast<int>(std::min(v, range)), travel, static_cast<int>(range)) + h;
}

// One column for each pixel the thumb's centre can stand on, both ends included: width 220 and
// thumb 20 give 201. The result is at least 2, the fewest fnSetEnvelope accepts.
int CuvPreviewSlider::fnEnvelopeColumns() const {
    return std::max(ClientWidth() - static_cast<int>(m_size[kSizeThumb].cx), 1) + 1;
}

// Copies the peaks, so the caller keeps its buffer. nReady counts the columns from the left that
// may be painted; 0 is valid and shows nothing yet. Refused arguments leave the previous envelope
// in place.
BOOL CuvPreviewSlider::fnSetEnvelope(const WORD* pPeaks, int nColumns, int nReady) {
    if (!pPeaks || nColumns < 2 || nReady < 0 || nReady > nColumns) return FALSE;
    m_envelope.assign(pPeaks, pPeaks + nColumns);
    m_nEnvelopeReady = nReady;
    if (m_hWnd) InvalidateRect(nullptr, FALSE);
    return TRUE;
}

void CuvPreviewSlider::fnClearEnvelope() {
    if (m_envelope.empty()) return;
    // The swap gives the memory back, which clear() would not do.
    std::vector<WORD>().swap(m_envelope);
    m_nEnvelopeReady = 0;
    if (m_hWnd) InvalidateRect(nullptr, FALSE);
}

void CuvPreviewSlider::PaintEnvelope(HDC dc) {
    const int columns = static_cast<int>(m_envelope.size());
    // At least two columns are needed because the mapping below scales by columns - 1.
    if (columns < 2 || m_nEnvelopeReady == 0) return;
    RECT rc;
    GetClientRect(&rc);
    const int h = m_size[kSizeThumb].cx / 2;
    // The travel is a divisor below, so it stays at 1 or more even in a window narrower than the
    // thumb.
    const int travel = std::max(static_cast<int>(rc.right - m_size[kSizeThumb].cx), 1);
    // The peaks rise from the track's upper edge (a pixel above the band) to
    // two pixels below the top; a shorter reflection hangs under its lower edge.
    const int rise = BandTop() - 1;
    const int sink = BandTop() + m_size[kSizeRed].cy + 1;
    const int up = std::max(rise - 2, 0);
    const int down = std::max<int>(rc.bottom - sink, 0);
    if (up == 0) return;
    afx::unique_hbrush brushes[4] = {afx::unique_hbrush(::CreateSolidBrush(kPeakIn)),
                                     afx::unique_hbrush(::CreateSolidBrush(kPeakInMirror)),
                                     afx::unique_hbrush(::CreateSolidBrush(kPeakOut)),
                                     afx::unique_hbrush(::CreateSolidBrush(kPeakOutMirror))};
    for (const auto& b : brushes)
        if (!b) return;
    // With several segments there is no single selection, so the whole envelope takes the outside
    // colours.
    const bool selection = !m_bMultiTrim;
    // Draws bars one pixel wide across the centre's travel, so a peak stands exactly where the
    // thumb's centre would for that position.
    for (int x = h; x <= h + travel && x < rc.right; ++x) {
        // The column nearest this pixel: the same one when the envelope fits the track.
        const int i = ::MulDiv(x - h, columns - 1, travel);
        if (i < 0 || i >= m_nEnvelopeReady) continue;
        const int peak = m_envelope[i];
        if (peak < kPeakFloor) continue;
        // Rounds up so that a peak over the floor shows at least one pixel: with up at 20, a peak
        // of 16384 gives 11 and a peak of 64 gives 1.
        const int tall = std::max(1, (peak * up + kFullScale - 1) / kFullScale);
        // Three tenths of the bar, rounded to nearest: 11 gives 3, while 1 gives 0 and so no
        // reflection.
        const int mirror = std::min(down, (tall * 3 + 5) / 10);
        const bool inside = selection && x >= m_rcIn.right && x <= m_rcOut.left;
        // A WORD can exceed kFullScale, which would make the bar taller than the room above the
        // track; it is cut at up.
        RECT bar{x, rise - std::min(tall, up), x + 1, rise};
        ::FillRect(dc, &bar, brushes[inside ? 0 : 2].get());
        if (mirror > 0) {
            RECT low{x, sink, x + 1, sink + mirror};
            ::FillRect(dc, &low, brushes[inside ? 1 : 3].get());
        }
    }
}

// Top of the band, centred in the height of the middle image, which itself starts one pixel above
// half the thumb's height. Thumb 20, middle 10 and band 6 high give 10 + 2 - 1 = 11. The segments
// and the envelope use the same line.
int CuvPreviewSlider::BandTop() const {
    return m_size[kSizeThumb].cy / 2 + (m_size[kSizeMiddle].cy - m_size[kSizeRed].cy) / 2 - 1;
}

// Segments are dropped on every call, even when the mode stays the same. Leaving multi-trim also
// resets both marks to 0 and ignores bEditing. The handles are hidden only while segments are
// being edited.
BOOL CuvPreviewSlider::fnSetMultiTrim(BOOL bMulti, BOOL bEditing) {
    fnClearSegments();
    if (m_bMultiTrim && !bMulti) {
        m_bSegmentEditing = FALSE;
        m_nMarkIn = m_nMarkOut = 0;
        m_bMultiTrim = FALSE;
        m_bTrimHandles = TRUE;
    } else {
        m_bMultiTrim = bMulti;
        m_bSegmentEditing = bEditing;
        m_bTrimHandles = bEditing ? FALSE : TRUE;
    }
    return TRUE;
}

BOOL CuvPreviewSlider::fnLoadSkin() {
    if (m_bSkinLoaded) return TRUE;
    for (int i = 0; i < kImgCount; ++i) {
        const SkinSlot& s = kSkin[i];
        m_image[i] = sliderskin::load(s.file, s.mask, s.x, s.y, s.w, s.h);
    }
    // Has to follow the loading loop and come before the layout below, which reads the sizes.
    RecordSkinSizes();
    int tw = m_size[kSizeThumb].cx, th = m_size[kSizeThumb].cy, h = tw / 2;
    int iw = m_size[kSizeIn].cx, ih = m_size[kSizeIn].cy, oh = m_size[kSizeOut].cy;
    // Starting layout for value 0: the thumb's left edge is at 0, and the two handles meet at its
    // centre x, with one free row between them and the thumb.
    m_rcThumb = RECT{0, 1, tw, th + 1};
    m_dThumbCentre = h;
    m_rcIn = RECT{h - iw, th + 2, h, th + 2 + ih};
    m_rcOut = RECT{h, th + 2, h + iw, th + 2 + oh};
    m_bSkinLoaded = TRUE;
    return TRUE;
}

// Hovering, clicking and painting hand the shared routines the same band top and the same PreviewX
// mapping, so a segment is hit where it is drawn.
BOOL CuvPreviewSlider::fnHoverSegments(int x, int y) {
    return HoverSegmentsAt(x, y, BandTop(), [this](UINT v) { return PreviewX(v); });
}

BOOL CuvPreviewSlider::fnClickSegments(UINT, int x, int y) {
    return ClickSegmentsAt(x, y, BandTop(), [this](UINT v) { return PreviewX(v); });
}

BOOL CuvPreviewSlider::fnPaintSegments(HDC hdc) {
    return PaintSegmentsAt(hdc, BandTop(), [this](UINT v) { return PreviewX(v); });
}

// Sets both marks, holds each to the range and places the handles. The order of the two values is
// not checked here, so callers pass them in order. bForce recomputes the rectangles even when the
// values are unchanged.
BOOL CuvPreviewSlider::fnMoveMarks(UINT nIn, UINT nOut, BOOL bForce) {
    if (m_nRange == 0) return FALSE;
    if (nIn == m_nMarkIn && nOut == m_nMarkOut && !bForce) return TRUE;
    // Taken before anything moves, so that the old position is repainted along with the new one.
    RECT old = MarkSpan();
    int w = ClientWidth(), tw = m_size[kSizeThumb].cx, h = tw / 2;
    int iw = m_size[kSizeIn].cx, ow = m_size[kSizeOut].cx;
    bool clip = m_bMultiTrim && !m_bSegmentEditing;
    // An in mark that is 0 and stays 0 beside a nonzero out mark is left as it is, unless forced.
    if (!(m_nMarkIn == 0 && nIn == 0 && m_nMarkOut != 0 && !bForce)) {
        m_nMarkIn = std::min(nIn, m_nRange);
        int right = PreviewX(m_nMarkIn);
        // The in handle ends at its value's x and the out handle begins at its own, so the two do
        // not overlap even at equal values.
        int left = right - iw;
        if (right < h) {
            left = h - iw;
            right = h;
        }
        m_rcIn.left = left;
        m_rcIn.right = right;
        if (clip) fnClipSegmentsToIn();
    }
    if (nOut != m_nMarkOut || bForce) {
        m_nMarkOut = std::min(nOut, m_nRange);
        int left = PreviewX(m_nMarkOut);
        int right = left + ow;
        if (left > w - h) {
            left = (w - tw) + h;
            right = left + ow;
        }
        m_rcOut.left = left;
        m_rcOut.right = right;
        if (clip) fnClipSegmentsToOut();
    }
    RECT span = Union(old, MarkSpan());
    InvalidateRect(&span, TRUE);
    return TRUE;
}

// Follows the pointer with whichever handle is being dragged; adding m_nGrab to the pointer's x
// gives the handle's inner edge. The rectangle keeps the exact pixel position instead of being
// recomputed from the rounded value.
BOOL CuvPreviewSlider::fnDragMarks(int x, int) {
    if (m_nRange == 0 || (!m_bInDragging && !m_bOutDragging)) return FALSE;
    RECT old = MarkSpan();
    int w = ClientWidth(), tw = m_size[kSizeThumb].cx, h = tw / 2;
    int iw = m_size[kSizeIn].cx, ow = m_size[kSizeOut].cx;
    int travel = w - tw;
    bool clip = m_bMultiTrim && !m_bSegmentEditing;
    if (m_bInDragging) {
        int right = x + m_nGrab, left = right - iw;
        UINT value = PixelToValue(right - h, m_nRange, travel);
        // The in mark has to stay below the out mark both in pixels and in value, since several
        // values can share one pixel.
        if (right < m_rcOut.left && value < m_nMarkOut) {
            if (right <= h) {
                left = h - iw;
                right = h;
                value = 0;
            }
            m_rcIn.left = left;
            m_rcIn.right = right;
            m_nMarkIn = value;
            if (clip) fnClipSegmentsToIn();
        } else {
            // Dragged too far, the in mark stops one value short of the out mark; the test for 0
            // keeps the unsigned subtraction from wrapping.
            fnMoveMarks(m_nMarkOut > 0 ? m_nMarkOut - 1 : 0, m_nMarkOut, FALSE);
        }
    } else {
        int left = x + m_nGrab, right = left + ow;
        UINT value = PixelToValue(left - h, m_nRange, travel);
        if (left > m_rcIn.right && value != m_nMarkIn) {
            if (left >= w - h) {
                left = w - h;
                right = w - h + iw;
                value = m_nRange;
            }
            m_rcOut.left = left;
            m_rcOut.right = right;
            m_nMarkOut = value;
            if (clip) fnClipSegmentsToOut();
        } else {
            // The out mark stops one value after the in mark; fnMoveMarks holds the sum to the
            // range.
            fnMoveMarks(m_nMarkIn, m_nMarkIn + 1, FALSE);
        }
    }
    RECT now = MarkSpan();
    InvalidateRect(&old, TRUE);
    InvalidateRect(&now, TRUE);
    return TRUE;
}

BOOL CuvPreviewSlider::OnEraseBkgnd(CDC* pDC) {
    // An erase while the window is being created comes before the skin: composing the
    // background then would cache it without its panel for good.
    if (m_pBackground || !pDC || !m_bSkinLoaded) return TRUE;
    ComposeBackground(pDC->m_hDC);
    return TRUE;
}

// Builds the parent's picture with the empty track on it, copies it to target and caches it. The
// old cache must be released beforehand, because the pointer is simply overwritten at the end.
void CuvPreviewSlider::ComposeBackground(HDC target) {
    RECT rc;
    GetClientRect(&rc);
    int w = rc.right;
    const CuLiveCheck check(m_live);
    afx::unique_hbitmap bmp(ufnCaptureParentBackground(::GetParent(m_hWnd), m_hWnd));
    if (!check.fnWanted()) return; // the parent's painting released it
    if (!bmp) {
        // No parent to copy from: a plain dialog-coloured ground.
        bmp.reset(::CreateCompatibleBitmap(target, std::max(w, 1), std::max<int>(rc.bottom, 1)));
        if (!bmp) return;
        afx::unique_hdc fill(::CreateCompatibleDC(target));
        // GDI lets a bitmap be selected into one memory DC at a time; this guard ends with the
        // block, before the bitmap goes into mem.
        afx::select_object_guard keep(fill.get(), bmp.get());
        ::FillRect(fill.get(), &rc, ::GetSysColorBrush(COLOR_BTNFACE));
    }
    afx::unique_hdc mem(::CreateCompatibleDC(target));
    if (!mem) return;
    {
        // The inner block undoes the selection before fromBitmap reads the bitmap.
        afx::select_object_guard keep(mem.get(), bmp.get());
        int lw = m_size[kSizeLeftCap].cx, lh = m_size[kSizeLeftCap].cy, rw = m_size[kSizeRightCap].cx;
        int th = m_size[kSizeThumb].cy, h = m_size[kSizeThumb].cx / 2;
        int top = th / 2 - 1;
        // Each cap reaches 4 pixels past the outermost thumb centres when it is 6 wide. With width
        // 220, caps 6 and half thumb 10, the middle runs from 12 to 208 and the whole track from 6
        // to 214, around centres 10 to 210.
        RECT panel{lw + h - 4, top, w - rw - h + 4, lh + top};
        sliderskin::draw(m_image[kImgLeftCap], mem.get(), h - 4, top);
        sliderskin::tile(m_image[kImgMiddle], mem.get(), panel);
        sliderskin::draw(m_image[kImgRightCap], mem.get(), panel.right, top);
        ::BitBlt(target, 0, 0, w, rc.bottom, mem.get(), 0, 0, SRCCOPY);
    }
    m_pBackground = sliderskin::fromBitmap(bmp.get());
}

void CuvPreviewSlider::OnPaint() {
    // Taken before any early return: a WM_PAINT that is not answered with BeginPaint keeps coming
    // back.
    afx::unique_hdc_paint paint(m_hWnd);
    if (!m_pBackground) return;
    RECT rc;
    GetClientRect(&rc);
    // A cache of another size would leave part of the window unpainted and the panel
    // short of the thumb's travel: compose it again for the size the window has now.
    SIZE cached = sliderskin::size(m_pBackground);
    if (cached.cx != rc.right || cached.cy != rc.bottom) {
        sliderskin::release(m_pBackground);
        ComposeBackground(paint.get());
        if (!m_pBackground) return;
    }
    sliderskin::PaintBuffer buffer(paint.get(), rc.right, rc.bottom);
    HDC dc = buffer.dc();
    if (!dc) return;
    auto put = [&](IuImage* image, int x, int y, SIZE size) {
        if (buffer.visible(RECT{x, y, x + size.cx, y + size.cy})) sliderskin::draw(image, dc, x, y);
    };
    sliderskin::draw(m_pBackground, dc, 0, 0);
    // A disabled slider shows only the background with its empty track.
    if (!IsWindowEnabled()) return;
    // Later drawing covers earlier: the envelope lies under the band or segments, then come thumb,
    // handles, cursor mark and bookmarks.
    if (!m_envelope.empty()) PaintEnvelope(dc);
    if (!m_bMultiTrim) {
        int top = BandTop();
        RECT band{m_rcIn.right, top, m_rcOut.left, top + m_size[kSizeRed].cy};
        if (buffer.visible(band)) sliderskin::tile(m_image[kImgGreen], dc, band);
    } else {
        fnPaintSegments(dc);
    }
    if (m_bShowThumb) put(m_image[kImgThumb], m_rcThumb.left, m_rcThumb.top, m_size[kSizeThumb]);
    if (m_bTrimHandles) {
        put(m_image[kImgIn], m_rcIn.left, m_rcIn.top, m_size[kSizeIn]);
        put(m_image[kImgOut], m_rcOut.left, m_rcOut.top, m_size[kSizeOut]);
    }
    // Without a range the cursor mark and the bookmarks have no position.
    if (m_nRange == 0) return;
    int th = m_size[kSizeThumb].cy, mh = m_size[kSizeMiddle].cy;
    if (m_nCursorMark >= 0 && static_cast<UINT>(m_nCursorMark) <= m_nRange)
        put(m_image[kImgCursor], PreviewX(m_nCursorMark) - m_size[kSizeCursor].cx,
            (mh - m_size[kSizeCursor].cy) / 2 + th / 2, m_size[kSizeCursor]);
    if (m_pBookmarkImage && m_bShowBookmarks) {
        for (int i = 0; i < m_bookmarks.GetSize(); ++i) {
            if (m_bookmarks[i] > m_nRange) continue; // not on this slider
            // The right edge of the image, not its middle, stands at the bookmark's x.
            put(m_pBookmarkImage, PreviewX(m_bookmarks[i]) - m_bookmarkSize.cx, th / 2, m_bookmarkSize);
        }
    }
}

// Segments get the click first, then the handles and thumb, and only then does the thumb jump to
// the pointer. A click used by a segment still goes on to the other parts.
void CuvPreviewSlider::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_nRange == 0 || !m_bShowThumb) return;
    const CuLiveCheck check(m_live);
    if (InSegmentEditing() && fnClickSegments(nFlags, point.x, point.y)) {
        if (!check.fnWanted()) return;
        Invalidate(TRUE);
    }
    POINT pt{point.x, point.y};
    int th = m_size[kSizeThumb].cy;
    const bool hit = PressPart(pt, m_rcOut.left - point.x);
    if (!check.fnWanted()) return;
    if (!hit) {
        // Beside the thumb's rows, 1 to th, a click that hit no part does not move the thumb.
        if (point.y <= 0 || point.y > th) {
            Default();
            return;
        }
        JumpThumb(pt);
        if (!check.fnWanted()) return;
    }
    // The capture keeps mouse messages coming when a drag leaves the window.
    SetCapture();
    Default();
}

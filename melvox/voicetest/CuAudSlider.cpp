/*
 * Draws a horizontal skinned slider in a child window and turns mouse input into a position from 0
 * to m_nRange. fnPlaceThumb goes from a value to pixels, for fnSetRange, fnSetPos and the end of a
 * drag; fnDragTo goes the other way, from the pointer to a value. Both finish in fnMoveThumb,
 * which repaints at once. fnCreate has to succeed first, since it reads the skin sizes that the
 * geometry rests on. User actions are sent to the parent by fnNotify; fnSetRange and fnSetPos send
 * nothing.
 */
#include "CuAudSlider.h"
#include "afxhandles.h"
#include "cordraw.h"
#include <cmath>
#include <cstdint>

namespace {
const char* const kSkinType = "MELVOX";
const char* const kLeft = "MELVOX_SLIDERBAR_L";
const char* const kTrack = "MELVOX_SLIDERBAR_T";
const char* const kRight = "MELVOX_SLIDERBAR_R";
const char* const kThumb = "MELVOX_SLIDERBAR_N";
const char* const kThumbPressed = "MELVOX_SLIDERBAR_F";
// The suite's skins come as one set: a slider is created only when the
// whole set is there, though it draws just its own five.
const char* const kSkinSet[] = {kLeft,
                                kTrack,
                                kRight,
                                kThumb,
                                "MELVOX_TRIM_L_N",
                                "MELVOX_TRIM_R_N",
                                "MELVOX_MARK_R",
                                "MELVOX_MARK_G",
                                "MELVOX_MULTITRIM_CUR"};

ICorBitmap* fnSkin(ICorDrawingTool* tool, const char* name) {
    return tool ? tool->GetBitmap(CString(kSkinType), CString(name)) : nullptr;
}

void fnDraw(ICorDrawingTool* tool, CORDRAWCTX* ctx, const char* name, const RECT& rc) {
    if (ICorBitmap* bitmap = fnSkin(tool, name)) {
        bitmap->SetRect(rc);
        tool->Draw(ctx, bitmap);
    }
}
} // namespace

IMPLEMENT_DYNAMIC(CuAudSlider, CWnd)

BEGIN_MESSAGE_MAP(CuAudSlider, CWnd)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CANCELMODE()
ON_WM_WINDOWPOSCHANGING()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CuAudSlider::CuAudSlider()
    : m_pParentDlg(nullptr), m_nNotifyMsg(0),
      m_nCtrlID(0), m_sizeLeft{0, 0}, m_sizeTrack{0, 0}, m_sizeRight{0, 0}, m_sizeThumb{0, 0},
      m_bSkinLoaded(0), m_nRange(0), m_nPos(0), m_bThumbPressed(0), m_rcThumb{0, 0, 0, 0}, m_dThumbCentre(0),
      m_dDragOffset(0), m_nDragOffset(0) {}

CuAudSlider::~CuAudSlider() {
    // Destroyed while the object is still a CuAudSlider: once the base destructor runs, the
    // message map is CWnd's and OnDestroy would not be called.
    if (m_hWnd) DestroyWindow();
}

int CuAudSlider::fnCreate(CWnd* pParent, UINT nID, const RECT& rect, UINT nNotifyMsg) {
    m_pParentDlg = pParent;
    m_nNotifyMsg = nNotifyMsg;
    m_nCtrlID = static_cast<int>(nID);
    if (m_hWnd || !CWnd::Create(nullptr, nullptr, WS_CHILD | WS_CLIPCHILDREN, rect, pParent, nID)) return 0;

    ICorDrawingTool* tool = corGetDrawingTool("default");
    SIZE sizes[sizeof kSkinSet / sizeof kSkinSet[0]];
    for (size_t i = 0; i < sizeof kSkinSet / sizeof kSkinSet[0]; ++i) {
        ICorBitmap* bitmap = fnSkin(tool, kSkinSet[i]);
        if (!bitmap) {
            DestroyWindow();
            return 0;
        }
        sizes[i] = bitmap->GetSize();
    }
    // The indexes follow the order of kSkinSet, so its first four entries must stay where they
    // are.
    m_sizeLeft = sizes[0];
    m_sizeTrack = sizes[1];
    m_sizeRight = sizes[2];
    m_sizeThumb = sizes[3];
    m_rcThumb.left = 0;
    // Centred on the left cap, then one pixel up: a cap 30 high and a thumb 20 high give a top of
    // 4.
    m_rcThumb.top = (m_sizeLeft.cy - m_sizeThumb.cy) / 2 - 1;
    m_rcThumb.right = m_sizeThumb.cx;
    m_rcThumb.bottom = m_rcThumb.top + m_sizeThumb.cy;
    m_dThumbCentre = m_sizeThumb.cx / 2;
    // Set last, because OnWindowPosChanging and OnEraseBkgnd use the sizes as soon as this is on.
    m_bSkinLoaded = 1;
    return 1;
}

int CuAudSlider::fnSetRange(UINT nRange, int bKeepPos) {
    const UINT old = m_nPos;
    m_nRange = nRange;
    if (nRange == 0) {
        m_nPos = 0;
        Invalidate(TRUE);
        UpdateWindow();
    }
    // Forced, as the same position lies at another pixel once the range has changed. A kept
    // position is cut to the new range: 80 becomes 50 when the range shrinks to 50.
    return fnPlaceThumb(bKeepPos ? (old < nRange ? old : nRange) : 0, true);
}

int CuAudSlider::fnSetPos(UINT nPos) {
    if (m_nRange == 0) return 0;
    if (nPos > m_nRange) nPos = m_nRange;
    if (nPos == m_nPos) return 1;
    return fnPlaceThumb(nPos, false);
}

// Puts the thumb where nValue belongs by spreading the range over the W - w pixels the thumb can
// travel. With W 200, w 20 and a range of 100, value 50 gives a centre of 10 + 180 * 50 / 100 =
// 100 and a thumb from 90 to 110. Returns 0 only when the value is unchanged and bForce is off.
int CuAudSlider::fnPlaceThumb(UINT nValue, bool bForce) {
    RECT rc;
    GetClientRect(&rc);
    const int W = rc.right - rc.left, w = m_sizeThumb.cx;
    RECT rcNew = m_rcThumb;
    if (nValue == m_nPos) {
        if (nValue == 0 && m_nRange == 0) {
            rcNew.left = 0;
            rcNew.right = w;
            m_dThumbCentre = w / 2;
            fnMoveThumb(rcNew);
            return 1;
        }
        if (!bForce) return 0;
    }
    m_nPos = nValue;
    const double centre = m_nRange ? w * 0.5 + static_cast<double>(W - w) * nValue / m_nRange : w * 0.5;
    m_dThumbCentre = centre;
    rcNew.left = static_cast<int>(centre - w * 0.5);
    rcNew.right = rcNew.left + w;
    if (rcNew.left < 0 || nValue == 0) {
        rcNew.left = 0;
        rcNew.right = w;
        m_dThumbCentre = w / 2;
    } else if (rcNew.right > W || nValue == m_nRange) {
        rcNew.right = W;
        rcNew.left = W - w;
        m_dThumbCentre = (2 * W - w) / 2;
    }
    fnMoveThumb(rcNew);
    return 1;
}

// Marks both the old and the new rectangle, or the thumb would leave a trail. The TRUE matters:
// drawing is done on WM_ERASEBKGND, which BeginPaint sends only when an erase was asked for.
void CuAudSlider::fnMoveThumb(const RECT& rcNew) {
    InvalidateRect(&m_rcThumb, TRUE);
    m_rcThumb = rcNew;
    InvalidateRect(&m_rcThumb, TRUE);
    UpdateWindow();
}

// The reverse of fnPlaceThumb. With the same numbers and no drag offset, x = 105 gives a centre of
// 105, an offset of 95 and value 95 * 100 / 180 = 52, while the thumb itself stays under the
// pointer at 95 to 115.
void CuAudSlider::fnDragTo(int x) {
    if (m_nRange == 0) return;
    RECT rc;
    GetClientRect(&rc);
    const int W = rc.right - rc.left, w = m_sizeThumb.cx, h = w / 2;
    const double centre = x + m_dDragOffset;
    m_dThumbCentre = centre;
    // In 64 bits: a mixer's range may use all 32 bits, and a track no wider
    // than the thumb has no travel to divide by.
    const double offset = std::trunc(centre - h);
    uint64_t value = 0;
    if (W > w && offset > 0) value = static_cast<uint64_t>(offset) * m_nRange / static_cast<uint64_t>(W - w);
    if (value > m_nRange) value = m_nRange;

    RECT rcNew = m_rcThumb;
    rcNew.right = x + m_nDragOffset + h;
    rcNew.left = rcNew.right - w;
    if (rcNew.right > W) {
        rcNew.left = W - w;
        rcNew.right = W;
        value = m_nRange;
        m_dThumbCentre = (2 * W - w) / 2;
    } else if (rcNew.left < 0) {
        rcNew.left = 0;
        rcNew.right = w;
        value = 0;
        m_dThumbCentre = h;
    }
    m_nPos = static_cast<UINT>(value);
    fnMoveThumb(rcNew);
}

void CuAudSlider::fnNotify(UINT nEvent) {
    if (m_nNotifyMsg && m_pParentDlg && ::IsWindow(m_pParentDlg->GetSafeHwnd()))
        ::SendMessageA(m_pParentDlg->GetSafeHwnd(), m_nNotifyMsg, MAKEWPARAM(nEvent, PART_THUMB),
                       static_cast<LPARAM>(m_nPos));
}

void CuAudSlider::OnLButtonDown(UINT, CPoint point) {
    Default();
    if (m_nRange == 0) return;
    if (::PtInRect(&m_rcThumb, point)) {
        m_bThumbPressed = 1;
        // Keeps the distance from the pointer to the thumb's centre, so that the thumb does not
        // jump when grabbed off centre.
        m_dDragOffset = m_dThumbCentre - point.x;
        m_nDragOffset = (m_rcThumb.left + m_rcThumb.right) / 2 - point.x;
        SetCapture();
        InvalidateRect(&m_rcThumb, TRUE); // drawn pressed from now on
        UpdateWindow();
        fnNotify(EVENT_PRESS);
        return;
    }
    RECT rc;
    GetClientRect(&rc);
    // Only points below the middle of the track count: with a track 30 high, y has to be 16 or
    // more.
    if (::PtInRect(&rc, point) && point.y >= m_sizeTrack.cy / 2 + 1) {
        // A burst of clicks already queued: this press is stale.
        MSG msg;
        if (::PeekMessageA(&msg, m_hWnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE) &&
            ::PeekMessageA(&msg, m_hWnd, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE))
            return;
        m_bThumbPressed = 1;
        m_dDragOffset = 0;
        m_nDragOffset = 0;
        SetCapture();
        fnDragTo(point.x);
        fnNotify(EVENT_TRACK);
        return;
    }
    SetCapture();
}

void CuAudSlider::OnMouseMove(UINT, CPoint point) {
    if (::GetCapture() != m_hWnd) return;
    MSG msg;
    // A release already waiting ends the drag where it happened.
    if (::PeekMessageA(&msg, m_hWnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE)) {
        // The peek removed the release from the queue, so OnLButtonUp will not come for it.
        fnRelease();
        return;
    }
    // Only the latest position matters: the rest were overtaken.
    while (::PeekMessageA(&msg, m_hWnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE))
        point = CPoint(msg.lParam);
    if (!m_bThumbPressed) return;
    fnDragTo(point.x);
    fnNotify(EVENT_DRAG);
}

void CuAudSlider::OnLButtonUp(UINT, CPoint) {
    fnRelease();
}

void CuAudSlider::OnCancelMode() {
    fnRelease(); // before the default handling, which drops the capture
    Default();
}

void CuAudSlider::fnRelease() {
    if (::GetCapture() != m_hWnd) return;
    ::ReleaseCapture();
    if (!m_bThumbPressed) return;
    m_bThumbPressed = 0;
    // m_nPos is already right, so the call is forced: it moves the thumb from the pointer's pixel
    // to the value's own. In the example at fnDragTo, value 52 puts the left edge at 93 instead of
    // 95. The pressed flag is cleared first so that this repaint shows the normal thumb.
    fnPlaceThumb(m_nPos, true);
    fnNotify(EVENT_RELEASE);
}

void CuAudSlider::OnWindowPosChanging(WINDOWPOS* pPos) {
    Default();
    if (m_bSkinLoaded) pPos->cy = m_sizeLeft.cy;
}

void CuAudSlider::OnDestroy() {
    m_bSkinLoaded = 0;
    Default();
}

void CuAudSlider::OnPaint() {
    // Drawing happens in WM_ERASEBKGND, which BeginPaint sends.
    afx::unique_hdc_paint paint(m_hWnd);
}

BOOL CuAudSlider::OnEraseBkgnd(CDC* pDC) {
    if (!m_bSkinLoaded || !pDC) return TRUE;
    ICorDrawingTool* tool = corGetDrawingTool("default");
    RECT rc;
    GetClientRect(&rc);
    CORDRAWCTX* ctx = tool ? tool->BeginDraw(pDC->m_hDC, rc) : nullptr;
    if (!ctx) return TRUE;
    const int W = rc.right, H = rc.bottom;
    fnDraw(tool, ctx, kLeft, RECT{0, 0, m_sizeLeft.cx, H});
    fnDraw(tool, ctx, kRight, RECT{W - m_sizeRight.cx, 0, W, H});
    fnDraw(tool, ctx, kTrack, RECT{m_sizeLeft.cx, 0, W - m_sizeRight.cx, H});
    fnDraw(tool, ctx, m_bThumbPressed ? kThumbPressed : kThumb, m_rcThumb);
    tool->EndDraw(ctx, TRUE);
    return TRUE;
}

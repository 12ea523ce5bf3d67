/*
 * Paints a Windows button from a vertical strip of four state cells and keeps the press and hover
 * flags that help choose the cell. Mouse and focus handlers set a flag first and then call
 * fnRedraw, which brings on OnPaint; that lays the parent's background and fnDrawButton's output
 * into a paint buffer and copies it to the window. The image object comes from fnInitButton or
 * fnSetImage, whichever runs first, and lives until fnReleaseButton. Calls out that may destroy
 * the button are followed by a CuLiveCheck test before members are used again.
 */
#include "CuButtonEx.h"
#include <cstdio>
#include <cstring>
#include "CDC.h"
#include "DrawHelpers.h"
#include "IuImage.h"
#include "ModuleState.h"
#include "afxhandles.h"

namespace {
const char kDefaultSkin[] = "dEDUUser\\CuButtonEx\\Button.png";
// RGB colours have a zero top byte, so 0xFFFFFFFF cannot be mistaken for one.
constexpr COLORREF kNotRead = static_cast<COLORREF>(-1);

bool fnIsAbsolute(const char* path) {
    // "C:\a.png" and "\\host\a.png" pass; "\a.png" with a single backslash counts as relative.
    return path[0] && (path[1] == ':' || (path[0] == '\\' && path[1] == '\\'));
}

// A path that does not fit its buffer is refused, never cut.
bool fnStorePath(char (&out)[260], const char* path) {
    const size_t n = std::strlen(path);
    // The terminator needs a byte too, so 259 characters is the longest path stored.
    if (n >= sizeof out) return false;
    std::memcpy(out, path, n + 1);
    return true;
}

UINT fnTextFormat(DWORD style) {
    UINT format = (style & BS_MULTILINE)
                      ? (DT_WORDBREAK | DT_EXPANDTABS | DT_END_ELLIPSIS)
                      : (DT_SINGLELINE | DT_EXPANDTABS | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS);
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so it must be tested first and on both bits; a
    // centred button would otherwise match BS_RIGHT. BS_VCENTER combines BS_TOP and BS_BOTTOM in
    // the same way.
    if ((style & BS_CENTER) == BS_CENTER)
        format |= DT_CENTER;
    else if ((style & BS_RIGHT) == BS_RIGHT)
        format |= DT_RIGHT;
    if ((style & BS_VCENTER) == BS_VCENTER)
        format |= DT_VCENTER;
    else if ((style & BS_TOP) == BS_TOP)
        format |= DT_TOP;
    else if ((style & BS_BOTTOM) == BS_BOTTOM)
        format |= DT_BOTTOM;
    else
        format |= DT_VCENTER;
    return format;
}
} // namespace

IMPLEMENT_DYNAMIC(CuButtonEx, CButton)

BEGIN_MESSAGE_MAP(CuButtonEx, CButton)
ON_WM_WINDOWPOSCHANGING()
ON_WM_WINDOWPOSCHANGED()
ON_WM_CANCELMODE()
ON_WM_GETDLGCODE()
ON_WM_ENABLE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_CTLCOLOR_REFLECT()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
ON_MESSAGE(WM_MOUSEHOVER, OnMouseHover)
END_MESSAGE_MAP()

CuButtonEx::CuButtonEx()
    : m_bInitialised(FALSE), m_bHover(FALSE), m_bPressed(FALSE), m_pImage(nullptr), m_bFrame(FALSE),
      m_bStretch(FALSE), m_szImage(), m_szMask(), m_nCellX(0), m_nCellY(0), m_nCellWidth(0), m_nCellHeight(0),
      m_layoutColors(), m_crDisabledText(kNotRead), m_crDisabledShadow(kNotRead), m_track(), m_nHoverDx(1),
      m_nHoverDy(1), m_nDisabledDx(1), m_nDisabledDy(1) {}

CuButtonEx::~CuButtonEx() {
    // The window goes while this class's handlers can still run. OnDestroy may thus release the
    // image first, and the second release below finds a null pointer.
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
    fnReleaseButton();
}

BOOL CuButtonEx::fnCreateImage() {
    if (!m_pImage) m_pImage = ufnCreateImage();
    return m_pImage != nullptr;
}

BOOL CuButtonEx::fnIsChecked() const {
    return m_hWnd && GetCheck() == BST_CHECKED;
}

BOOL CuButtonEx::fnInitButton(BOOL bCheckBox) {
    if (m_bInitialised) return TRUE;
    if (bCheckBox && m_hWnd) ModifyStyle(0, BS_AUTOCHECKBOX);
    m_track.cbSize = sizeof m_track;
    m_track.dwFlags = TME_HOVER | TME_LEAVE;
    // The handle is taken here, so the button must be bound before this call for hover tracking to
    // work.
    m_track.hwndTrack = m_hWnd;
    m_track.dwHoverTime = 10;
    char colors[260] = {};
    if (!g_hMelvoxRC || !LoadStringA(g_hMelvoxRC, IDS_SKIN_TEXT_COLORS, colors, sizeof colors)) return FALSE;
    // Values missing from the string stay 0, which is black. The numbers are used as COLORREF,
    // blue in the high byte: FF0000 is blue, not red.
    unsigned int c[5] = {};
    std::sscanf(colors, "%x,%x,%x,%x,%x", &c[0], &c[1], &c[2], &c[3], &c[4]);
    for (int i = 0; i < 5; ++i)
        m_layoutColors[i] = c[i];
    if (!fnCreateImage()) return FALSE;
    m_bInitialised = TRUE;
    if (m_hWnd) {
        RECT rc;
        GetWindowRect(&rc);
        // The size stays as it was; SWP_FRAMECHANGED makes Windows work out the frame again.
        SetWindowPos(nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    }
    return m_hWnd ? TRUE : FALSE;
}

BOOL CuButtonEx::fnSetImage(LPCSTR lpszImage, LPCSTR lpszMask, int x, int y, int cx, int cy, BOOL bFrame,
                            BOOL bStretch) {
    m_bFrame = bFrame;
    m_bStretch = bStretch;
    if (!lpszImage || !fnStorePath(m_szImage, lpszImage)) return FALSE;
    if (lpszMask && !fnStorePath(m_szMask, lpszMask)) return FALSE;
    m_nCellX = x;
    m_nCellY = y;
    m_nCellWidth = cx;
    m_nCellHeight = cy;
    if (!fnCreateImage()) return FALSE;
    const char* mask = m_szMask[0] ? m_szMask : nullptr;
    // The four cells are cut out of the file into a picture of their own, so drawing starts at x 0
    // and row state * cy, whatever x and y were. With cy 22, 88 rows are loaded and the disabled
    // cell starts at row 44.
    if (fnIsAbsolute(m_szImage)) return m_pImage->fnLoadFromFile(m_szImage, mask, x, y, cx, 4 * cy);
    return m_pImage->fnLoadFromFolder(ufnGetImageFolder(), m_szImage, mask, x, y, cx, 4 * cy);
}

BOOL CuButtonEx::fnSetImageX(int x) {
    m_nCellX = x;
    if (!m_pImage) return FALSE;
    // Width, height and mask are those stored by fnSetImage. While CuImage still has the file
    // cached, moving x needs no new decoding.
    if (!m_pImage->fnLoadFromFolder(ufnGetImageFolder(), m_szImage, m_szMask[0] ? m_szMask : nullptr, x,
                                    m_nCellY, m_nCellWidth, 4 * m_nCellHeight))
        return FALSE;
    fnRedraw();
    return TRUE;
}

BOOL CuButtonEx::fnLoadDefaultImage() {
    if (!fnCreateImage()) return FALSE;
    // A strip named through fnSetImage is not replaced by the default skin.
    if (m_szImage[0]) return TRUE;
    // Zero width and height take the whole file; a picture 88 rows high then gives cells of 22.
    if (!m_pImage->fnLoadFromFolder(ufnGetImageFolder(), kDefaultSkin, nullptr, 0, 0, 0, 0)) return FALSE;
    const SIZE size = m_pImage->fnGetSize();
    m_nCellX = 0;
    m_nCellY = 0;
    m_nCellWidth = size.cx;
    m_nCellHeight = size.cy / 4;
    return TRUE;
}

BOOL CuButtonEx::fnReleaseButton() {
    // The image object deletes itself, at once or when a lent DC comes back, so the pointer must
    // be dropped here.
    if (m_pImage) m_pImage->fnRelease();
    m_pImage = nullptr;
    m_bInitialised = FALSE;
    return TRUE;
}

// UpdateWindow sends WM_PAINT directly, so OnPaint runs before this returns and state flags must
// be set beforehand.
void CuButtonEx::fnRedraw() {
    if (!m_hWnd) return;
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    ::UpdateWindow(m_hWnd);
}

// Disabled wins over a check mark, a check mark over a press, and a press over hover.
int CuButtonEx::fnGetStateIndex() const {
    if (!::IsWindowEnabled(m_hWnd)) return STATE_DISABLED;
    const DWORD style = GetStyle();
    // The low style bits hold the button type: 2 and 3 are check boxes, 4 and 9 radio buttons.
    // Push buttons, 0 and 1, match none of these masks.
    if ((style & 4) == 4 || (style & 2) == 2 || (style & 9) == 9 || (style & 3) == 3) {
        const UINT check = GetState() & 3;
        // The indeterminate state shows the normal cell, even under the pointer; an unchecked
        // button goes on to the press and hover tests.
        if (check != 0) return check == BST_CHECKED ? STATE_PRESSED : STATE_NORMAL;
    }
    if (m_bPressed) return STATE_PRESSED;
    return m_bHover ? STATE_HOVER : STATE_NORMAL;
}

BOOL CuButtonEx::fnDrawButton(HDC hDC) {
    RECT rect;
    GetClientRect(&rect);
    const int w = m_nCellWidth, h = m_nCellHeight;
    const int s = fnGetStateIndex();
    const DWORD style = GetStyle();
    const BOOL loaded = m_pImage && m_pImage->fnIsValid();
    if (m_bFrame) {
        UINT state = DFCS_BUTTONPUSH;
        if (s == STATE_PRESSED)
            state |= DFCS_PUSHED;
        else if (s == STATE_DISABLED)
            state |= DFCS_INACTIVE;
        // A flat button is a plain face at rest and gets its frame in the other states.
        if (s == STATE_NORMAL && (style & BS_FLAT))
            ::FillRect(hDC, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
        else
            ::DrawFrameControl(hDC, &rect, DFC_BUTTON, state);
    }
    char text[260] = {};
    const int length = GetWindowText(text, sizeof text);
    if (length > 0) {
        RECT textRect = rect;
        if (loaded) {
            // A system frame rules out nine-part drawing; without one, the default skin uses it,
            // and a named strip does when stretching was asked for.
            const bool nine = (!m_szImage[0] && !m_bFrame) || (m_szImage[0] && !m_bFrame && m_bStretch);
            if (nine) {
                m_pImage->fnPaint9Cell(hDC, &rect, 0, s * h, w, h);
            } else {
                // The cell stands at the left, centred vertically, with the text after it: a 16 by
                // 16 cell in a button 30 high is drawn at y 7, and the text starts at x 19 with
                // the margin below.
                m_pImage->fnDrawPart(hDC, 0, (rect.bottom - rect.top - h) / 2, 0, s * h, w, h);
                textRect.left += w;
            }
        }
        const UINT format = fnTextFormat(style);
        CuSharedFont font;
        // Declared after the font, the guard is destroyed first and so deselects it while the font
        // object still exists.
        afx::select_object_guard selectFont(hDC, font.GetFont());
        ::SetBkMode(hDC, TRANSPARENT);
        textRect.left += 3;
        switch (s) {
        case STATE_NORMAL:
            ::SetTextColor(hDC, m_layoutColors[0]);
            ::DrawTextA(hDC, text, length, &textRect, format);
            break;
        case STATE_PRESSED:
            ::OffsetRect(&textRect, 1, 1);
            ::DrawTextA(hDC, text, length, &textRect, format);
            break;
        case STATE_DISABLED: {
            // The colours are fetched at the first disabled paint and kept for later ones.
            if (m_crDisabledText == kNotRead || m_crDisabledShadow == kNotRead) {
                int t = static_cast<int>(m_crDisabledText), sh = static_cast<int>(m_crDisabledShadow);
                ufnGetDisabledTextColors(&t, &sh);
                m_crDisabledText = static_cast<COLORREF>(t);
                m_crDisabledShadow = static_cast<COLORREF>(sh);
            }
            ufnDrawShadowText(hDC, &textRect, text, length, m_crDisabledText, m_crDisabledShadow, format,
                              &m_nDisabledDx, &m_nDisabledDy);
            break;
        }
        default:
            ufnDrawShadowText(hDC, &textRect, text, length, m_layoutColors[3], m_layoutColors[4], format,
                              &m_nHoverDx, &m_nHoverDy);
            break;
        }
        // Text counts as painted even when no image is loaded.
        return TRUE;
    }
    if (!loaded) return FALSE;
    if (!m_bFrame) return m_pImage->fnDrawPart(hDC, 0, (rect.bottom - rect.top - h) / 2, 0, s * h, w, h);
    // A strip too short for this state shows its first cell.
    const int sy = m_pImage->fnGetSize().cy < (s + 1) * h ? 0 : s * h;
    // With a frame the cell is centred both ways. If h is 16 and the strip has 48 rows, hover
    // would need 64, so sy is 0.
    return m_pImage->fnDrawPart(hDC, (rect.right - rect.left - w) / 2, (rect.bottom - rect.top - h) / 2, 0,
                                sy, w, h);
}

void CuButtonEx::OnPaint() {
    // This must come before the early return: it validates the window, without which Windows would
    // keep sending WM_PAINT.
    afx::unique_hdc_paint paint(m_hWnd);
    if (!m_pImage) return;
    if (!m_pImage->fnIsValid()) fnLoadDefaultImage();
    RECT rc;
    GetClientRect(&rc);
    ufnPreparePaintBuffer(paint.get(), rc.right, rc.bottom);
    HDC dc = ufnBeginPaintBuffer();
    const CuLiveCheck check(m_live);
    ufnPaintParentBackground(::GetParent(m_hWnd), m_hWnd, dc);
    // The parent's painting may have destroyed the button or released its image.
    if (check.fnExists() && m_pImage) {
        fnDrawButton(dc);
        ufnBlitPaintBuffer(paint.get(), 0, 0, rc.right, rc.bottom);
    }
    // The buffer was begun in either case, so it is ended outside the test, without touching a
    // member.
    ufnEndPaintBuffer();
}

BOOL CuButtonEx::OnEraseBkgnd(CDC*) {
    // Reporting the background as erased avoids flicker, since OnPaint covers the whole client
    // area.
    return TRUE;
}

void CuButtonEx::OnEnable(BOOL) {
    const CuLiveCheck check(m_live);
    Default();
    if (check.fnExists()) fnRedraw();
}

void CuButtonEx::OnDestroy() {
    fnReleaseButton();
    CButton::OnDestroy();
}

void CuButtonEx::OnMouseMove(UINT, CPoint) {
    // A tracking request ends once its message is sent, so each move asks again.
    TrackMouseEvent(&m_track);
    Default();
}

// What the system button procedure paints itself is clipped away.
HBRUSH CuButtonEx::CtlColor(CDC* pDC, UINT) {
    // SelectClipRgn copies the region, so this one may be deleted on return.
    afx::unique_hrgn empty(::CreateRectRgn(0, 0, 0, 0));
    ::SelectClipRgn(pDC->m_hDC, empty.get());
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void CuButtonEx::OnTimer(UINT_PTR) {}

void CuButtonEx::OnLButtonDown(UINT, CPoint) {
    m_bPressed = TRUE;
    // The press takes the focus: a notifying button tells its parent.
    const CuLiveCheck check(m_live);
    Default();
    if (check.fnExists()) fnRedraw();
}

void CuButtonEx::OnLButtonUp(UINT, CPoint) {
    // The flag is cleared and the button repainted before Default, which can send BN_CLICKED; no
    // member is used after that.
    m_bPressed = FALSE;
    fnRedraw();
    Default();
}

// The second click of a double click does not click again.
void CuButtonEx::OnLButtonDblClk(UINT, CPoint) {
    fnRedraw();
}

LRESULT CuButtonEx::OnMouseLeave(WPARAM, LPARAM) {
    m_bHover = FALSE;
    // A checked button shows the pressed cell with or without hover, so a repaint would change
    // nothing.
    if (!fnIsChecked()) fnRedraw();
    return 0;
}

LRESULT CuButtonEx::OnMouseHover(WPARAM, LPARAM) {
    // Moves renew the tracking, so hover messages repeat while the pointer stays; the first one
    // repaints.
    if (!m_bHover) {
        m_bHover = TRUE;
        if (!fnIsChecked()) fnRedraw();
    }
    return 0;
}

LRESULT CuButtonEx::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const CuLiveCheck check(m_live);
    LRESULT result = CButton::DefWindowProc(message, wParam, lParam);
    if (!check.fnExists()) return result; // a notification's handler destroyed it
    if (message == WM_KILLFOCUS) {
        // Focus lost in mid-press would otherwise leave the button showing its pressed cell.
        m_bPressed = FALSE;
        fnRedraw();
    } else if (message == BM_SETCHECK) {
        fnRedraw();
    }
    return result;
}

BOOL CuButtonEx::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && ::GetFocus() == m_hWnd &&
        GetWindowTextLength() > 0) {
        ::SendMessageA(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED),
                       reinterpret_cast<LPARAM>(m_hWnd));
        // Handling Enter here keeps it from the dialog's default button. The click's handler may
        // have destroyed the window, so no member is used after the send.
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

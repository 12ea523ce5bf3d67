// The time-code control: SMPTE arithmetic, typing, spinning, focus and paint.
#include "CTimeCodeCtrl.h"
#include "CTimeCodeDigits.h"
#include "DrawHelpers.h"
#include "ModuleState.h"
#include "afxhandles.h"
#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <new>

IMPLEMENT_DYNAMIC(CTimeCodeCtrl, CWnd)

BEGIN_MESSAGE_MAP(CTimeCodeCtrl, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_CHAR()
ON_WM_ENABLE()
ON_WM_CANCELMODE()
ON_WM_DESTROY()
ON_WM_WINDOWPOSCHANGING()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_TIMER()
ON_WM_GETDLGCODE()
ON_WM_MOUSELEAVE()
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
END_MESSAGE_MAP()

namespace {
// The mouse hook of the control that has the focus, one per thread: the
// hook sees only its own thread's input, and each user-interface thread has
// a focus of its own. Held so that even a hook left behind is removed when
// the module goes.
struct ThreadHook {
    afx::unique_hhook hook;
    HWND owner = nullptr;
};
std::mutex s_hooksLock;
std::map<DWORD, ThreadHook> s_hooks;

// Returns the bare handle and lets go of the lock. fnMouseHookProc may then move the focus, which
// leads to fnRemoveHook taking the same non-recursive mutex on this thread.
HHOOK fnThreadHook() {
    std::lock_guard<std::mutex> g(s_hooksLock);
    auto it = s_hooks.find(::GetCurrentThreadId());
    return it == s_hooks.end() ? nullptr : it->second.hook.get();
}

const double kDropFrameRate = 29.97;
// One ten-minute block of drop-frame counting, and its minutes after the first.
const int kFramesPer10Minutes = 17982;
// The first minute of a block keeps its 1800 labels and the other nine lose two each: 1800 + 9 ·
// 1798 = 17982.
const int kFramesPerDroppedMinute = 1798;
const int kFramesPerFullMinute = 1800;
// The frames field has two digits.
const int kMaxFramesPerSecond = 100;

// Takes 64 bits so that a value too large for int is limited before it is narrowed. If lo exceeds
// hi, hi wins.
int fnClamp(long long v, int lo, int hi) {
    return static_cast<int>(std::min<long long>(std::max<long long>(v, lo), hi));
}
} // namespace

BOOL fnRegisterTimeCodeControl() {
    WNDCLASSA wc = {};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_GLOBALCLASS;
    // The framework puts its own procedure in when a CTimeCodeCtrl binds the window.
    wc.lpfnWndProc = &::DefWindowProcA;
    wc.hInstance = g_hMelvoxRC;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = TIMECODE_CLASS_NAME;
    return AfxRegisterClass(&wc);
}

// --- arithmetic ---------------------------------------------------------

BOOL CTimeCodeCtrl::fnIsUsableRate(double rate) {
    // The rate rounded up must give 1 to 100 frames a second: fewer cannot be
    // counted, more do not fit the two frame digits.
    return rate > 0 && rate + 0.999 >= 1 && rate + 0.999 < kMaxFramesPerSecond + 1;
}

// Labels count at the rate rounded up: 23.976 gives 24, 29.97 gives 30, and 25 stays 25 because
// 25.999 is cut off. An unusable rate still yields 1 or 100, so callers can divide by the result.
int CTimeCodeCtrl::fnFramesPerSecond(double rate) {
    if (!fnIsUsableRate(rate)) return rate > kMaxFramesPerSecond ? kMaxFramesPerSecond : 1;
    return static_cast<int>(rate + 0.999);
}

BOOL CTimeCodeCtrl::fnIsDropFrame(double rate) {
    // An exact comparison: 30000/1001, about 29.97003, does not match and counts a plain 30
    // without skipped labels. A caller who wants drop-frame counting must pass 29.97 itself.
    return rate == kDropFrameRate;
}

// Units are counted in labels at the rounded rate: at 25 frames a second they are 90000, 1500, 25
// and 1.
int CTimeCodeCtrl::fnFieldUnit(int field, double rate) {
    int g = fnFramesPerSecond(rate);
    switch (field) {
    case kHours:
        return g * 3600;
    case kMinutes:
        return g * 60;
    case kSeconds:
        return g;
    default:
        return 1;
    }
}

int CTimeCodeCtrl::fnFieldMax(int field, double rate) {
    switch (field) {
    case kHours:
        return 99;
    case kMinutes:
    case kSeconds:
        return 59;
    default:
        return fnFramesPerSecond(rate) - 1;
    }
}

int CTimeCodeCtrl::fnCompose(const int fields[kFieldCount], double rate) {
    long long g = fnFramesPerSecond(rate);
    long long m = static_cast<long long>(fields[kHours]) * 60 + fields[kMinutes];
    long long value = (m * 60 + fields[kSeconds]) * g + fields[kFrames];
    // Two labels are skipped in each minute not divisible by ten, so they are taken off the count.
    // At 29.97, 00:01:00:02 is 1802 − 2 = 1800, and 00:10:00:00 is 18000 − 18 = 17982.
    if (fnIsDropFrame(rate)) value -= 2 * (m - m / 10);
    return fnClamp(value, INT_MIN, INT_MAX);
}

// The largest value four fields can show: 8999999 at 25 frames a second, and 10789199 at 29.97,
// where 10800 labels have been skipped by then.
int CTimeCodeCtrl::fnTopValue(double rate) {
    const int top[kFieldCount] = {99, 59, 59, fnFramesPerSecond(rate) - 1};
    return fnCompose(top, rate);
}

void CTimeCodeCtrl::fnSplit(int value, double rate, int fields[kFieldCount]) {
    int g = fnFramesPerSecond(rate);
    // Outside 0 .. top the fields would need a sign or a third hour digit, and
    // the drop-frame additions below could pass the 32-bit range.
    value = fnClamp(value, 0, fnTopValue(rate));
    // Undoes the subtraction in fnCompose by adding the labels skipped up to this value; m is the
    // minute it falls in. 1799 gets nothing and shows 00:00:59:29. 1800 gives m = 1, adds 2 and
    // shows 00:01:00:02. 17982 gives m = 10, adds 18 and shows 00:10:00:00.
    if (fnIsDropFrame(rate)) {
        int d = value / kFramesPer10Minutes;
        int r = value % kFramesPer10Minutes;
        int m = 10 * d;
        if (r >= kFramesPerFullMinute) m += (r - kFramesPerFullMinute) / kFramesPerDroppedMinute + 1;
        value += 2 * (m - m / 10);
    }
    fields[kFrames] = value % g;
    fields[kSeconds] = (value / g) % 60;
    fields[kMinutes] = (value / g / 60) % 60;
    fields[kHours] = value / g / 3600;
}

// Divides a limit into fields without the drop-frame correction of fnSplit: at 29.97, 1800 gives
// one minute and frame 0 here, frame 2 there. fnClampField uses the parts as a first guess and
// then adjusts the field by one if needed.
void CTimeCodeCtrl::fnPart(int value, double rate, int fields[kFieldCount]) {
    int g = fnFramesPerSecond(rate);
    value = std::max(value, 0);
    int s = value / g;
    fields[kHours] = s / 3600;
    fields[kMinutes] = (s / 60) % 60;
    fields[kSeconds] = s % 60;
    fields[kFrames] = value % g;
}

// --- life -----------------------------------------------------------------

CTimeCodeCtrl::CTimeCodeCtrl() : m_pRenderer(new (std::nothrow) CTimeCodeDigits) {}

CTimeCodeCtrl::~CTimeCodeCtrl() {
    // The window must go here, while the object is still a CTimeCodeCtrl, so that OnDestroy runs.
    // That frees the renderer and leaves the pointer null, which makes the delete below harmless.
    if (m_hWnd) DestroyWindow();
    delete m_pRenderer;
    m_pRenderer = nullptr;
}

HHOOK CTimeCodeCtrl::fnGetMouseHook() {
    return fnThreadHook();
}

BOOL CTimeCodeCtrl::fnInitialize(BOOL primaryBackground, BOOL editable, BOOL small) {
    // A second call is ignored, even with other options, until OnDestroy clears the flag. After a
    // failed load the flag stays FALSE and the call can be repeated.
    if (m_bInitialized) return TRUE;
    m_bPrimaryBackground = primaryBackground ? TRUE : FALSE;
    m_bEditable = editable ? TRUE : FALSE;
    m_bSmall = small ? TRUE : FALSE;
    m_trackRequest.cbSize = sizeof m_trackRequest;
    m_trackRequest.dwFlags = TME_HOVER | TME_LEAVE;
    m_trackRequest.hwndTrack = m_hWnd;
    m_trackRequest.dwHoverTime = 10;
    // A destroyed window took its renderer along; a new window gets a new one.
    if (!m_pRenderer) m_pRenderer = new (std::nothrow) CTimeCodeDigits;
    if (!m_pRenderer || !m_pRenderer->fnLoadDigits()) return FALSE;
    m_pRenderer->m_bPrimaryBackground = m_bPrimaryBackground;
    m_pRenderer->m_bEditable = m_bEditable;
    m_pRenderer->m_bSmall = m_bSmall;
    RECT size = m_pRenderer->fnGetBackgroundRect();
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, size.right, size.bottom,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The offset of the cells from the window's corner. Painting, invalidating and hit testing all
    // add it, so they stay in step.
    m_nOriginX = m_bSmall ? 0 : 3;
    m_nOriginY = m_bSmall ? 1 : 4;
    m_bInitialized = TRUE;
    return TRUE;
}

// --- value and limits -----------------------------------------------------

void CTimeCodeCtrl::fnSetTime(int value, double rate, BOOL redraw) {
    int before[kFieldCount];
    if (redraw) {
        // Marks the value as set rather than typed, so that OnKillFocus sends no EN_CHANGE for it.
        // An arrow or digit key clears the mark first.
        if (fnHasFocus()) m_bSpunWhileFocused = TRUE;
        std::copy(m_nFields, m_nFields + kFieldCount, before);
    }
    // Rate 0 or a rate whose frames would not fit keeps the current one.
    const BOOL wasDropFrame = fnIsDropFrame(m_dRate);
    if (fnIsUsableRate(rate)) m_dRate = rate;
    // The separator before the frames shows the counting.
    if (redraw && wasDropFrame != fnIsDropFrame(m_dRate) && m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
    value = fnClamp(value, 0, fnTopValue(m_dRate));
    fnSplit(value, m_dRate, m_nFields);
    // The limits give way to the value, not the value to the limits: setting 500 with a maximum of
    // 400 raises the maximum to 500.
    if (value > m_nMaxTime) m_nMaxTime = value;
    if (value < m_nMinTime) m_nMinTime = value;
    if (redraw) {
        for (int i = 0; i < kFieldCount; ++i)
            if (!m_bDisplayValid || before[i] != m_nFields[i]) fnInvalidateField(i);
        m_bDisplayValid = TRUE;
    } else {
        // Nothing was invalidated here, so the screen may be out of date. The next call with
        // redraw then repaints all four fields instead of comparing them.
        m_bDisplayValid = FALSE;
    }
}

int CTimeCodeCtrl::fnGetTime() const {
    return fnCompose();
}

void CTimeCodeCtrl::fnSetMinTime(int value) {
    // The current fields are left as they are; a new limit takes effect when a field is next
    // edited.
    m_nMinTime = std::max(value, 0);
}

void CTimeCodeCtrl::fnSetMaxTime(int value) {
    // A negative maximum would clamp fields below zero.
    m_nMaxTime = std::max(std::min(value, fnTopValue(m_dRate)), 0);
}

int CTimeCodeCtrl::fnEffectiveMax() const {
    // The maximum is kept across rate changes; the fields cannot show more than the top.
    return std::min(m_nMaxTime, fnTopValue(m_dRate));
}

// --- editing --------------------------------------------------------------

BOOL CTimeCodeCtrl::fnClampField(BOOL firstDigit) {
    // Fits the edited field into its range and the whole value to the limits. TRUE means the entry
    // did not stand as made: fnSpinField then rolls the value over, and fnKeyDown stays in the
    // field. FALSE lets a first digit wait for its second.
    int& field = m_nFields[m_nCurrentField];
    const int fieldMax = fnFieldMax(m_nCurrentField, m_dRate);
    const int typed = field;
    field = std::min(std::max(field, 0), fieldMax);
    const BOOL changed = field != typed;
    const int maxValue = fnEffectiveMax();
    int part[kFieldCount];
    BOOL result;
    if (fnCompose() > maxValue) {
        // The field takes the maximum's part, and one less if the finer fields still carry the
        // value over it. With a maximum of 250 at 25 frames a second, 00:00:12:05 first gets 10
        // seconds, which is 255, and then 9, which is 230.
        fnPart(maxValue, m_dRate, part);
        field = part[m_nCurrentField];
        if (fnCompose() > maxValue) --field;
        result = TRUE;
    } else if (fnCompose() < m_nMinTime) {
        result = TRUE;
        fnPart(m_nMinTime, m_dRate, part);
        // A first digit that falls below the minimum may be the tens digit of a valid entry. With
        // a minimum of 00:00:25:00 and the other fields 0, a 2 is kept pending because 2 >= 25 /
        // 10, and a following 7 makes 27. A 1 is refused, since 10 to 19 are too small.
        if (!changed && firstDigit && field >= 0 && field <= 9) {
            m_nPendingDigit = field;
            if (field >= part[m_nCurrentField] / 10) result = FALSE;
        }
        field = part[m_nCurrentField];
        // With finer fields smaller than the minimum's, the same part is still too low, so the
        // field goes one higher.
        if (fnCompose() < m_nMinTime) ++field;
    } else {
        result = changed;
    }
    // Limits set below the value or parts of a limit counted without drop
    // frames can push the field out of its range; it must stay showable.
    field = std::min(std::max(field, 0), fieldMax);
    return result;
}

void CTimeCodeCtrl::fnSpinField(BOOL up) {
    const int maxValue = fnEffectiveMax();
    // Frames step the counted value and not the field, so the carry into seconds and the labels
    // skipped by drop-frame counting come out of fnSplit.
    if (m_nCurrentField == kFrames) {
        int value = fnCompose();
        value = up ? std::min(value + 1, maxValue) : std::max(value - 1, m_nMinTime);
        fnSetTime(value, m_dRate, TRUE);
        return;
    }
    if (fnHasFocus()) m_bSpunWhileFocused = TRUE;
    m_nFields[m_nCurrentField] += up ? 1 : -1;
    // The plain step fitted. Repainting the field is left to the caller.
    if (!fnClampField(FALSE)) return;
    // The field ran past its range or a limit: roll the whole value by one
    // unit of the finest field that still fits.
    const int value = fnCompose();
    // At the limit there is nothing left to roll. Otherwise at least one frame fits, which is why
    // the loop below may end at frames without a test.
    if (up ? value >= maxValue : value <= m_nMinTime) return;
    // At 25 frames a second, 00:00:59:00 stepped up in seconds was clamped back to 59; 1475 + 25 =
    // 1500 gives 00:01:00:00. With a maximum of 260, 00:00:10:05 has no room for another 25, so
    // the loop goes on to frames and the value becomes 256.
    int i = m_nCurrentField;
    for (; i < kFrames; ++i) {
        int u = fnFieldUnit(i, m_dRate);
        if (up ? value + u <= maxValue : value - u >= m_nMinTime) break;
    }
    const int u = fnFieldUnit(i, m_dRate);
    for (int k = 0; k < kFieldCount; ++k)
        fnInvalidateField(k);
    fnSetTime(up ? value + u : value - u, m_dRate, FALSE);
    // The selection follows the unit used, so a spin held near a limit goes on in finer steps
    // instead of stopping short of it.
    m_nCurrentField = i;
}

// One step of a held spin: the step, its field repainted, and no label that
// drop-frame counting skips.
void CTimeCodeCtrl::fnSpinStep() {
    fnSpinField(m_bSpinUp);
    fnInvalidateField(m_nCurrentField);
    fnFixDropFrame();
}

void CTimeCodeCtrl::fnFixDropFrame() {
    if (!fnIsDropFrame(m_dRate)) return;
    // Labels 00 and 01 do not exist in the first second of a minute not divisible by ten:
    // 00:01:00:00 becomes 00:01:00:02, while 00:10:00:00 stays.
    if (m_nFields[kSeconds] == 0 && m_nFields[kFrames] < 2 && m_nFields[kMinutes] % 10 != 0) {
        m_nFields[kFrames] = 2;
        fnInvalidateField(kFrames);
    }
}

void CTimeCodeCtrl::fnCommitDigit() {
    // The field took its value when the digit was typed, so committing ends the entry and tells
    // the parent. This must run before the selection moves, because it works on the current field.
    if (!m_bNoDigitPending) {
        // They differ when fnClampField raised the field to the minimum and kept the typed digit
        // aside.
        if (m_nPendingDigit != m_nFields[m_nCurrentField]) fnInvalidateField(m_nCurrentField);
        fnNotify(EN_CHANGE);
    }
    m_bNoDigitPending = TRUE;
}

void CTimeCodeCtrl::fnSelectField(int field) {
    fnStopRepeat();
    fnInvalidateField(m_nCurrentField);
    m_nCurrentField = field;
    fnInvalidateField(m_nCurrentField);
}

void CTimeCodeCtrl::fnStopRepeat() {
    // From 9 on OnTimer may have changed to the fast interval. The same timer blinks the current
    // field, so it is slowed down again and not stopped.
    if (m_nRepeatCounter >= 9 && m_hWnd) SetTimer(kTimerId, kSlowRepeatMs);
    m_nRepeatCounter = 0;
}

// --- helpers --------------------------------------------------------------

BOOL CTimeCodeCtrl::fnHasFocus() const {
    return m_hWnd && ::GetFocus() == m_hWnd;
}

BOOL CTimeCodeCtrl::fnHasCapture() const {
    return m_hWnd && ::GetCapture() == m_hWnd;
}

RECT CTimeCodeCtrl::fnCellOnScreen(int cell) {
    // Without a renderer, as after OnDestroy or a failed allocation, a temporary one supplies the
    // geometry, so callers need no check.
    TimeCodeCell c = m_pRenderer ? m_pRenderer->fnGetCellRect(cell) : CTimeCodeDigits().fnGetCellRect(cell);
    return {c.x + m_nOriginX, c.y + m_nOriginY, c.x + m_nOriginX + c.cx, c.y + m_nOriginY + c.cy};
}

void CTimeCodeCtrl::fnInvalidateCell(int cell) {
    if (!m_hWnd) return;
    RECT rc = fnCellOnScreen(cell);
    ::InvalidateRect(m_hWnd, &rc, TRUE);
}

void CTimeCodeCtrl::fnInvalidateField(int field) {
    // A field owns two neighbouring cells, tens first and then units; seconds are cells 4 and 5.
    fnInvalidateCell(2 * field);
    fnInvalidateCell(2 * field + 1);
}

void CTimeCodeCtrl::fnInvalidateArrows() {
    fnInvalidateCell(CTimeCodeDigits::kCellUp);
    fnInvalidateCell(CTimeCodeDigits::kCellDown);
}

void CTimeCodeCtrl::fnNotify(WORD code) {
    // The code is sent, not posted: the parent handles it before this returns and may read the
    // time from its handler, so the fields must hold the new value before the call.
    HWND parent = ::GetParent(m_hWnd);
    if (parent)
        ::SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code),
                       reinterpret_cast<LPARAM>(m_hWnd));
}

void CTimeCodeCtrl::fnInstallHook() {
    std::lock_guard<std::mutex> g(s_hooksLock);
    ThreadHook& slot = s_hooks[::GetCurrentThreadId()];
    slot.hook.reset(::SetWindowsHookExA(WH_MOUSE, &fnMouseHookProc, nullptr, ::GetCurrentThreadId()));
    slot.owner = m_hWnd;
    // Without a hook a click elsewhere does not end editing; the rest works.
    if (!slot.hook) s_hooks.erase(::GetCurrentThreadId());
}

void CTimeCodeCtrl::fnRemoveHook() {
    std::lock_guard<std::mutex> g(s_hooksLock);
    auto it = s_hooks.find(::GetCurrentThreadId());
    // Another window's entry is left alone, so a control that cleans up late does not take the
    // hook from the one that has the focus now.
    if (it != s_hooks.end() && it->second.owner == m_hWnd) {
        s_hooks.erase(it);
    }
}

int CTimeCodeCtrl::fnArrowAt(CPoint point) {
    for (int cell : {CTimeCodeDigits::kCellUp, CTimeCodeDigits::kCellDown}) {
        RECT rc = fnCellOnScreen(cell);
        if (::PtInRect(&rc, point)) return cell;
    }
    return -1;
}

int CTimeCodeCtrl::fnFieldAt(int x) {
    // The border between two fields lies midway between the left edges of one field's units cell
    // and the next field's tens cell. Left of the first border is hours and right of the last is
    // frames, so a click beside the digits selects a field too.
    auto left = [this](int cell) { return fnCellOnScreen(cell).left; };
    if (x < (left(2) + left(1)) / 2) return kHours;
    if (x < (left(4) + left(3)) / 2) return kMinutes;
    if (x < (left(6) + left(5)) / 2) return kSeconds;
    return kFrames;
}

LRESULT CALLBACK CTimeCodeCtrl::fnMouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
    // Fetched first, because moving the focus below can remove the entry while the handle is still
    // to be passed on.
    HHOOK hook = fnThreadHook();
    // This message stands for left presses in a client area. Title bars and the other buttons send
    // different messages and leave the focus where it is.
    if (code == HC_ACTION && wParam == WM_LBUTTONDOWN) {
        const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        HWND focus = ::GetFocus();
        if (focus && info && info->hwnd != focus) {
            // A click anywhere else ends editing, also on windows that never take the focus.
            HWND parent = ::GetParent(focus);
            if (parent) ::SetFocus(parent);
        }
    }
    return ::CallNextHookEx(hook, code, wParam, lParam);
}

// --- keyboard -------------------------------------------------------------

BOOL CTimeCodeCtrl::fnKeyDown(UINT key, UINT flags) {
    // Flag 0x4000 marks the auto-repeat of a held key. Repeats are refused because OnTimer paces a
    // held arrow and a held digit must count once. While the mouse is captured by an arrow, keys
    // are refused as well.
    if (!m_bEditable || fnHasCapture() || (flags & 0x4000)) return FALSE;
    if (key == VK_UP || key == VK_DOWN) {
        m_bSpunWhileFocused = FALSE;
        fnStopRepeat();
        fnCommitDigit();
        m_bSpinUp = key == VK_UP;
        // Starts the count in OnTimer: the first step is made here at once, and the timer makes
        // the following ones for as long as the key is held.
        m_nRepeatCounter = 1;
        fnSpinField(m_bSpinUp);
        // Comes after the spin, which may have moved the selection to a finer field.
        fnInvalidateField(m_nCurrentField);
        fnFixDropFrame();
        fnNotify(EN_CHANGE);
        return TRUE;
    }
    int digit = -1;
    if (key >= '0' && key <= '9') digit = static_cast<int>(key - '0');
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) digit = static_cast<int>(key - VK_NUMPAD0);
    if (digit >= 0) {
        m_bSpunWhileFocused = FALSE;
        fnStopRepeat();
        int& field = m_nFields[m_nCurrentField];
        if (m_bNoDigitPending) {
            // The value takes the lone digit at once; the second one completes it.
            field = digit;
            m_nPendingDigit = 0;
            if (!fnClampField(TRUE)) {
                // A digit that fnClampField has set aside is kept; otherwise the field itself is
                // the digit. With a minimum of 25 seconds, typing 2 leaves the field at 25 and the
                // pending digit at 2.
                if (m_nPendingDigit == 0 && digit != 0) m_nPendingDigit = field;
                // The parent is not told yet. EN_CHANGE follows with the second digit, with
                // fnCommitDigit or when the focus leaves.
                m_bNoDigitPending = FALSE;
            }
            fnInvalidateField(m_nCurrentField);
            return TRUE;
        }
        // Typing 1 and then 2 in hours gives 12 and moves on to minutes; after frames the
        // selection wraps to hours. A corrected entry keeps the selection: 2 and then 9 in frames
        // at 25 a second becomes 24, and frames stays current.
        field = m_nPendingDigit * 10 + digit;
        if (fnClampField(FALSE))
            fnInvalidateField(m_nCurrentField);
        else
            fnSelectField((m_nCurrentField + 1) % kFieldCount);
        m_bNoDigitPending = TRUE;
        // Done after the second digit and not after the first, because a lone 0 or 1 in frames may
        // still become 05 or 12.
        fnFixDropFrame();
        fnNotify(EN_CHANGE);
        return TRUE;
    }
    int next;
    switch (key) {
    case VK_LEFT:
        next = (m_nCurrentField + kFieldCount - 1) % kFieldCount;
        break;
    case VK_RIGHT:
        next = (m_nCurrentField + 1) % kFieldCount;
        break;
    case VK_HOME:
        next = kHours;
        break;
    case VK_END:
        next = kFrames;
        break;
    default:
        return FALSE;
    }
    if (next != m_nCurrentField) {
        // Both calls come before the selection moves: the label is made a valid one before
        // EN_CHANGE can go out, and the commit concerns the field being left.
        fnFixDropFrame();
        fnCommitDigit();
        fnSelectField(next);
    }
    return TRUE;
}

void CTimeCodeCtrl::OnKeyDown(UINT nChar, UINT, UINT nFlags) {
    m_bKeyHandled = FALSE;
    // Remembered for the WM_CHAR that the same key press produces, so that OnChar does not enter
    // the digit a second time.
    m_bKeyHandled = fnKeyDown(nChar, nFlags);
    if (!m_bKeyHandled) Default();
}

void CTimeCodeCtrl::OnChar(UINT nChar, UINT, UINT nFlags) {
    // Digits that arrive only as characters. Other characters share their
    // codes with navigation and keypad keys ('#' is VK_END, '`' VK_NUMPAD0)
    // and must not act as those.
    if (!m_bKeyHandled) {
        int c = std::toupper(static_cast<unsigned char>(nChar));
        if (c >= '0' && c <= '9') fnKeyDown(static_cast<UINT>(c), nFlags);
    }
    Default();
}

void CTimeCodeCtrl::OnKeyUp(UINT nChar, UINT, UINT) {
    if (m_bEditable && !fnHasCapture()) {
        if (nChar == VK_RETURN) {
            HWND parent = ::GetParent(m_hWnd);
            // A structure on the stack is enough because the message is sent and not posted.
            // Giving the focus to the parent afterwards ends editing through OnKillFocus.
            NMHDR nm = {m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), static_cast<UINT>(NM_RETURN)};
            if (parent) {
                ::SendMessageA(parent, WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()),
                               reinterpret_cast<LPARAM>(&nm));
                ::SetFocus(parent);
            }
            return;
        }
        if (nChar == VK_UP || nChar == VK_DOWN) {
            // The spin ends with the arrow key that matches its direction. If Down was pressed
            // while Up was still held, releasing Up must not stop it.
            if ((nChar == VK_UP) == (m_bSpinUp != FALSE)) {
                fnStopRepeat();
                fnNotify(EN_CHANGE);
            }
            return;
        }
    }
    Default();
}

UINT CTimeCodeCtrl::OnGetDlgCode() {
    // Keeps the dialog from using the arrow keys to move between controls. Tab is not claimed, so
    // it still does that.
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

// --- mouse ----------------------------------------------------------------

void CTimeCodeCtrl::OnLButtonDown(UINT, CPoint point) {
    if (!m_bEditable) {
        Default();
        return;
    }
    // fnPaintInto prefers the hot picture to the pressed one, so the flag is cleared for the press
    // to show.
    m_bArrowHot = FALSE;
    int arrow = fnArrowAt(point);
    if (arrow >= 0) {
        m_bSpinUp = arrow == CTimeCodeDigits::kCellUp;
        if (fnHasFocus()) {
            fnStopRepeat();
            fnCommitDigit();
            // Arms the repeat in OnTimer. The other branch does not, so a press that just brings
            // the focus does not start a spin.
            m_nRepeatCounter = 1;
            fnSpinStep();
        } else {
            // The first click only brings the control into focus.
            ::SetFocus(m_hWnd);
        }
        ::SetCapture(m_hWnd);
        fnInvalidateArrows();
        return;
    }
    ::SetFocus(m_hWnd);
    int field = fnFieldAt(point.x);
    if (field != m_nCurrentField) {
        fnCommitDigit();
        fnSelectField(field);
    }
}

void CTimeCodeCtrl::OnMouseMove(UINT, CPoint point) {
    if (!m_bEditable) {
        Default();
        return;
    }
    // The size is set by fnInitialize, so nothing is tracked before that. Windows ends a tracking
    // request once it has reported the mouse leaving, so it is renewed with each move.
    if (m_trackRequest.cbSize) {
        m_trackRequest.hwndTrack = m_hWnd;
        ::TrackMouseEvent(&m_trackRequest);
    }
    int arrow = fnArrowAt(point);
    m_bArrowHot = arrow >= 0;
    // Sliding onto the other arrow while one is held reverses the repeat.
    if (arrow >= 0) m_bSpinUp = arrow == CTimeCodeDigits::kCellUp;
    fnInvalidateArrows();
}

void CTimeCodeCtrl::OnMouseLeave() {
    m_bArrowHot = FALSE;
    fnInvalidateArrows();
}

void CTimeCodeCtrl::OnLButtonUp(UINT, CPoint) {
    // The capture is taken for a press on an arrow, so a release without it belongs to a click on
    // the digits.
    if (!m_bEditable || !fnHasCapture()) {
        Default();
        return;
    }
    ::ReleaseCapture();
    fnStopRepeat();
    fnInvalidateArrows();
    // Steps made by the timer send no EN_CHANGE of their own; the parent learns the final value
    // here.
    fnNotify(EN_CHANGE);
}

void CTimeCodeCtrl::OnCancelMode() {
    if (m_bEditable) {
        // When a dialog or menu takes over while an arrow is held, the button release may not
        // arrive here, so the spin is ended now.
        if (fnHasCapture()) ::ReleaseCapture();
        m_bArrowHot = FALSE;
        fnStopRepeat();
        fnInvalidateArrows();
        fnNotify(EN_CHANGE);
    }
    Default();
}

// --- timer and focus --------------------------------------------------------

void CTimeCodeCtrl::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kTimerId) {
        Default();
        return;
    }
    // At count 0 the timer just blinks the current field. After a press has set it to 1, the ticks
    // at 4 and 8 make a step, the tick at 9 makes one and changes to the fast interval, and from
    // 10 on each tick steps.
    if (m_nRepeatCounter == 0) {
        m_bCaretVisible = !m_bCaretVisible;
    } else if (m_nRepeatCounter <= 8) {
        if (m_nRepeatCounter == 4 || m_nRepeatCounter == 8) fnSpinStep();
        ++m_nRepeatCounter;
        m_bCaretVisible = !m_bCaretVisible;
    } else {
        fnSpinStep();
        if (m_nRepeatCounter == 9) {
            SetTimer(kTimerId, kFastRepeatMs);
            m_nRepeatCounter = 10;
        }
        // Kept visible during the fast repeat, where blinking would hide the running digits.
        m_bCaretVisible = TRUE;
    }
    fnInvalidateField(m_nCurrentField);
}

void CTimeCodeCtrl::OnSetFocus(CWnd*) {
    if (m_bEditable) {
        // Only the focused control of this thread holds the thread's hook.
        fnInstallHook();
        fnNotify(EN_SETFOCUS);
        // One timer serves both blinking and repeating. It runs while the control has the focus,
        // so neither happens without it.
        SetTimer(kTimerId, kSlowRepeatMs);
        // The hours field shows its tens digit while it is the focused current field.
        fnInvalidateField(m_nCurrentField);
    }
    Default();
}

void CTimeCodeCtrl::OnKillFocus(CWnd*) {
    if (m_bEditable) {
        fnRemoveHook();
        KillTimer(kTimerId);
        m_bCaretVisible = TRUE;
        // The lone digit has already gone into the field, so ending the entry here loses nothing.
        m_bNoDigitPending = TRUE;
        // Reset directly: fnStopRepeat could set the timer that was killed just above.
        m_nRepeatCounter = 0;
        // Comes before the notifications, so that the parent reads a label that exists.
        fnFixDropFrame();
        Invalidate(TRUE);
        // Reports an entry that ended with a single digit. A value that was set or spun while the
        // control had the focus is left out.
        if (!m_bSpunWhileFocused) fnNotify(EN_CHANGE);
        m_bSpunWhileFocused = FALSE;
        fnNotify(EN_KILLFOCUS);
    }
    Default();
}

void CTimeCodeCtrl::OnDestroy() {
    // A hook left behind would call into this module after it is gone.
    fnRemoveHook();
    KillTimer(kTimerId);
    if (fnHasCapture()) ::ReleaseCapture();
    delete m_pRenderer;
    m_pRenderer = nullptr;
    // Allows fnInitialize to serve a new window with the same object. Until then painting and
    // sizing skip the missing renderer.
    m_bInitialized = FALSE;
    Default();
}

void CTimeCodeCtrl::OnEnable(BOOL bEnable) {
    m_bDisplayEnabled = bEnable ? TRUE : FALSE;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CTimeCodeCtrl::OnWindowPosChanging(WINDOWPOS* lpwndpos) {
    // Runs first, so that the background's size has the last word: once initialised, the window
    // keeps it whatever size a caller asks for.
    Default();
    if (m_bInitialized && m_pRenderer && lpwndpos) {
        RECT size = m_pRenderer->fnGetBackgroundRect();
        lpwndpos->cx = size.right;
        lpwndpos->cy = size.bottom;
    }
}

LRESULT CTimeCodeCtrl::OnHelpHitTest(WPARAM, LPARAM) {
    return static_cast<LRESULT>(GetDlgCtrlID()) + 0x50000;
}

// --- painting ---------------------------------------------------------------

BOOL CTimeCodeCtrl::OnEraseBkgnd(CDC* pDC) {
    if (!pDC) return FALSE;
    HDC dc = pDC->m_hDC;
    // Tested in this order because fnBeginTag needs a renderer, and fnEndTag is called just where
    // fnBeginTag succeeded.
    if (!m_bInitialized || !m_pRenderer || !m_pRenderer->fnBeginTag(dc)) {
        // Without its skin (not initialised yet, or no frame image) the control
        // still covers its rectangle: with what lies behind it.
        ufnPaintParentBackground(::GetParent(m_hWnd), m_hWnd, dc);
        return TRUE;
    }
    RECT src = m_pRenderer->fnGetBackgroundSrcRect();
    ::BitBlt(dc, 0, 0, src.right - src.left, src.bottom - src.top, m_pRenderer->fnGetTagDC(), src.left,
             src.top, SRCCOPY);
    m_pRenderer->fnEndTag();
    return TRUE;
}

void CTimeCodeCtrl::OnPaint() {
    afx::unique_hdc_paint paint(m_hWnd);
    if (!m_bInitialized || !m_pRenderer || !paint.get()) return;
    RECT client;
    GetClientRect(&client);
    // Off screen, then one copy: the blinking field never flickers.
    afx::unique_hdc memory(::CreateCompatibleDC(paint.get()));
    afx::unique_hbitmap bitmap(::CreateCompatibleBitmap(paint.get(), client.right, client.bottom));
    if (!memory || !bitmap) return;
    // Declared after the DC and the bitmap and therefore destroyed before them, so the bitmap is
    // no longer selected when it is deleted.
    afx::select_object_guard select(memory.get(), bitmap.get());
    // A blank bitmap copied out would be a black block: the erase has drawn the ground.
    if (!fnPaintInto(memory.get())) return;
    ::BitBlt(paint.get(), 0, 0, client.right, client.bottom, memory.get(), 0, 0, SRCCOPY);
}

BOOL CTimeCodeCtrl::fnPaintInto(HDC dc) {
    CTimeCodeDigits& r = *m_pRenderer;
    // The target is the cell shifted by the origin, the same sum as in fnCellOnScreen, so painted
    // and invalidated rectangles agree. The glyph gives the source position and the cell the size.
    auto blit = [&](HDC source, int glyph, int cell) {
        TimeCodeCell c = r.fnGetCellRect(cell);
        TimeCodeCell g = r.fnGetGlyphRect(glyph, cell);
        ::BitBlt(dc, c.x + m_nOriginX, c.y + m_nOriginY, c.cx, c.cy, source, g.x, g.y, SRCCOPY);
    };
    if (!r.fnBeginTag(dc)) return FALSE;
    HDC tag = r.fnGetTagDC();
    RECT src = r.fnGetBackgroundSrcRect();
    ::BitBlt(dc, 0, 0, src.right - src.left, src.bottom - src.top, tag, src.left, src.top, SRCCOPY);

    const int upCell = CTimeCodeDigits::kCellUp, downCell = CTimeCodeDigits::kCellDown;
    // Drop-frame labels are told apart by the separator before the frames.
    if (fnIsDropFrame(m_dRate) && r.fnBeginDigits(dc)) {
        const TimeCodeCell c = r.fnGetFramesSeparatorCell();
        const TimeCodeCell g = CTimeCodeDigits::fnGetDropFrameGlyph();
        ::BitBlt(dc, c.x + m_nOriginX, c.y + m_nOriginY, std::min(c.cx, g.cx), c.cy, r.fnGetDigitsDC(), g.x, g.y,
                 SRCCOPY);
        r.fnEndDigits();
    }
    // A disabled control shows its background and the disabled arrows but no digits.
    if (!m_bDisplayEnabled) {
        blit(tag, CTimeCodeDigits::kGlyphUpDisabled, upCell);
        blit(tag, CTimeCodeDigits::kGlyphDownDisabled, downCell);
        r.fnEndTag();
        return TRUE;
    }
    if (r.fnBeginDigits(dc)) {
        HDC digits = r.fnGetDigitsDC();
        const BOOL focused = fnHasFocus();
        for (int i = 0; i < kFieldCount; ++i) {
            const bool current = i == m_nCurrentField;
            // Leaves the bare background in place of the field, which is the dark half of the
            // blinking.
            if (current && !m_bCaretVisible) continue;
            // A pending digit stands alone in the units cell. It is drawn instead of the field,
            // which may already hold the minimum.
            const bool pending = current && !m_bNoDigitPending;
            const int value = std::min(std::max(pending ? m_nPendingDigit : m_nFields[i], 0), 99);
            blit(digits, value % 10, 2 * i + 1);
            // Hours below 10 appear without a leading zero, 5 and not 05, except while hours is
            // the current field of the focused control.
            const bool loneHour = i == kHours && value / 10 == 0 && !(current && focused);
            if (!loneHour && !pending) blit(digits, value / 10, 2 * i);
        }
        r.fnEndDigits();
    }
    // Both arrows look disabled in a control that cannot be edited. Otherwise the hot picture wins
    // over the pressed one, and it goes to the arrow that m_bSpinUp names while the other stays
    // normal.
    int up = CTimeCodeDigits::kGlyphUp, down = CTimeCodeDigits::kGlyphDown;
    if (!m_bEditable) {
        up = CTimeCodeDigits::kGlyphUpDisabled;
        down = CTimeCodeDigits::kGlyphDownDisabled;
    } else if (m_bArrowHot) {
        (m_bSpinUp ? up : down) = m_bSpinUp ? CTimeCodeDigits::kGlyphUpHot : CTimeCodeDigits::kGlyphDownHot;
    } else if (fnHasCapture() || !IsWindowEnabled()) {
        (m_bSpinUp ? up : down) =
            m_bSpinUp ? CTimeCodeDigits::kGlyphUpPressed : CTimeCodeDigits::kGlyphDownPressed;
    }
    blit(tag, up, upCell);
    blit(tag, down, downCell);
    r.fnEndTag();
    return TRUE;
}

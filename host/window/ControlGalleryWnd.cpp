/*
 * Builds a small popup of live controls over an owner window and shows the latest report from them
 * as one line of text. Button clicks and time code edits arrive in OnCommand, slider moves in the
 * two notice handlers, and all of them end in fnShowEvent. The preview slider and the time code
 * drive each other, in hundredths of a second over the same range. fnOpen must have made the
 * children before a report can be displayed.
 */
#include "ControlGalleryWnd.h"
#include "HostWindowClass.h"
#include <cstdio>

namespace {
const char kTransport[] = "DAZ\\MELVOX\\CutCFBt.png";
const char kTransportMask[] = "DAZ\\MELVOX\\CutCFBt-M.png";
const char kFades[] = "DAZ\\MELVOX\\FadOutBT.png";
const char kFadesMask[] = "DAZ\\MELVOX\\FadOutBT-M.png";
constexpr int kTrimRange = 6000, kPreviewRange = 3000; // hundredths: 60 s and 30 s

// Positions are whole hundredths, so 2400 reads "24.00 s".
std::string fnSeconds(LPARAM hundredths) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", double(hundredths) / 100.0);
    return text;
}

// The part comes from the high word of a slider notice; a value other than the three listed counts
// as the track.
const char* fnPart(WORD part) {
    switch (part) {
    case 9: return "thumb";
    case 10: return "mark-in";
    case 11: return "mark-out";
    default: return "track";
    }
}

// The event comes from the low word of the same notice.
const char* fnEvent(WORD event) {
    switch (event) {
    case 13: return "pressed";
    case 14: return "released";
    case 15: return "dragged";
    default: return "jumped";
    }
}
} // namespace

BEGIN_MESSAGE_MAP(CControlGalleryWnd, CWnd)
ON_MESSAGE(CControlGalleryWnd::kTrimMessage, OnTrimNotice)
ON_MESSAGE(CControlGalleryWnd::kPreviewMessage, OnPreviewNotice)
ON_WM_CLOSE()
END_MESSAGE_MAP()

bool CControlGalleryWnd::fnOpen(CWnd* owner) {
    RECT frame = {0, 0, 540, 330};
    // Grows the rectangle by caption and borders, so that 540 by 330 is left for the controls,
    // whose positions below are client coordinates.
    AdjustWindowRectEx(&frame, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_TOOLWINDOW);
    // Stays zero if the owner's rectangle can't be read, which puts the window at 60, 60 on the
    // screen.
    RECT at = {};
    ::GetWindowRect(owner->GetSafeHwnd(), &at);
    if (!CreateEx(WS_EX_TOOLWINDOW, fnHostWindowClass(), "Controls", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                  at.left + 60, at.top + 60, frame.right - frame.left, frame.bottom - frame.top,
                  owner->GetSafeHwnd(), nullptr))
        return false;
    CWnd* self = this;
    fnAddChild(m_hWnd, "STATIC", "Image buttons: a text button, an icon button and a fade toggle", SS_LEFT, 16, 12, 500, 16);
    // Gathers the result of each skinned control. One failure doesn't stop the rest: the window is
    // still filled and shown, and the caller learns of it from the false returned at the end.
    bool made = true;
    RECT b1 = {16, 34, 126, 60}, b2 = {142, 31, 174, 63}, b3 = {190, 31, 222, 63};
    made &= m_btnPreview.Create("Preview", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, b1, self,
                                kPreviewButtonId) != FALSE;
    m_btnPreview.fnInitButton(FALSE);
    made &= m_btnPlay.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, b2, self, kPlayId) != FALSE;
    m_btnPlay.fnInitButton(FALSE);
    m_btnPlay.fnSetImage(kTransport, kTransportMask, 0, 0, 32, 32, FALSE, FALSE);
    made &= m_btnFade.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, b3, self, kFadeId) != FALSE;
    m_btnFade.fnInitButton(TRUE);
    m_btnFade.fnSetImage(kFades, kFadesMask, 32, 0, 32, 32, FALSE, FALSE);

    fnAddChild(m_hWnd, "STATIC", "Trim slider: drag the thumb or the in and out handles (60 s)", SS_LEFT, 16, 78, 500, 16);
    RECT trim = {16, 98, 524, 128};
    made &= m_trim.fnCreate(self, kTrimId, trim, kTrimMessage) != FALSE;
    m_trim.fnSetRange(kTrimRange, FALSE);
    // In hundredths: the marks stand at 15 s and 45 s of the 60 s range and the thumb between them
    // at 24 s.
    m_trim.fnSetMark(1500, 4500);
    m_trim.fnSetPos(2400);

    fnAddChild(m_hWnd, "STATIC", "Preview slider and the time code that follows it (30 s; type into it to move)", SS_LEFT, 16, 142, 500, 16);
    RECT preview = {16, 162, 524, 192};
    made &= m_preview.fnCreate(self, kPreviewId, preview, kPreviewMessage) != FALSE;
    m_preview.fnSetRange(kPreviewRange, FALSE);
    m_preview.fnSetMark(500, 2500);
    // The same 1250 is given to the time code below, so both start at 12.50 s.
    m_preview.fnSetPos(1250);
    RECT tc = {16, 204, 121, 225};
    made &= m_timeCode.Create(TIMECODE_CLASS_NAME, "0;0", WS_CHILD | WS_VISIBLE | WS_TABSTOP, tc, self, kTimeCodeId) !=
            FALSE;
    m_timeCode.fnInitialize(TRUE, TRUE, FALSE);
    // Shares the slider's range, so that a typed time has a place on the slider.
    m_timeCode.fnSetMaxTime(kPreviewRange);
    m_timeCode.fnSetTime(1250, 100.0, TRUE);

    fnAddChild(m_hWnd, "STATIC", "Last report to the parent:", SS_LEFT, 16, 244, 500, 16);
    fnAddChild(m_hWnd, "STATIC", "", SS_LEFT | SS_SUNKEN | SS_CENTERIMAGE, 16, 264, 508, 22, kEventsId);
    // Carries IDCANCEL, the id that OnCommand answers by destroying the window.
    fnAddChild(m_hWnd, "BUTTON", "Close", WS_TABSTOP | BS_DEFPUSHBUTTON, 444, 296, 80, 24, IDCANCEL);
    // Comes after the line with kEventsId is made, because the text is set by looking that child
    // up by its id.
    fnShowEvent("nothing yet");
    ShowWindow(SW_SHOW);
    return made;
}

void CControlGalleryWnd::fnShowEvent(const std::string& text) {
    m_lastEvent = text;
    SetDlgItemText(kEventsId, (" " + text).c_str());
}

BOOL CControlGalleryWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    // Tested before the clicks, as the time code reports edits with EN_CHANGE. A typed 12.50 s is
    // 1250 and goes to the slider unchanged.
    if (id == kTimeCodeId && HIWORD(wParam) == EN_CHANGE) {
        m_preview.fnSetPos(UINT(m_timeCode.fnGetTime()));
        fnShowEvent("time code changed: the preview slider moves to " + fnSeconds(m_timeCode.fnGetTime()));
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED) {
        if (id == IDCANCEL) {
            DestroyWindow();
        } else if (id == kFadeId) {
            fnShowEvent(std::string("fade toggle switched ") + (m_btnFade.GetCheck() == BST_CHECKED ? "on" : "off"));
        } else if (id == kPlayId || id == kPreviewButtonId) {
            fnShowEvent(id == kPlayId ? "icon button pressed" : "text button pressed");
        }
        // Clicks end here even when no branch knows the id; other notifications go on to the base
        // class.
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

LRESULT CControlGalleryWnd::OnTrimNotice(WPARAM wParam, LPARAM lParam) {
    // With 10 in the high word, 14 in the low word and 1500 in lParam the line reads "trim slider:
    // mark-in released at 15.00 s".
    fnShowEvent(std::string("trim slider: ") + fnPart(HIWORD(wParam)) + " " + fnEvent(LOWORD(wParam)) + " at " +
                fnSeconds(lParam));
    return 0;
}

LRESULT CControlGalleryWnd::OnPreviewNotice(WPARAM wParam, LPARAM lParam) {
    // Only the thumb moves the time code. For a mark or the track the notice is just reported, and
    // the time code keeps its value.
    if (HIWORD(wParam) == 9) m_timeCode.fnSetTime(int(lParam), 100.0, TRUE);
    // Written last, so this report replaces one that setting the time code may cause during that
    // call.
    fnShowEvent(std::string("preview slider: ") + fnPart(HIWORD(wParam)) + " " + fnEvent(LOWORD(wParam)) + " at " +
                fnSeconds(lParam));
    return 0;
}

void CControlGalleryWnd::OnClose() {
    DestroyWindow();
}

/// @file
/// An editable, skinned SMPTE time code (hours:minutes:seconds:frames) with
/// spin arrows, drop-frame counting at 29.97 and limits. Towards its parent it
/// behaves like an edit control (EN_SETFOCUS, EN_KILLFOCUS, EN_CHANGE) and
/// reports Enter with NM_RETURN. Dialogs create it by the window class
/// "TimeCodeControl" and bind it with SubclassDlgItem.
#pragma once

/// @addtogroup controls
/// @{
#include "afxwin.h"
#include "MelvoxExport.h"

class CTimeCodeDigits;

#define TIMECODE_CLASS_NAME "TimeCodeControl"

/// Registers "TimeCodeControl" for every module of the process; once, at start-up.
MELVOX_API BOOL fnRegisterTimeCodeControl();

class MELVOX_API CTimeCodeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTimeCodeCtrl)
    DECLARE_MESSAGE_MAP()
public:
    enum { kHours, kMinutes, kSeconds, kFrames, kFieldCount };
    enum { kTimerId = 10, kSlowRepeatMs = 250, kFastRepeatMs = 100 };

    CTimeCodeCtrl();
    ~CTimeCodeCtrl() override;

    /// Loads the skin and sizes the window to it; 1 at once when done before.
    BOOL fnInitialize(BOOL primaryBackground, BOOL editable, BOOL small);
    /// A rate of 0 or less keeps the current rate. Out-of-range values are
    /// clamped into 0 .. 99:59:59:last frame; the limits widen to include the value.
    void fnSetTime(int value, double rate, BOOL redraw);
    int fnGetTime() const;
    void fnSetMinTime(int value);
    void fnSetMaxTime(int value);

    int fnGetMinTime() const { return m_nMinTime; }
    int fnGetMaxTime() const { return m_nMaxTime; }
    double fnGetRate() const { return m_dRate; }
    int fnGetField(int field) const { return m_nFields[field]; }
    int fnGetCurrentField() const { return m_nCurrentField; }
    BOOL fnIsInitialized() const { return m_bInitialized; }
    /// The focus-time mouse hook of the calling thread, null while none of its
    /// controls has the focus.
    static HHOOK fnGetMouseHook();

    /// Arithmetic at a rate: frames per second (the rate rounded up), whether
    /// it counts drop-frame, fields to frames and back.
    static int fnFramesPerSecond(double rate);
    static BOOL fnIsDropFrame(double rate);
    static BOOL fnIsUsableRate(double rate);
    static int fnCompose(const int fields[kFieldCount], double rate);
    static void fnSplit(int value, double rate, int fields[kFieldCount]);
    /// A value's fields without drop-frame counting (the limits' parts).
    static void fnPart(int value, double rate, int fields[kFieldCount]);
    static int fnFieldUnit(int field, double rate);
    static int fnFieldMax(int field, double rate);
    /// The highest value the four fields can show: 99:59:59 and the last frame.
    static int fnTopValue(double rate);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnCancelMode();
    afx_msg void OnDestroy();
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnMouseLeave();
    afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);

private:
    BOOL fnHasFocus() const;
    BOOL fnHasCapture() const;
    int fnCompose() const { return fnCompose(m_nFields, m_dRate); }
    int fnEffectiveMax() const;
    BOOL fnClampField(BOOL firstDigit);
    void fnSpinField(BOOL up);
    void fnSpinStep();
    void fnFixDropFrame();
    void fnCommitDigit();
    void fnSelectField(int field);
    void fnStopRepeat();
    void fnInvalidateField(int field);
    void fnInvalidateCell(int cell);
    void fnInvalidateArrows();
    void fnNotify(WORD code);
    void fnInstallHook();
    void fnRemoveHook();
    BOOL fnKeyDown(UINT key, UINT flags);
    int fnFieldAt(int x);
    int fnArrowAt(CPoint point);
    RECT fnCellOnScreen(int cell);
    /// FALSE when the frame image is missing and nothing was drawn.
    BOOL fnPaintInto(HDC dc);
    static LRESULT CALLBACK fnMouseHookProc(int code, WPARAM wParam, LPARAM lParam);

    CTimeCodeDigits* m_pRenderer;
    BOOL m_bInitialized = FALSE;
    int m_nOriginX = 3;
    int m_nOriginY = 4;
    BOOL m_bCaretVisible = TRUE;
    BOOL m_bNoDigitPending = TRUE;
    BOOL m_bSpinUp = FALSE;
    BOOL m_bEditable = TRUE;
    BOOL m_bSmall = FALSE;
    BOOL m_bPrimaryBackground = TRUE;
    int m_nCurrentField = 0;
    int m_nRepeatCounter = 0;
    int m_nFields[kFieldCount] = {0, 0, 0, 0};
    BOOL m_bDisplayValid = FALSE;
    BOOL m_bKeyHandled = FALSE;
    double m_dRate = 100.0;
    int m_nMinTime = 0;
    int m_nMaxTime = 27687210;
    int m_nPendingDigit = 0;
    BOOL m_bSpunWhileFocused = FALSE;
    BOOL m_bDisplayEnabled = TRUE;
    BOOL m_bArrowHot = FALSE;
    TRACKMOUSEEVENT m_trackRequest{};
};

/// @}

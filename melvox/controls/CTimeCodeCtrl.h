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

/// The window class dialogs name in their templates.
#define TIMECODE_CLASS_NAME "TimeCodeControl"

/// Registers "TimeCodeControl" for every module of the process; once, at start-up.
MELVOX_API BOOL fnRegisterTimeCodeControl();

/// An editable, skinned time code; see the file's description.
///
/// Values are frame counts at the control's rate: at the default rate of 100
/// a value counts hundredths of a second, as the clip dialog uses it; at
/// 29.97 frames are counted drop-frame. User-interface thread only; while it
/// has the focus the control installs a WH_MOUSE hook for its thread.
class MELVOX_API CTimeCodeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTimeCodeCtrl)
    DECLARE_MESSAGE_MAP()
public:
    /// The four fields, left to right.
    enum { kHours, kMinutes, kSeconds, kFrames, kFieldCount };
    /// The spin arrows' repeat timer and its periods in ms.
    enum { kTimerId = 10, kSlowRepeatMs = 250, kFastRepeatMs = 100 };

    /// Not bound yet; rate 100, limits 0 .. 27687210.
    CTimeCodeCtrl();
    /// Removes the mouse hook if it holds it and frees the skin.
    ~CTimeCodeCtrl() override;

    /// Loads the skin and sizes the window to it.
    /// @param primaryBackground the skin's first background (else the second)
    /// @param editable          non-zero: the fields take keys and the spin arrows show
    /// @param small             non-zero: the small variant
    /// @return TRUE when loaded, at once when done before; FALSE when the skin is missing
    BOOL fnInitialize(BOOL primaryBackground, BOOL editable, BOOL small);
    /// Shows a value.
    /// @param value  frames at the rate; out-of-range values are clamped into
    ///               0 .. 99:59:59:last frame, and the limits widen to include it
    /// @param rate   frames per second; 0 or less keeps the current rate
    /// @param redraw non-zero: repaint at once
    void fnSetTime(int value, double rate, BOOL redraw);
    /// @return the value the fields show, in frames at the rate
    int fnGetTime() const;
    /// Sets the lowest value editing may reach (below 0 counts as 0).
    void fnSetMinTime(int value);
    /// Sets the highest value editing may reach (limited to 0 .. fnTopValue()).
    void fnSetMaxTime(int value);

    /// @return the lowest value editing may reach
    int fnGetMinTime() const { return m_nMinTime; }
    /// @return the highest value editing may reach
    int fnGetMaxTime() const { return m_nMaxTime; }
    /// @return the rate in frames per second
    double fnGetRate() const { return m_dRate; }
    /// @return one field's number (kHours .. kFrames; no other index)
    int fnGetField(int field) const { return m_nFields[field]; }
    /// @return the field the keys edit
    int fnGetCurrentField() const { return m_nCurrentField; }
    /// @return TRUE once fnInitialize() succeeded
    BOOL fnIsInitialized() const { return m_bInitialized; }
    /// The focus-time mouse hook of the calling thread, null while none of its
    /// controls has the focus.
    static HHOOK fnGetMouseHook();

    /// @name Arithmetic at a rate
    /// @{

    /// Frames per second: the rate rounded up, 1 to 100.
    static int fnFramesPerSecond(double rate);
    /// TRUE for 29.97, the one rate counted drop-frame.
    static BOOL fnIsDropFrame(double rate);
    /// TRUE when the rate rounded up gives 1 to 100 frames a second.
    static BOOL fnIsUsableRate(double rate);
    /// The value of four fields (drop-frame at 29.97).
    static int fnCompose(const int fields[kFieldCount], double rate);
    /// The four fields of a value, clamped into 0 .. fnTopValue().
    static void fnSplit(int value, double rate, int fields[kFieldCount]);
    /// A value's fields without drop-frame counting (the limits' parts).
    static void fnPart(int value, double rate, int fields[kFieldCount]);
    /// Frames one step of a field counts (an hour, a minute, a second, a frame).
    static int fnFieldUnit(int field, double rate);
    /// A field's highest number: 99, 59, 59, frames per second - 1.
    static int fnFieldMax(int field, double rate);
    /// The highest value the four fields can show: 99:59:59 and the last frame.
    static int fnTopValue(double rate);
    /// @}

protected:
    /// @name Message handlers
    /// @{

    /// A handler of the control's window: painting, the mouse (field
    /// selection, spin arrows and their repeat timer, hover), keys and
    /// digits, focus (with the mouse hook and EN_SETFOCUS / EN_KILLFOCUS),
    /// enabling, size and destruction.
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
    /// @}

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

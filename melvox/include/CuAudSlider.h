/// @file
/// The voice test dialog's skinned volume slider: one thumb on a horizontal
/// track, drawn with the suite's drawing tool from the named bitmaps
/// "MELVOX_SLIDERBAR_L/T/R/N/F". Reports to its parent with one message:
/// SendMessage(parent, message, MAKEWPARAM(event, 9), value), event 13 press
/// on the thumb, 0 press on the track (the thumb jumped there), 15 drag step,
/// 14 release.
#pragma once

/// @addtogroup melvox
/// @{
#include "afxwin.h"
#include "MelvoxExport.h"

/// The voice test dialog's skinned volume slider; see the file's description
/// for its notification. User-interface thread only.
class MELVOX_API CuAudSlider : public CWnd {
    DECLARE_DYNAMIC(CuAudSlider)
    DECLARE_MESSAGE_MAP()
public:
    /// The notification's part (HIWORD of wParam) and events (LOWORD).
    enum { PART_THUMB = 9, EVENT_TRACK = 0, EVENT_PRESS = 13, EVENT_RELEASE = 14, EVENT_DRAG = 15 };

    /// No window yet: fnCreate() makes it.
    CuAudSlider();
    /// Destroys the window if it still exists.
    ~CuAudSlider() override;

    /// Creates the slider as a hidden child window.
    /// @param pParent    the parent; receives the notifications
    /// @param nID        the child id
    /// @param rect       where, in parent coordinates
    /// @param nNotifyMsg the notification message (the voice test dialog uses
    ///                   #MVX_WM_MICVOLSLIDER)
    /// @return 1 when it was created and the skin's sizes were read, else 0
    ///         (and no window is left)
    int fnCreate(CWnd* pParent, UINT nID, const RECT& rect, UINT nNotifyMsg);
    /// Sets the range: values run from 0 to @p nRange.
    /// @param nRange   the highest value; 0 leaves the slider without a range
    /// @param bKeepPos non-zero: keep the thumb's value (limited to the new
    ///                 range); 0: put it on 0
    /// @return 1 when the thumb was placed, else 0
    int fnSetRange(UINT nRange, int bKeepPos);
    /// Moves the thumb to a value (limited to the range); no notification.
    /// @param nPos the value
    /// @return 0 without a range; 1 when placed or already there
    int fnSetPos(UINT nPos);
    /// @return the thumb's value
    UINT fnGetPos() const { return m_nPos; }

    CWnd* m_pParentDlg;      ///< receives the notifications
    UINT m_nNotifyMsg;       ///< the notification message
    int m_nCtrlID;           ///< the child id
    SIZE m_sizeLeft;         ///< the track's left cap, in pixels
    SIZE m_sizeTrack;        ///< one tile of the track
    SIZE m_sizeRight;        ///< the track's right cap
    SIZE m_sizeThumb;        ///< the thumb
    int m_bSkinLoaded;       ///< the skin's sizes were read
    UINT m_nRange;           ///< the highest value; 0: no range
    UINT m_nPos;             ///< the thumb's value
    int m_bThumbPressed;     ///< a drag is under way
    RECT m_rcThumb;          ///< the thumb, in client coordinates
    double m_dThumbCentre;   ///< the thumb's centre, in pixels
    double m_dDragOffset;    ///< where the thumb was grabbed, from its centre
    int m_nDragOffset;       ///< the same, in whole pixels

protected:
    /// @name Message handlers
    /// @{

    /// A handler of the slider's window: painting, the mouse (press, drag,
    /// release), a lost capture (WM_CANCELMODE ends a drag with a release)
    /// and its destruction.
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnWindowPosChanging(WINDOWPOS* pPos);
    afx_msg void OnDestroy();
    /// @}

private:
    int fnPlaceThumb(UINT nValue, bool bForce);
    void fnDragTo(int x);
    void fnRelease();
    void fnNotify(UINT nEvent);
    void fnMoveThumb(const RECT& rcNew);
};

/// @}

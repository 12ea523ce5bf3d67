// The voice test dialog's skinned volume slider: one thumb on a horizontal
// track, drawn with the suite's drawing tool from the named bitmaps
// "MELVOX_SLIDERBAR_L/T/R/N/F". Reports to its parent with one message:
// SendMessage(parent, message, MAKEWPARAM(event, 9), value), event 13 press
// on the thumb, 0 press on the track (the thumb jumped there), 15 drag step,
// 14 release.
#pragma once
#include "afxwin.h"
#include "MelvoxExport.h"

class MELVOX_API CuAudSlider : public CWnd {
    DECLARE_DYNAMIC(CuAudSlider)
    DECLARE_MESSAGE_MAP()
public:
    enum { PART_THUMB = 9, EVENT_TRACK = 0, EVENT_PRESS = 13, EVENT_RELEASE = 14, EVENT_DRAG = 15 };

    CuAudSlider();
    ~CuAudSlider() override;

    // A hidden child window at `rect` (parent coordinates); 1 when it was
    // created and the skin's sizes were read, else 0 (and no window is left).
    int fnCreate(CWnd* pParent, UINT nID, const RECT& rect, UINT nNotifyMsg);
    // Values run from 0 to nRange. Keeps the thumb's value (limited to the
    // new range) when bKeepPos is non-zero, else puts it on 0.
    int fnSetRange(UINT nRange, int bKeepPos);
    // 0 without a range; 1 when placed or already there.
    int fnSetPos(UINT nPos);
    UINT fnGetPos() const { return m_nPos; }

    CWnd* m_pParentDlg;
    UINT m_nNotifyMsg;
    int m_nCtrlID;
    SIZE m_sizeLeft;
    SIZE m_sizeTrack;
    SIZE m_sizeRight;
    SIZE m_sizeThumb;
    int m_bSkinLoaded;
    UINT m_nRange;
    UINT m_nPos;
    int m_bThumbPressed;
    RECT m_rcThumb;
    double m_dThumbCentre;
    double m_dDragOffset;
    int m_nDragOffset;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnWindowPosChanging(WINDOWPOS* pPos);
    afx_msg void OnDestroy();

private:
    int fnPlaceThumb(UINT nValue, bool bForce);
    void fnDragTo(int x);
    void fnRelease();
    void fnNotify(UINT nEvent);
    void fnMoveThumb(const RECT& rcNew);
};

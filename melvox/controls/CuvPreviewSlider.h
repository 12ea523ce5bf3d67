// The position slider of the audio clip dialog: a CuvSlider with the preview
// window's skin, the thumb on top and small in/out marks below it, a pixel
// mapping centred on the thumb, and the parent's background captured once so
// that the control blends into the dialog.
#pragma once
#include "CuvSlider.h"

class MELVOX_API CuvPreviewSlider : public CuvSlider {
    DECLARE_MESSAGE_MAP()
public:
    CuvPreviewSlider();
    ~CuvPreviewSlider() override;

    BOOL fnSetMultiTrim(BOOL bMulti, BOOL bEditing) override;

    BOOL fnLoadSkin() override;
    BOOL fnHoverSegments(int x, int y) override;
    BOOL fnClickSegments(UINT nFlags, int x, int y) override;
    BOOL fnPaintSegments(HDC hdc) override;
    BOOL fnDragMarks(int x, int y) override;
    BOOL fnMoveMarks(UINT nIn, UINT nOut, BOOL bForce) override;

    // The pixel of value v: MulDiv(v, W − Tw, range) + Tw/2.
    int PreviewX(UINT v) const;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);

    // Top of the band in which the selection and the segments lie.
    int BandTop() const;
    // The parent's background behind the control with the panel over it, drawn
    // to target and kept as the cached background.
    void ComposeBackground(HDC target);

    IuImage* m_pBackground;
};

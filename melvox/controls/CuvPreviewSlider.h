// The position slider of the audio clip dialog: a CuvSlider with the preview
// window's skin, the thumb on top and small in/out marks below it, a pixel
// mapping centred on the thumb, and the parent's background captured once so
// that the control blends into the dialog.
#pragma once
#include "CuvSlider.h"
#include <vector>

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

    /// How many envelope columns the track shows: one per pixel of the thumb
    /// centre's travel, W − Tw + 1 (at least 2). Column i lies at pixel
    /// Tw/2 + i, where P(v) puts the value i / (columns − 1) of the range.
    int fnEnvelopeColumns() const;
    /// Shows a clip's peak envelope in the track behind the selection band:
    /// `pPeaks` holds `nColumns` magnitudes, 0 (silence) to 32767 (full
    /// scale), of which the first `nReady` are known (the rest is not drawn
    /// yet). The slider keeps a copy; an envelope of another column count
    /// than fnEnvelopeColumns() is stretched to the track. Repaints the track
    /// (without an immediate update). FALSE, with nothing changed, for a null
    /// pointer, fewer than 2 columns or nReady outside 0…nColumns.
    /// UI thread only, as every operation of the slider.
    BOOL fnSetEnvelope(const WORD* pPeaks, int nColumns, int nReady);
    /// Removes the envelope; the slider then looks exactly as without one.
    void fnClearEnvelope();
    /// Whether an envelope is shown (some of its columns may still be unknown).
    BOOL fnHasEnvelope() const { return !m_envelope.empty(); }
    /// How many leading columns of the envelope are known (0 without one).
    int fnEnvelopeReady() const { return m_nEnvelopeReady; }
    /// The envelope's columns as given (empty without one); read by tests
    /// and by the gallery.
    const std::vector<WORD>& EnvelopeColumns() const { return m_envelope; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);

    // Top of the band in which the selection and the segments lie.
    int BandTop() const;
    // The parent's background behind the control with the panel over it, drawn
    // to target and kept as the cached background.
    void ComposeBackground(HDC target);
    // The envelope's columns over the track, inside and outside the selection.
    void PaintEnvelope(HDC dc);

    IuImage* m_pBackground;
    std::vector<WORD> m_envelope; // the columns given to fnSetEnvelope
    int m_nEnvelopeReady;         // how many of them are known
};

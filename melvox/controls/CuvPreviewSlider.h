// The position slider of the audio clip dialog: a CuvSlider with the preview
// window's skin, the thumb on top and small in/out marks below it, a pixel
// mapping centred on the thumb, and the parent's background captured once so
// that the control blends into the dialog.
#pragma once
#include "CuvSlider.h"
#include <vector>

/// The position slider of the audio clip dialog. Values are in the caller's unit (the dialog's:
/// hundredths of a second), pixels are client pixels, W the client width and Tw the thumb's width.
/// Lives on the thread that owns its window; embedded by value in its owner, which destroys it.
class MELVOX_API CuvPreviewSlider : public CuvSlider {
    DECLARE_MESSAGE_MAP()
public:
    /// No window and no skin yet: fnCreate makes both.
    CuvPreviewSlider();
    /// Destroys the window if it still exists, the cached background and the skin.
    ~CuvPreviewSlider() override;

    /// As IuvSlider::fnSetMultiTrim, but the panel images stay and the result is always TRUE.
    BOOL fnSetMultiTrim(BOOL bMulti, BOOL bEditing) override;

    /// Loads the preview window's skin and places the thumb on top and the two 9 × 9 marks below its
    /// centre. TRUE (also when already loaded).
    BOOL fnLoadSkin() override;
    /// Segment editing: notes the segment under (x, y) in the band when it is not the selected one.
    BOOL fnHoverSegments(int x, int y) override;
    /// Segment editing: selects and notes the first segment whose span holds x, y being in the band.
    /// TRUE when one was hit.
    BOOL fnClickSegments(UINT nFlags, int x, int y) override;
    /// Tiles each segment's span of the band into `hdc` (selected green, others red). FALSE without
    /// segments.
    BOOL fnPaintSegments(HDC hdc) override;
    /// One drag step of the in- or out-mark to pointer x; the marks stay at least one value apart.
    /// FALSE for an empty range or when no mark is dragged.
    BOOL fnDragMarks(int x, int y) override;
    /// Places the marks at nIn and nOut (clamped to the range) beside their values' pixels and
    /// invalidates the span they moved over. FALSE for an empty range.
    BOOL fnMoveMarks(UINT nIn, UINT nOut, BOOL bForce) override;

    /// The pixel of value v: MulDiv(v, W − Tw, range) + Tw/2 (Tw/2 for an empty range; values past the
    /// range at its end).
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
    /// @name Message handlers
    /// @{

    /// A handler of the slider's window: painting (the track, the envelope,
    /// the selection band and the thumb in one off-screen pass) and a press
    /// on the thumb, the track or a segment.
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    /// @}

    /// Top of the band in which the selection and the segments lie, in client pixels.
    int BandTop() const;
    /// The parent's background behind the control with the panel over it,
    /// drawn to target and kept as the cached background.
    void ComposeBackground(HDC target);
    /// The envelope's columns over the track, inside and outside the selection.
    void PaintEnvelope(HDC dc);

    IuImage* m_pBackground;       ///< The cached background, owned; null until first painted.
    std::vector<WORD> m_envelope; ///< The columns given to fnSetEnvelope.
    int m_nEnvelopeReady;         ///< How many of them are known.
};

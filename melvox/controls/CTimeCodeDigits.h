/// @file
/// The time-code control's drawing companion: owns the digit strip and the
/// frame image (background and spin-arrow glyphs), lends each out as a memory
/// DC while the control paints, and answers where every cell and glyph lies.
#pragma once

/// @addtogroup controls
/// @{
#include <windows.h>
#include "MelvoxExport.h"
#include "afxhandles.h"

/// A cell of the control (before the control's draw origin) or a glyph's
/// source position; width and height are the cell's size.
struct TimeCodeCell {
    int x,  ///< left edge, in pixels
        y,  ///< top edge
        cx, ///< width
        cy; ///< height
};

/// The twenty layout constants the cells, glyphs and backgrounds are made of.
enum TimeCodeLayout {
    kTcDigitW,
    kTcDigitH,
    kTcFrameDigitW,
    kTcFrameDigitH,
    kTcNormalEditW,
    kTcUnused5,
    kTcNormalEditAltY,
    kTcNormalPlainW,
    kTcNormalH,
    kTcNormalPlainAltY,
    kTcSmallEditW,
    kTcUnused11,
    kTcSmallEditAltY,
    kTcSmallPlainW,
    kTcSmallH,
    kTcSmallPlainAltY,
    kTcArrowW,
    kTcArrowH,
    kTcSmallArrowW,
    kTcSmallArrowH,
    kTcLayoutCount
};
/// The layout constants' values in pixels, indexed by TimeCodeLayout.
MELVOX_API extern const int g_timeCodeLayout[kTcLayoutCount];

/// The time-code control's drawing companion; see the file's description.
/// Owned by its control; user-interface thread only.
class MELVOX_API CTimeCodeDigits {
public:
    /// Cells: hours tens/units, minutes, seconds, frames, then the two arrows.
    enum {
        kCellHoursTens = 0,
        kCellFramesTens = 6,
        kCellFramesUnits = 7,
        kCellUp = 8,
        kCellDown = 9,
        kCellCount = 10
    };
    /// Glyphs 0-9 are digits; the arrows come in four looks.
    enum {
        kGlyphUp = 13,
        kGlyphDown = 14,
        kGlyphUpPressed = 15,
        kGlyphDownPressed = 16,
        kGlyphUpHot = 17,
        kGlyphDownHot = 18,
        kGlyphUpDisabled = 19,
        kGlyphDownDisabled = 20
    };

    CTimeCodeDigits() = default;
    virtual ~CTimeCodeDigits();
    CTimeCodeDigits(const CTimeCodeDigits&) = delete;
    CTimeCodeDigits& operator=(const CTimeCodeDigits&) = delete;

    /// A memory DC compatible with hdc holding the digit strip. A second begin
    /// while one is open closes the open one and fails.
    virtual BOOL fnBeginDigits(HDC hdc);
    /// Closes the digit strip's DC; harmless when none is open.
    virtual void fnEndDigits();
    /// @return the open digit strip's DC, the object's; null when none is open
    virtual HDC fnGetDigitsDC();
    /// Cell of the control for the current variant; empty for an unknown cell.
    virtual TimeCodeCell fnGetCellRect(int cell);
    /// Where a glyph lies in its image (the digit strip for digits, the frame
    /// image for arrows) when drawn into the given cell; only x and y matter.
    virtual TimeCodeCell fnGetGlyphRect(int glyph, int cell);
    /// The same for the frame image, loaded for the current variant on the
    /// first begin and kept afterwards.
    virtual BOOL fnBeginTag(HDC hdc);
    /// Closes the frame image's DC; harmless when none is open.
    virtual void fnEndTag();
    /// @return the open frame image's DC, the object's; null when none is open
    virtual HDC fnGetTagDC();
    /// The current variant's background in the frame image and in the control.
    virtual RECT fnGetBackgroundSrcRect();
    /// The current variant's background in the control (before the draw origin).
    virtual RECT fnGetBackgroundRect();

    /// Loads the digit strip from the skin.
    /// @return TRUE when loaded (at once when done before)
    BOOL fnLoadDigits();
    /// The separator before the frames, which the background draws as a colon:
    /// its cell in the control (before the draw origin) for the current
    /// variant, and where the drop-frame separator lies in the digit strip.
    TimeCodeCell fnGetFramesSeparatorCell() const;
    /// Where the drop-frame separator lies in the digit strip.
    static TimeCodeCell fnGetDropFrameGlyph();

    BOOL m_bLoaded = FALSE;           ///< the digit strip is loaded
    BOOL m_bEditable = FALSE;         ///< the variant: editable (with spin arrows)
    BOOL m_bSmall = FALSE;            ///< the variant: small
    BOOL m_bPrimaryBackground = TRUE; ///< the variant: the first background

private:
    SIZE fnBackgroundSize() const;

    afx::unique_hdc m_digitsDC;
    HGDIOBJ m_digitsDCOld = nullptr;
    afx::unique_hbitmap m_digits;
    afx::unique_hdc m_tagDC;
    HGDIOBJ m_tagDCOld = nullptr;
    afx::unique_hbitmap m_tag;
};

/// @}

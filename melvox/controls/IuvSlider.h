// The operations through which callers drive a trim slider, in slot order.
// CuvSlider implements them beside its window base.
#pragma once
#include "afxwin.h"

/// One trim segment of a multi-trim slider, on the heap, owned by the slider.
struct TRIM_SEGMENT {
    UINT in;  ///< first value of the segment
    UINT out; ///< last value of the segment
};

/// Parts and events of the slider's notification: SendMessage(parent, notify message,
/// MAKEWPARAM(event, part), value).
enum : WORD {
    kSliderPartThumb = 9,          ///< the thumb (the position)
    kSliderPartMarkIn = 10,        ///< the in-handle (mark-in)
    kSliderPartMarkOut = 11,       ///< the out-handle (mark-out)
    kSliderPartSegment = 16,       ///< a segment picked (value: its index)
    kSliderPartSegmentHover = 17, ///< a segment under the pointer
};
enum : WORD {
    kSliderEventJump = 0,   ///< a press on the track: the thumb jumped there
    kSliderEventBegin = 13, ///< a press on the part
    kSliderEventEnd = 14,   ///< the release (or the capture lost)
    kSliderEventMove = 15,  ///< a drag step
};

/// The operations callers drive a trim slider through, in slot order (new ones are only ever appended).
/// Values are unsigned integers from 0 to the range in the caller's unit (the clip dialog's: hundredths of
/// a second). Used on the thread that owns the window only; the slider reports user actions to its parent
/// synchronously with SendMessage(parent, notify message, MAKEWPARAM(event, part), value).
class IuvSlider {
public:
    /// Creates the slider as a visible child of `pParent` with control id `nID` over `rect` (parent client
    /// pixels) and loads its skin. `nNotifyMsg` is the message every user action is sent to the parent with
    /// (0: none). FALSE when the window could not be created, else the result of loading the skin.
    virtual BOOL fnCreate(CWnd* pParent, UINT nID, const RECT& rect, UINT nNotifyMsg) = 0;
    /// Destroys the window and deletes a slider made with `new`; deferred while the slider's own handlers
    /// are on the stack. Never for a slider embedded in another object.
    virtual void fnRelease() = 0;
    /// Shows or hides the window. The result of ShowWindow.
    virtual BOOL fnShow(BOOL bShow) = 0;
    /// Enables or disables the window; a disabled slider draws only its panel and ignores the mouse.
    virtual BOOL fnEnable(BOOL bEnable) = 0;
    /// Shows or hides the thumb (hiding is ignored while the trim handles are enabled); repaints at once.
    virtual BOOL fnShowThumb(BOOL bShow) = 0;
    /// Enables or disables the two trim handles (drawn and draggable); repaints at once.
    virtual BOOL fnShowTrimHandle(BOOL bShow) = 0;
    /// Whether the selection band, the segments and the handles are drawn; repaints at once.
    virtual BOOL fnShowSelection(BOOL bShow) = 0;
    /// Moves the thumb to `nPos` (caller's unit, clamped to the range). FALSE for an empty range or a
    /// disabled window.
    virtual BOOL fnSetPos(UINT nPos) = 0;
    /// The thumb's value.
    virtual UINT fnGetPos() = 0;
    /// Sets the largest value (0 empties the control) and resets the selection to 0…range; the position is
    /// kept (clamped) when `bKeepPos`, else set to 0.
    virtual BOOL fnSetRange(UINT nRange, BOOL bKeepPos) = 0;
    /// The largest value.
    virtual UINT fnGetRange() = 0;
    /// Sets mark-in and mark-out (clamped to the range; in a segment edit, the selected segment). FALSE when
    /// in ≥ out, the range is empty or the window disabled.
    virtual BOOL fnSetMark(UINT nIn, UINT nOut) = 0;
    /// Mark-in and mark-out (in multi-trim mode the selected segment's) into the caller's variables.
    virtual BOOL fnGetMark(UINT* pIn, UINT* pOut) = 0;
    /// Moves mark-in to `nValue`, pushing mark-out along when it would pass it; `bForce` repositions the
    /// handles even when nothing changed. FALSE for an empty range or a disabled window.
    virtual BOOL fnSetMarkIn(UINT nValue, BOOL bForce) = 0;
    /// The mirror of fnSetMarkIn for mark-out.
    virtual BOOL fnSetMarkOut(UINT nValue, BOOL bForce) = 0;
    /// Mark-in's value.
    virtual UINT fnGetMarkIn() = 0;
    /// Mark-out's value.
    virtual UINT fnGetMarkOut() = 0;
    /// The slider's window, null before fnCreate.
    virtual HWND fnGetSafeHwnd() = 0;
    /// What lies under client point (x, y): kSliderPartThumb, kSliderPartMarkIn, kSliderPartMarkOut, or −1
    /// (nothing, or a disabled window).
    virtual int fnHitTest(int x, int y) = 0;
    /// Switches between one selection and several trim segments (`bEditing`: segments are picked rather
    /// than the marks dragged); clears the segments.
    virtual BOOL fnSetMultiTrim(BOOL bMulti, BOOL bEditing) = 0;
    /// Sets segment `nIndex` to in…out, clamped into the gap between its neighbours. FALSE outside
    /// multi-trim mode, for a bad index, in ≥ out, an empty range or a disabled window.
    virtual BOOL fnSetSegment(int nIndex, UINT nIn, UINT nOut) = 0;
    /// Segment `nIndex`'s in and out (outside multi-trim mode the marks). FALSE for a bad index.
    virtual BOOL fnGetSegment(int nIndex, UINT* pIn, UINT* pOut) = 0;
    /// Adds a segment in…out in order, clamped into the free gap; its index, or −1 when it would lie inside
    /// another or cannot be added.
    virtual int fnAddSegment(UINT nIn, UINT nOut) = 0;
    /// Removes and frees segment `nIndex`. FALSE for a bad index.
    virtual BOOL fnRemoveSegment(int nIndex) = 0;
    /// Selects segment `nIndex` (−1: none) and repaints at once. FALSE outside multi-trim mode or past the
    /// last segment.
    virtual BOOL fnSelectSegment(int nIndex) = 0;
    /// The selected segment's index, −1 when none is.
    virtual int fnGetSelSegment() = 0;
    /// The number of segments in multi-trim mode, else 1.
    virtual int fnGetSegmentCount() = 0;
    /// Frees every segment and resets the selection to 0…range (no repaint).
    virtual void fnClearSegments() = 0;
    /// Replaces the bookmarks by a copy of `pMarks` (values in the caller's unit). FALSE for null.
    virtual BOOL fnSetBookmarks(const CDWordArray* pMarks) = 0;
    /// Appends one bookmark.
    virtual BOOL fnAddBookmark(DWORD dwValue) = 0;
    /// Removes every bookmark.
    virtual BOOL fnClearBookmarks() = 0;
    /// Whether the bookmarks are drawn; the first call loads their image (no repaint).
    virtual BOOL fnShowBookmarks(BOOL bShow) = 0;
    /// Puts the cursor mark at `nValue` and repaints. FALSE below 0 or above the range.
    virtual BOOL fnSetCursorMark(int nValue) = 0;
    /// Removes the cursor mark and repaints.
    virtual void fnClearCursorMark() = 0;
    /// The cursor mark's value, −1 when there is none.
    virtual int fnGetCursorMark() = 0;
    /// Whether moving the thumb deselects the selected segment.
    virtual void fnSetAutoDeselect(BOOL bAuto) = 0;
};

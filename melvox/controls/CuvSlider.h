/// @file
/// The skinned horizontal slider: a thumb for the position, a marked selection
/// with two trim handles, multi-trim segments, a cursor mark and bookmarks,
/// drawn from PNG skins through one off-screen bitmap. Every user action goes
/// to the parent as one caller-chosen message (see IuvSlider.h).
#pragma once

/// @addtogroup controls
/// @{
#include <functional>
#include "CuLiveObject.h"
#include "IuvSlider.h"
#include "MelvoxExport.h"

class IuImage;

/// The skinned horizontal trim slider; see the file's description.
///
/// Made with new and ended with fnRelease(), never with delete. Every user
/// action goes to the parent as SendMessage(parent, notify message,
/// MAKEWPARAM(event, part), value): part 9 thumb, 10 mark-in, 11 mark-out,
/// 16 segment picked, 17 segment hovered; event 13 press, 15 drag step, 14
/// release, 0 press on the track. User-interface thread only.
class MELVOX_API CuvSlider : public CWnd, public IuvSlider {
    DECLARE_DYNAMIC(CuvSlider)
    DECLARE_MESSAGE_MAP()
public:
    /// No window yet: fnCreate() makes it.
    CuvSlider();
    /// Frees the skin, the segments and the bookmarks.
    ~CuvSlider() override;

    /// @name Operations of IuvSlider
    /// Values are in the caller's unit (the clip dialog: hundredths of a
    /// second), 0 to the range.
    /// @{

    /// Creates the slider as a visible child window and loads its skin.
    /// @param pParent    the parent; receives the notifications
    /// @param nID        the child id
    /// @param rect       where, in parent coordinates
    /// @param nNotifyMsg the notification message
    /// @return TRUE when the window was created
    BOOL fnCreate(CWnd* pParent, UINT nID, const RECT& rect, UINT nNotifyMsg) override;
    /// Destroys the window and the object (never delete it). From a caller's
    /// code that one of the slider's own handlers runs (a notification's
    /// handler), the slider goes once that handler has returned.
    void fnRelease() override;
    /// Shows or hides the window; FALSE before it exists.
    BOOL fnShow(BOOL bShow) override;
    /// Enables or disables the window (a disabled slider shows only its panel); FALSE before it exists.
    BOOL fnEnable(BOOL bEnable) override;
    /// Shows or hides the thumb; hiding is refused (FALSE) while the trim handles show.
    BOOL fnShowThumb(BOOL bShow) override;
    /// Shows or hides the two trim handles. @return TRUE
    BOOL fnShowTrimHandle(BOOL bShow) override;
    /// Shows or hides the marked selection. @return TRUE
    BOOL fnShowSelection(BOOL bShow) override;
    /// Moves the thumb (limited to the range); no notification. FALSE without a range or while disabled.
    BOOL fnSetPos(UINT nPos) override;
    /// @return the thumb's value
    UINT fnGetPos() override;
    /// Sets the range: values run from 0 to @p nRange; the marks then span all of it.
    /// @param nRange   the highest value; 0 clears position and marks
    /// @param bKeepPos non-zero: keep the thumb's value (limited to the range); 0: put it on 0
    /// @return FALSE while disabled
    BOOL fnSetRange(UINT nRange, BOOL bKeepPos) override;
    /// @return the highest value
    UINT fnGetRange() override;
    /// Sets both marks (limited to the range); in segment editing, the
    /// selected segment's. FALSE when @p nIn is not below @p nOut, without a
    /// range or while disabled.
    BOOL fnSetMark(UINT nIn, UINT nOut) override;
    /// Reads both marks; in multi-trim mode, the selected segment's. FALSE for null.
    BOOL fnGetMark(UINT* pIn, UINT* pOut) override;
    /// Moves the mark-in (limited to the range; the mark-out follows when
    /// passed); in segment editing, the selected segment's.
    /// @param nValue the value
    /// @param bForce non-zero: repaint even when nothing moved
    BOOL fnSetMarkIn(UINT nValue, BOOL bForce) override;
    /// Moves the mark-out (limited to the range; the mark-in follows when
    /// passed); in segment editing, the selected segment's.
    /// @param nValue the value
    /// @param bForce non-zero: repaint even when nothing moved
    BOOL fnSetMarkOut(UINT nValue, BOOL bForce) override;
    /// @return the mark-in
    UINT fnGetMarkIn() override;
    /// @return the mark-out
    UINT fnGetMarkOut() override;
    /// @return the window; null before it exists
    HWND fnGetSafeHwnd() override;
    /// @return the part at a client point: kSliderPartThumb, kSliderPartMarkIn, kSliderPartMarkOut, or -1 (also while disabled)
    int fnHitTest(int x, int y) override;
    /// Switches multi-trim mode on or off; the segments are cleared either way.
    /// @param bMulti   non-zero: segments instead of one selection
    /// @param bEditing non-zero: the segments are edited (no trim handles)
    /// @return TRUE when switched on, or left off; FALSE when switched off
    ///         from multi-trim mode (the switch still happened)
    BOOL fnSetMultiTrim(BOOL bMulti, BOOL bEditing) override;
    /// Changes a segment, kept between its neighbours and within the range.
    /// @return FALSE for an index out of range, @p nIn not below @p nOut,
    ///         outside multi-trim mode, without a range or while disabled;
    ///         TRUE otherwise, also when the segment could not move
    BOOL fnSetSegment(int nIndex, UINT nIn, UINT nOut) override;
    /// Reads a segment; outside multi-trim mode the marks. FALSE for null or an index out of range.
    BOOL fnGetSegment(int nIndex, UINT* pIn, UINT* pOut) override;
    /// Adds a segment in order (limited to the range, at least 1 long).
    /// @return its index; -1 outside multi-trim mode, without a range, while
    ///         disabled, for @p nIn above @p nOut or when it lies within another
    int fnAddSegment(UINT nIn, UINT nOut) override;
    /// Removes a segment; FALSE outside multi-trim mode or for an index out of range.
    BOOL fnRemoveSegment(int nIndex) override;
    /// Selects a segment (-1 or below: none); FALSE outside multi-trim mode or past the last.
    BOOL fnSelectSegment(int nIndex) override;
    /// @return the selected segment's index, -1 for none
    int fnGetSelSegment() override;
    /// @return the segments; 1 outside multi-trim mode (the selection)
    int fnGetSegmentCount() override;
    /// Removes every segment; the marks span the range again.
    void fnClearSegments() override;
    /// Replaces the bookmarks by a copy of @p pMarks (values); FALSE for null.
    BOOL fnSetBookmarks(const CDWordArray* pMarks) override;
    /// Adds a bookmark at a value. @return TRUE
    BOOL fnAddBookmark(DWORD dwValue) override;
    /// Removes every bookmark. @return TRUE
    BOOL fnClearBookmarks() override;
    /// Shows or hides the bookmarks (loading their image the first time). @return TRUE
    BOOL fnShowBookmarks(BOOL bShow) override;
    /// Puts the cursor mark at a value; FALSE below 0 or past the range.
    BOOL fnSetCursorMark(int nValue) override;
    /// Removes the cursor mark.
    void fnClearCursorMark() override;
    /// @return the cursor mark's value, -1 for none
    int fnGetCursorMark() override;
    /// Whether removing the selected segment leaves none selected (else the first).
    void fnSetAutoDeselect(BOOL bAuto) override;
    /// @}

    /// @name Overridable steps
    /// Called through the virtual table from inherited code: a derived slider
    /// (the preview slider) replaces the ones its look needs.
    /// @{

    /// Loads the skin images and records their sizes. @return TRUE (at once when loaded)
    virtual BOOL fnLoadSkin();
    /// Frees the skin, the segments and the bookmarks. @return TRUE
    virtual BOOL fnUninit();
    /// Frees the skin images. @return FALSE when none were loaded
    virtual BOOL fnReleaseSkin();
    /// Tells the parent of a segment under the pointer (part 17).
    /// @return FALSE when the pointer is off the segments' band, over the
    ///         selected one, or the slider went meanwhile
    virtual BOOL fnHoverSegments(int x, int y);
    /// Cuts the segments back to the mark-out. @return TRUE when one changed
    virtual BOOL fnClipSegmentsToOut();
    /// Cuts the segments back to the mark-in. @return TRUE when one changed
    virtual BOOL fnClipSegmentsToIn();
    /// Picks the segment under a click (part 16). @return TRUE when one was picked
    virtual BOOL fnClickSegments(UINT nFlags, int x, int y);
    /// The values a segment may span between its neighbours. FALSE for null or an index out of range.
    virtual BOOL fnGetSegmentLimits(int nIndex, UINT* pLow, UINT* pHigh);
    /// Keeps a segment's values within its limits, at least 1 long.
    /// @return FALSE when they cannot be kept there (nothing should change)
    virtual BOOL fnClampSegment(int nIndex, UINT* pIn, UINT* pOut);
    /// Draws the segments' band. @return FALSE without segments
    virtual BOOL fnPaintSegments(HDC hdc);
    /// Drags the thumb to a client x and tells the parent. @return FALSE without a range
    virtual BOOL fnDragThumb(int x, int y);
    /// Places the thumb at a value and repaints what moved.
    /// @return TRUE when placed; FALSE when already there and not @p bForce
    virtual BOOL fnMoveThumb(UINT nPos, BOOL bForce);
    /// Drags the grabbed trim handle to a client x and tells the parent.
    virtual BOOL fnDragMarks(int x, int y);
    /// Places both marks and repaints the span between the handles.
    /// @return FALSE without a range
    virtual BOOL fnMoveMarks(UINT nIn, UINT nOut, BOOL bForce);
    /// Places thumb and marks again (after a size change). @return TRUE when both were placed
    virtual BOOL fnRefresh();
    /// @}

    /// Indices into m_size: the sizes recorded at load.
    enum {
        kSizeRightCap,
        kSizeMiddle,
        kSizeLeftCap,
        kSizeThumb,
        kSizeIn,
        kSizeOut,
        kSizeRed,
        kSizeGreen,
        kSizeCursor,
        kSizeCount
    };
    /// Indices into m_image, in load order.
    enum {
        kImgLeftCap,
        kImgMiddle,
        kImgRightCap,
        kImgThumb,
        kImgThumbPressed,
        kImgIn,
        kImgInPressed,
        kImgOut,
        kImgOutPressed,
        kImgRed,
        kImgGreen,
        kImgCursor,
        kImgCount
    };

    /// @name Geometry
    /// @{

    /// The slider's geometry in client pixels, as it lays itself out: an
    /// image's size (kSize* slot), the thumb's and the handles' rectangles,
    /// the thumb's centre.
    SIZE SkinSize(int slot) const { return m_size[slot]; }
    const RECT& ThumbRect() const { return m_rcThumb; }
    const RECT& InHandleRect() const { return m_rcIn; }
    const RECT& OutHandleRect() const { return m_rcOut; }
    double ThumbCentre() const { return m_dThumbCentre; }
    /// @}

    /// The id this object stands under in the control kit's registry.
    cormedia::LiveId fnLiveId() const { return m_live.fnId(); }

protected:
    /// Counts the slider's own handlers on the stack: a release from a
    /// caller's code they run takes effect when the outermost returns.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    /// @name Message handlers
    /// @{

    /// A handler of the slider's window: painting (one off-screen bitmap, one
    /// block copy), the mouse (press, drag, release; WM_CANCELMODE releases a
    /// drag) and size changes.
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnWindowPosChanging(WINDOWPOS* pPos);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    /// @}

    /// Client width (the client rectangle starts at 0, 0).
    int ClientWidth() const;
    /// The pixel of value v for marks, segments, cursor mark and bookmarks.
    int ValueX(UINT v) const;
    /// False when the parent released or destroyed the slider meanwhile: the
    /// caller then stops without touching it.
    bool Notify(WORD part, WORD event, LPARAM value);
    /// The release of a drag, from WM_LBUTTONUP, WM_CANCELMODE or a queued release.
    void EndDrag();
    /// The segment at an index (no check).
    TRIM_SEGMENT* Segment(int i) const { return static_cast<TRIM_SEGMENT*>(m_segments[i]); }
    /// Deletes every segment.
    void FreeSegments();
    /// Whether marks set by the caller go to the selected segment.
    bool InSegmentEditing() const { return m_bMultiTrim && m_bSegmentEditing; }
    /// The span between the handles, full client height: what a mark move repaints.
    RECT MarkSpan() const;
    /// The nine sizes of the loaded images, into m_size.
    void RecordSkinSizes();

    /// The segment steps over a band starting at `top`, with px the pixel of a value:
    /// all the two sliders' versions differ in.
    using ValueToPixel = std::function<int(UINT)>;
    /// @name Segment steps over a band
    /// @{

    /// fnHoverSegments(), fnClickSegments() and fnPaintSegments() over the band
    /// starting at @p top, with @p px the pixel of a value.
    BOOL HoverSegmentsAt(int x, int y, int top, const ValueToPixel& px);
    BOOL ClickSegmentsAt(int x, int y, int top, const ValueToPixel& px);
    BOOL PaintSegmentsAt(HDC hdc, int top, const ValueToPixel& px);
    /// @}

    /// A press on the thumb or on an enabled handle starts its drag; false elsewhere.
    /// outGrab is the out-handle's grab offset, whose sense each slider chooses.
    bool PressPart(POINT pt, int outGrab);
    /// A press on the track: the thumb jumps there and is dragged from its centre.
    void JumpThumb(POINT pt);

    BOOL m_bSkinLoaded;           ///< the skin images are loaded
    UINT m_nNotifyMsg;            ///< the notification message
    SIZE m_size[kSizeCount];      ///< the images' sizes (kSize*)
    IuImage* m_image[kImgCount];  ///< the skin images (kImg*), the slider's
    CPtrArray m_segments;         ///< TRIM_SEGMENT*, in order, the slider's
    CDWordArray m_bookmarks;      ///< bookmark values
    BOOL m_bShowBookmarks;        ///< bookmarks are drawn
    IuImage* m_pBookmarkImage;    ///< the bookmark's image, the slider's
    SIZE m_bookmarkSize;          ///< its size
    CWnd* m_pParent;              ///< receives the notifications
    UINT m_nRange;                ///< the highest value
    UINT m_nPos;                  ///< the thumb's value
    UINT m_nMarkIn;               ///< the mark-in
    UINT m_nMarkOut;              ///< the mark-out
    BOOL m_bThumbDragging;        ///< the thumb is being dragged
    BOOL m_bInDragging;           ///< the in-handle is being dragged
    BOOL m_bOutDragging;          ///< the out-handle is being dragged
    BOOL m_bTrimHandles;          ///< the trim handles show
    BOOL m_bShowThumb;            ///< the thumb shows
    BOOL m_bShowSelection;        ///< the selection shows
    BOOL m_bMultiTrim;            ///< segments instead of one selection
    BOOL m_bAutoDeselect;         ///< removing the selected segment selects none
    double m_dThumbCentre;        ///< the thumb's centre, in client pixels
    double m_dThumbGrab;          ///< where the thumb was grabbed, from its centre
    int m_nSelSegment;            ///< the selected segment, -1 for none
    int m_nCursorMark;            ///< the cursor mark's value, -1 for none
    int m_nGrab;                  ///< where a handle was grabbed
    RECT m_rcThumb;               ///< the thumb, in client coordinates
    RECT m_rcIn;                  ///< the in-handle
    RECT m_rcOut;                 ///< the out-handle
    BOOL m_bSegmentEditing;       ///< marks set by the caller go to the selected segment
    CuLiveObject m_live{cormedia::kLiveSlider}; ///< the slider's entry in the registry of sliders
    int m_nBusy = 0;              ///< the slider's own handlers on the stack
};

/// @}

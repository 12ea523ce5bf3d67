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

class MELVOX_API CuvSlider : public CWnd, public IuvSlider {
    DECLARE_DYNAMIC(CuvSlider)
    DECLARE_MESSAGE_MAP()
public:
    CuvSlider();
    ~CuvSlider() override;

    /// IuvSlider
    BOOL fnCreate(CWnd* pParent, UINT nID, const RECT& rect, UINT nNotifyMsg) override;
    void fnRelease() override;
    BOOL fnShow(BOOL bShow) override;
    BOOL fnEnable(BOOL bEnable) override;
    BOOL fnShowThumb(BOOL bShow) override;
    BOOL fnShowTrimHandle(BOOL bShow) override;
    BOOL fnShowSelection(BOOL bShow) override;
    BOOL fnSetPos(UINT nPos) override;
    UINT fnGetPos() override;
    BOOL fnSetRange(UINT nRange, BOOL bKeepPos) override;
    UINT fnGetRange() override;
    BOOL fnSetMark(UINT nIn, UINT nOut) override;
    BOOL fnGetMark(UINT* pIn, UINT* pOut) override;
    BOOL fnSetMarkIn(UINT nValue, BOOL bForce) override;
    BOOL fnSetMarkOut(UINT nValue, BOOL bForce) override;
    UINT fnGetMarkIn() override;
    UINT fnGetMarkOut() override;
    HWND fnGetSafeHwnd() override;
    int fnHitTest(int x, int y) override;
    BOOL fnSetMultiTrim(BOOL bMulti, BOOL bEditing) override;
    BOOL fnSetSegment(int nIndex, UINT nIn, UINT nOut) override;
    BOOL fnGetSegment(int nIndex, UINT* pIn, UINT* pOut) override;
    int fnAddSegment(UINT nIn, UINT nOut) override;
    BOOL fnRemoveSegment(int nIndex) override;
    BOOL fnSelectSegment(int nIndex) override;
    int fnGetSelSegment() override;
    int fnGetSegmentCount() override;
    void fnClearSegments() override;
    BOOL fnSetBookmarks(const CDWordArray* pMarks) override;
    BOOL fnAddBookmark(DWORD dwValue) override;
    BOOL fnClearBookmarks() override;
    BOOL fnShowBookmarks(BOOL bShow) override;
    BOOL fnSetCursorMark(int nValue) override;
    void fnClearCursorMark() override;
    int fnGetCursorMark() override;
    void fnSetAutoDeselect(BOOL bAuto) override;

    /// Overridable steps, called through the virtual table from inherited code.
    virtual BOOL fnLoadSkin();
    virtual BOOL fnUninit();
    virtual BOOL fnReleaseSkin();
    virtual BOOL fnHoverSegments(int x, int y);
    virtual BOOL fnClipSegmentsToOut();
    virtual BOOL fnClipSegmentsToIn();
    virtual BOOL fnClickSegments(UINT nFlags, int x, int y);
    virtual BOOL fnGetSegmentLimits(int nIndex, UINT* pLow, UINT* pHigh);
    virtual BOOL fnClampSegment(int nIndex, UINT* pIn, UINT* pOut);
    virtual BOOL fnPaintSegments(HDC hdc);
    virtual BOOL fnDragThumb(int x, int y);
    virtual BOOL fnMoveThumb(UINT nPos, BOOL bForce);
    virtual BOOL fnDragMarks(int x, int y);
    virtual BOOL fnMoveMarks(UINT nIn, UINT nOut, BOOL bForce);
    virtual BOOL fnRefresh();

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

    /// Geometry, read by tests and by the gallery.
    SIZE SkinSize(int slot) const { return m_size[slot]; }
    const RECT& ThumbRect() const { return m_rcThumb; }
    const RECT& InHandleRect() const { return m_rcIn; }
    const RECT& OutHandleRect() const { return m_rcOut; }
    double ThumbCentre() const { return m_dThumbCentre; }
    /// The id this object stands under in the control kit's registry.
    cormedia::LiveId fnLiveId() const { return m_live.fnId(); }

protected:
    /// Counts the slider's own handlers on the stack: a release from a
    /// caller's code they run takes effect when the outermost returns.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnWindowPosChanging(WINDOWPOS* pPos);
    afx_msg void OnSize(UINT nType, int cx, int cy);

    /// Client width (the client rectangle starts at 0, 0).
    int ClientWidth() const;
    /// The pixel of value v for marks, segments, cursor mark and bookmarks.
    int ValueX(UINT v) const;
    /// False when the parent released or destroyed the slider meanwhile: the
    /// caller then stops without touching it.
    bool Notify(WORD part, WORD event, LPARAM value);
    /// The release of a drag, from WM_LBUTTONUP, WM_CANCELMODE or a queued release.
    void EndDrag();
    TRIM_SEGMENT* Segment(int i) const { return static_cast<TRIM_SEGMENT*>(m_segments[i]); }
    void FreeSegments();
    bool InSegmentEditing() const { return m_bMultiTrim && m_bSegmentEditing; }
    /// The span between the handles, full client height: what a mark move repaints.
    RECT MarkSpan() const;
    /// The nine sizes of the loaded images, into m_size.
    void RecordSkinSizes();

    /// The segment steps over a band starting at `top`, with px the pixel of a value:
    /// all the two sliders' versions differ in.
    using ValueToPixel = std::function<int(UINT)>;
    BOOL HoverSegmentsAt(int x, int y, int top, const ValueToPixel& px);
    BOOL ClickSegmentsAt(int x, int y, int top, const ValueToPixel& px);
    BOOL PaintSegmentsAt(HDC hdc, int top, const ValueToPixel& px);

    /// A press on the thumb or on an enabled handle starts its drag; false elsewhere.
    /// outGrab is the out-handle's grab offset, whose sense each slider chooses.
    bool PressPart(POINT pt, int outGrab);
    /// A press on the track: the thumb jumps there and is dragged from its centre.
    void JumpThumb(POINT pt);

    BOOL m_bSkinLoaded;
    UINT m_nNotifyMsg;
    SIZE m_size[kSizeCount];
    IuImage* m_image[kImgCount];
    CPtrArray m_segments;
    CDWordArray m_bookmarks;
    BOOL m_bShowBookmarks;
    IuImage* m_pBookmarkImage;
    SIZE m_bookmarkSize;
    CWnd* m_pParent;
    UINT m_nRange;
    UINT m_nPos;
    UINT m_nMarkIn;
    UINT m_nMarkOut;
    BOOL m_bThumbDragging;
    BOOL m_bInDragging;
    BOOL m_bOutDragging;
    BOOL m_bTrimHandles;
    BOOL m_bShowThumb;
    BOOL m_bShowSelection;
    BOOL m_bMultiTrim;
    BOOL m_bAutoDeselect;
    double m_dThumbCentre;
    double m_dThumbGrab;
    int m_nSelSegment;
    int m_nCursorMark;
    int m_nGrab;
    RECT m_rcThumb;
    RECT m_rcIn;
    RECT m_rcOut;
    BOOL m_bSegmentEditing;
    CuLiveObject m_live{cormedia::kLiveSlider};
    int m_nBusy = 0;
};

/// @}

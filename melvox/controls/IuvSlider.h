// The operations through which callers drive a trim slider, in slot order.
// CuvSlider implements them beside its window base.
#pragma once
#include "afxwin.h"

// One trim segment of a multi-trim slider, on the heap, owned by the slider.
struct TRIM_SEGMENT {
    UINT in;
    UINT out;
};

// Parts and events of the slider's notification: SendMessage(parent, notify message,
// MAKEWPARAM(event, part), value).
enum : WORD {
    kSliderPartThumb = 9,
    kSliderPartMarkIn = 10,
    kSliderPartMarkOut = 11,
    kSliderPartSegment = 16,
    kSliderPartSegmentHover = 17,
};
enum : WORD {
    kSliderEventJump = 0,
    kSliderEventBegin = 13,
    kSliderEventEnd = 14,
    kSliderEventMove = 15,
};

class IuvSlider {
public:
    virtual BOOL fnCreate(CWnd* pParent, UINT nID, const RECT& rect, UINT nNotifyMsg) = 0;
    virtual void fnRelease() = 0;
    virtual BOOL fnShow(BOOL bShow) = 0;
    virtual BOOL fnEnable(BOOL bEnable) = 0;
    virtual BOOL fnShowThumb(BOOL bShow) = 0;
    virtual BOOL fnShowTrimHandle(BOOL bShow) = 0;
    virtual BOOL fnShowSelection(BOOL bShow) = 0;
    virtual BOOL fnSetPos(UINT nPos) = 0;
    virtual UINT fnGetPos() = 0;
    virtual BOOL fnSetRange(UINT nRange, BOOL bKeepPos) = 0;
    virtual UINT fnGetRange() = 0;
    virtual BOOL fnSetMark(UINT nIn, UINT nOut) = 0;
    virtual BOOL fnGetMark(UINT* pIn, UINT* pOut) = 0;
    virtual BOOL fnSetMarkIn(UINT nValue, BOOL bForce) = 0;
    virtual BOOL fnSetMarkOut(UINT nValue, BOOL bForce) = 0;
    virtual UINT fnGetMarkIn() = 0;
    virtual UINT fnGetMarkOut() = 0;
    virtual HWND fnGetSafeHwnd() = 0;
    virtual int fnHitTest(int x, int y) = 0;
    virtual BOOL fnSetMultiTrim(BOOL bMulti, BOOL bEditing) = 0;
    virtual BOOL fnSetSegment(int nIndex, UINT nIn, UINT nOut) = 0;
    virtual BOOL fnGetSegment(int nIndex, UINT* pIn, UINT* pOut) = 0;
    virtual int fnAddSegment(UINT nIn, UINT nOut) = 0;
    virtual BOOL fnRemoveSegment(int nIndex) = 0;
    virtual BOOL fnSelectSegment(int nIndex) = 0;
    virtual int fnGetSelSegment() = 0;
    virtual int fnGetSegmentCount() = 0;
    virtual void fnClearSegments() = 0;
    virtual BOOL fnSetBookmarks(const CDWordArray* pMarks) = 0;
    virtual BOOL fnAddBookmark(DWORD dwValue) = 0;
    virtual BOOL fnClearBookmarks() = 0;
    virtual BOOL fnShowBookmarks(BOOL bShow) = 0;
    virtual BOOL fnSetCursorMark(int nValue) = 0;
    virtual void fnClearCursorMark() = 0;
    virtual int fnGetCursorMark() = 0;
    virtual void fnSetAutoDeselect(BOOL bAuto) = 0;
};

/// @file
/// Point, size and rectangle values of the class library.
#pragma once
#include "afxapi.h"
#include <utility>

/// @addtogroup classlib
/// @{

/// A size in pixels, layout-compatible with the platform's SIZE.
class CSize : public tagSIZE {
public:
    /// @name Members
    /// @{

    /// Construction (0 x 0, from values or a SIZE), comparison and sums of sizes.
    CSize() noexcept { cx = cy = 0; }
    CSize(int initCX, int initCY) noexcept { cx = initCX, cy = initCY; }
    CSize(SIZE initSize) noexcept { cx = initSize.cx, cy = initSize.cy; }
    bool operator==(SIZE s) const noexcept { return cx == s.cx && cy == s.cy; }
    bool operator!=(SIZE s) const noexcept { return !(*this == s); }
    CSize operator+(SIZE s) const noexcept { return CSize(cx + s.cx, cy + s.cy); }
    CSize operator-(SIZE s) const noexcept { return CSize(cx - s.cx, cy - s.cy); }
    /// @}
};

/// A point, layout-compatible with the platform's POINT.
class CPoint : public tagPOINT {
public:
    /// @name Members
    /// @{

    /// Construction (0, 0, from values, a POINT, or a message's lParam with
    /// signed 16-bit coordinates), moving, comparison, and sums with sizes
    /// (a difference of points is a size).
    CPoint() noexcept { x = y = 0; }
    CPoint(int initX, int initY) noexcept { x = initX, y = initY; }
    CPoint(POINT initPt) noexcept { x = initPt.x, y = initPt.y; }
    // From a message's lParam: signed 16-bit coordinates.
    explicit CPoint(LPARAM dwPoint) noexcept {
        x = static_cast<short>(LOWORD(dwPoint));
        y = static_cast<short>(HIWORD(dwPoint));
    }
    void Offset(int xOffset, int yOffset) noexcept { x += xOffset, y += yOffset; }
    bool operator==(POINT p) const noexcept { return x == p.x && y == p.y; }
    bool operator!=(POINT p) const noexcept { return !(*this == p); }
    CPoint operator+(SIZE s) const noexcept { return CPoint(x + s.cx, y + s.cy); }
    CPoint operator-(SIZE s) const noexcept { return CPoint(x - s.cx, y - s.cy); }
    CSize operator-(POINT p) const noexcept { return CSize(x - p.x, y - p.y); }
    /// @}
};

/// A rectangle, layout-compatible with the platform's RECT (right and bottom exclusive).
class CRect : public tagRECT {
public:
    /// @name Members
    /// @{

    /// Construction (empty, from edges, a RECT, or a corner and a size), its
    /// measures and corners, and the platform's rectangle calls on itself
    /// (IsRectEmpty, PtInRect, IntersectRect, UnionRect, EqualRect ...).
    CRect() noexcept { left = top = right = bottom = 0; }
    CRect(int l, int t, int r, int b) noexcept { left = l, top = t, right = r, bottom = b; }
    CRect(const RECT& rc) noexcept { left = rc.left, top = rc.top, right = rc.right, bottom = rc.bottom; }
    CRect(const RECT* rc) noexcept : CRect(*rc) {}
    CRect(POINT topLeft, SIZE size) noexcept
        : CRect(topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy) {}

    int Width() const noexcept { return right - left; }
    int Height() const noexcept { return bottom - top; }
    CSize Size() const noexcept { return CSize(Width(), Height()); }
    CPoint& TopLeft() noexcept { return *reinterpret_cast<CPoint*>(this); }
    CPoint& BottomRight() noexcept { return *(reinterpret_cast<CPoint*>(this) + 1); }
    CPoint TopLeft() const noexcept { return CPoint(left, top); }
    CPoint BottomRight() const noexcept { return CPoint(right, bottom); }
    CPoint CenterPoint() const noexcept { return CPoint((left + right) / 2, (top + bottom) / 2); }
    operator LPRECT() noexcept { return this; }
    operator LPCRECT() const noexcept { return this; }

    BOOL IsRectEmpty() const noexcept { return ::IsRectEmpty(this); }
    BOOL IsRectNull() const noexcept { return left == 0 && right == 0 && top == 0 && bottom == 0; }
    BOOL PtInRect(POINT point) const noexcept { return ::PtInRect(this, point); }
    void SetRect(int l, int t, int r, int b) noexcept { left = l, top = t, right = r, bottom = b; }
    void SetRectEmpty() noexcept { left = top = right = bottom = 0; }
    void CopyRect(LPCRECT src) noexcept { *this = *src; }
    void InflateRect(int x, int y) noexcept { left -= x, top -= y, right += x, bottom += y; }
    void DeflateRect(int x, int y) noexcept { InflateRect(-x, -y); }
    void OffsetRect(int x, int y) noexcept { left += x, right += x, top += y, bottom += y; }
    void OffsetRect(POINT p) noexcept { OffsetRect(p.x, p.y); }
    void NormalizeRect() noexcept {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }
    BOOL IntersectRect(LPCRECT a, LPCRECT b) noexcept { return ::IntersectRect(this, a, b); }
    BOOL UnionRect(LPCRECT a, LPCRECT b) noexcept { return ::UnionRect(this, a, b); }
    bool operator==(const RECT& rc) const noexcept { return ::EqualRect(this, &rc) != 0; }
    bool operator!=(const RECT& rc) const noexcept { return !(*this == rc); }
    /// @}
};

/// @}

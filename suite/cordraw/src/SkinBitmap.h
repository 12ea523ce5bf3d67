// A named bitmap of the drawing tool: the decoded picture and where it goes.
#pragma once
#include "cordraw.h"
#include "afxhandles.h"

namespace cordraw {

class SkinBitmap final : public ICorBitmap {
public:
    SkinBitmap(afx::unique_hbitmap bitmap, SIZE size) : m_bitmap(std::move(bitmap)), m_size(size) {}
    ~SkinBitmap() = default;

    void SetRect(const RECT& rcDest) override { m_rcDest = rcDest; }
    const RECT& GetRect() const override { return m_rcDest; }
    SIZE GetSize() const override { return m_size; }

    // Blends the picture over its rectangle of `hdc`, stretched to fill it.
    BOOL fnDraw(HDC hdc) const;

private:
    afx::unique_hbitmap m_bitmap;
    SIZE m_size;
    RECT m_rcDest = {0, 0, 0, 0};
};

} // namespace cordraw

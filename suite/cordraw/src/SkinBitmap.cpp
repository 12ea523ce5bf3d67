#include "SkinBitmap.h"

namespace cordraw {

BOOL SkinBitmap::fnDraw(HDC hdc) const {
    const int cx = m_rcDest.right - m_rcDest.left, cy = m_rcDest.bottom - m_rcDest.top;
    if (cx <= 0 || cy <= 0) return TRUE; // nothing to cover
    afx::unique_hdc source(::CreateCompatibleDC(hdc));
    if (!source) return FALSE;
    afx::select_object_guard selected(source.get(), m_bitmap.get());
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // GDI's own export of AlphaBlend: no import of msimg32.dll, which the
    // suite's modules load only at run time.
    return ::GdiAlphaBlend(hdc, m_rcDest.left, m_rcDest.top, cx, cy, source.get(), 0, 0, m_size.cx, m_size.cy,
                           blend);
}

} // namespace cordraw

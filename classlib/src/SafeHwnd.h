// The window of an object that may be absent. The library never calls a
// member through a null pointer, not even GetSafeHwnd, which answers null
// there only for callers written that way.
#pragma once
#include "CWnd.h"

namespace classlib {
inline HWND hwndOf(const CWnd* pWnd) noexcept {
    return pWnd ? pWnd->m_hWnd : nullptr;
}
} // namespace classlib

/*
 * Wraps a GDI device context handle and records in m_bOwned whether this object created it. Attach
 * brings in a borrowed handle, CreateCompatibleDC an owned one, and the CDC destructor deletes
 * only the owned kind. The paint, client and window variants acquire their handle in the
 * constructor and return it with the matching system call in the destructor.
 */
#include "CDC.h"
#include "SafeHwnd.h"
#include "CWnd.h"

IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CDC::CDC() : m_hDC(nullptr), m_bOwned(FALSE) {}

CDC::~CDC() {
    if (m_bOwned) DeleteDC();
}

// The attribute stops the compiler from assuming that this is non-null, so the test stays and a
// null CDC pointer yields a null handle.
__attribute__((optimize("no-delete-null-pointer-checks"))) HDC CDC::GetSafeHdc() const {
    const volatile CDC* self = this;
    return self ? m_hDC : nullptr;
}

BOOL CDC::Attach(HDC hDC) {
    if (!hDC || m_hDC) return FALSE;
    m_hDC = hDC;
    m_bOwned = FALSE;
    return TRUE;
}

HDC CDC::Detach() {
    HDC hDC = m_hDC;
    m_hDC = nullptr;
    m_bOwned = FALSE;
    return hDC;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
    if (m_hDC) return FALSE;
    m_hDC = ::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr);
    m_bOwned = m_hDC != nullptr;
    return m_bOwned;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC || !m_bOwned) return FALSE;
    // Detach clears the handle and the ownership first, so a second call finds nothing to delete.
    BOOL ok = ::DeleteDC(Detach());
    return ok;
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
    COLORREF old = ::SetBkColor(m_hDC, clr);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

CPoint CDC::MoveTo(int x, int y) {
    POINT old = {0, 0};
    ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const {
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(m_hDC, lpszString, nCount, &size);
    return CSize(size);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_ps(), m_hWnd(classlib::hwndOf(pWnd)) {
    Attach(::BeginPaint(m_hWnd, &m_ps));
}
CPaintDC::~CPaintDC() {
    ::EndPaint(m_hWnd, &m_ps);
    Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(classlib::hwndOf(pWnd)) {
    Attach(::GetDC(m_hWnd));
}
CClientDC::~CClientDC() {
    if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(classlib::hwndOf(pWnd)) {
    Attach(::GetWindowDC(m_hWnd));
}
CWindowDC::~CWindowDC() {
    if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
}

/*
 * Provides exception classes that are thrown by pointer, and functions that throw them. A handler
 * ends with Delete, which frees the object only if m_bAutoDelete is set. The derived classes here
 * give a fixed text through copyMessage, while the base class gives an empty string and FALSE.
 */
#include "CException.h"
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)

namespace {
// The help context is reset even when there is no buffer for the text. A short buffer gets a cut
// but terminated text: size 4 holds "Out".
BOOL copyMessage(LPCSTR text, LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) {
    if (pnHelpContext) *pnHelpContext = 0;
    if (!lpszError || nMaxError == 0) return FALSE;
    lstrcpynA(lpszError, text, static_cast<int>(nMaxError));
    return TRUE;
}
} // namespace

void CException::Delete() {
    if (m_bAutoDelete) delete this;
}

BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    if (lpszError && nMaxError) *lpszError = '\0';
    return FALSE;
}

BOOL CMemoryException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    return copyMessage("Out of memory.", lpszError, nMaxError, pnHelpContext);
}

BOOL CInvalidArgException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    return copyMessage("Invalid argument.", lpszError, nMaxError, pnHelpContext);
}

BOOL CResourceException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    return copyMessage("A required resource was unavailable.", lpszError, nMaxError, pnHelpContext);
}

void AfxThrowMemoryException() {
    // Never allocated at the throw: Delete() leaves it alone.
    static CMemoryException simpleMemoryException(FALSE);
    // Allocating an exception here could itself fail, since memory has just run out, so these
    // throws share one static object.
    throw &simpleMemoryException;
}

void AfxThrowInvalidArgException() {
    throw new CInvalidArgException();
}

void AfxThrowResourceException() {
    throw new CResourceException();
}

/// @file
/// Exceptions of the class library.
#pragma once
#include "CObject.h"

/// @addtogroup classlib
/// @{

/// An exception of the class library. Exceptions are thrown as pointers and
/// disposed of with Delete(), which frees only those allocated for the throw.
/// No export of Melvox lets one through.
class CLASSLIB_API CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    /// An exception; @p bAutoDelete: Delete() frees it.
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
    /// Disposes of a caught exception (frees it when it was allocated for the throw).
    void Delete();
    /// Fills lpszError (at most nMaxError characters with the NUL); FALSE when there is no text.
    virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const;

    BOOL m_bAutoDelete; ///< Delete() frees the object
};

/// Memory ran out (a string, an array, a capture buffer).
class CLASSLIB_API CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    /// An exception; @p bAutoDelete: Delete() frees it.
    explicit CMemoryException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
};

/// An index or argument outside what the operation accepts.
class CLASSLIB_API CInvalidArgException : public CException {
    DECLARE_DYNAMIC(CInvalidArgException)
public:
    /// An exception; @p bAutoDelete: Delete() frees it.
    explicit CInvalidArgException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
};

/// A resource that could not be found or loaded.
class CLASSLIB_API CResourceException : public CException {
    DECLARE_DYNAMIC(CResourceException)
public:
    /// An exception; @p bAutoDelete: Delete() frees it.
    explicit CResourceException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
};

/// Throws a preallocated CMemoryException*: allocating one while memory runs out could fail.
[[noreturn]] CLASSLIB_API void AfxThrowMemoryException();
/// Throws a CInvalidArgException*.
[[noreturn]] CLASSLIB_API void AfxThrowInvalidArgException();
/// Throws a CResourceException*.
[[noreturn]] CLASSLIB_API void AfxThrowResourceException();

/// @}

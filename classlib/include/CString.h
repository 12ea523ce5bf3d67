/// @file
/// ANSI string of the class library.
#pragma once
#include "afxapi.h"
#include <cstdarg>

/// @defgroup classlib Class library (classlib.dll)
/// The class library Melvox and its hosts share: strings, arrays, windows,
/// dialogs and threads under the names of MFC 4.2, only what the suite
/// needs. Windows and dialogs belong to the thread that made them.
/// @{

/// The header in front of a CString's characters.
struct CStringData {
    long nRefs; ///< always 1: every CString owns its characters
    int nDataLength;  ///< characters, without the terminator
    int nAllocLength; ///< room for characters, without the terminator
    /// @return the characters behind the header
    char* data() { return reinterpret_cast<char*>(this + 1); }
};

/// ANSI string of the class library.
///
/// One pointer wide, so it passes through records and exported signatures as
/// a plain pointer to its characters; the length and capacity live in a
/// header just before them. The characters live in classlib.dll's heap: a
/// CString may be made in one module and freed in another. Running out of
/// memory throws the class library's memory exception (no export of Melvox
/// lets it through). One thread at a time per object.
class CLASSLIB_API CString {
public:
    /// An empty string.
    CString();
    /// A copy.
    CString(const CString& stringSrc);
    /// Takes the characters over; the source is left empty.
    CString(CString&& stringSrc) noexcept;
    /// A copy of a terminated text; null gives an empty string. A value below
    /// 0x10000 is taken as a string resource id, as MAKEINTRESOURCE gives.
    CString(LPCSTR lpsz);
    /// The first @p nLength characters at @p lpch.
    CString(LPCSTR lpch, int nLength);
    /// A copy of a terminated text of unsigned characters.
    CString(const unsigned char* psz);
    /// @p ch repeated @p nRepeat times.
    CString(char ch, int nRepeat = 1);
    /// Frees the characters.
    ~CString();

    /// @return the characters, without the terminator
    int GetLength() const { return GetData()->nDataLength; }
    /// @return TRUE for an empty string
    BOOL IsEmpty() const { return GetData()->nDataLength == 0; }
    /// Makes the string empty.
    void Empty();

    /// @return the character at an index; '\0' out of range
    char GetAt(int nIndex) const;
    /// @return the character at an index, as GetAt()
    char operator[](int nIndex) const { return GetAt(nIndex); }
    /// Sets the character at an index; ignored out of range.
    void SetAt(int nIndex, char ch);
    /// @return the terminated characters, the string's; valid until it changes
    operator LPCSTR() const { return m_pchData; }

    /// @name Assignment and appending
    /// @{

    /// Replaces (operator=) or extends (operator+=) the string by a copy of
    /// the operand; a null text counts as empty.
    CString& operator=(const CString& stringSrc);
    CString& operator=(CString&& stringSrc) noexcept;
    CString& operator=(LPCSTR lpsz);
    CString& operator=(const unsigned char* psz);
    CString& operator=(char ch);

    CString& operator+=(const CString& string);
    CString& operator+=(LPCSTR lpsz);
    CString& operator+=(char ch);
    /// @}

    /// @name Comparison
    /// @{

    /// Compares with a text in strcmp order (Compare), lstrcmpi order
    /// (CompareNoCase) or the locale's order (Collate); a null pointer
    /// compares as the empty string. @return below 0, 0 or above 0
    int Compare(LPCSTR lpsz) const;
    int CompareNoCase(LPCSTR lpsz) const;
    int Collate(LPCSTR lpsz) const;
    /// @}

    /// @name Parts
    /// @{

    /// A part of the string as a new one: the middle, the left or right end,
    /// the leading run of characters in (SpanIncluding) or not in
    /// (SpanExcluding) a set. Counts and positions are clamped to the string.
    CString Mid(int nFirst, int nCount) const;
    CString Mid(int nFirst) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCSTR lpszCharSet) const;
    CString SpanExcluding(LPCSTR lpszCharSet) const;
    /// @}

    /// @name Changes in place
    /// @{

    /// Changes the string in place: case, order, white space (or the given
    /// characters) trimmed at an end, characters replaced, removed or
    /// inserted. The int results count what was replaced or removed, or give
    /// the new length (Insert, Delete).
    void MakeUpper();
    void MakeLower();
    void MakeReverse();
    void TrimRight();
    void TrimRight(char chTarget);
    void TrimRight(LPCSTR lpszTargets);
    void TrimLeft();
    void TrimLeft(char chTarget);
    void TrimLeft(LPCSTR lpszTargets);

    int Replace(char chOld, char chNew);
    int Replace(LPCSTR lpszOld, LPCSTR lpszNew);
    int Remove(char chRemove);
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, LPCSTR pstr);
    int Delete(int nIndex, int nCount = 1);
    /// @}

    /// @name Searching
    /// @{

    /// The index of a character, a text or one of a set of characters; -1
    /// when not found. Find with a start searches from that index on;
    /// ReverseFind searches from the end.
    int Find(char ch) const;
    int Find(char ch, int nStart) const;
    int Find(LPCSTR lpszSub) const;
    int Find(LPCSTR lpszSub, int nStart) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCSTR lpszCharSet) const;
    /// @}

    /// @name Formatting
    /// @{

    /// printf formatting of any length, from a format text or a string
    /// resource's. Pass CStrings as (LPCSTR).
    void Format(LPCSTR lpszFormat, ...);
    void Format(UINT nFormatID, ...);
    void FormatV(LPCSTR lpszFormat, va_list argList);
    /// @}

    /// Loads a string resource through the resource chain
    /// (AfxFindResourceHandle order).
    /// @return FALSE, and the string left unchanged, when no module has the string
    BOOL LoadString(UINT nID);

    /// @name Direct access
    /// @{

    /// A writable buffer of at least @p nMinBufLength characters plus the
    /// terminator (GetBufferSetLength: exactly that length), valid until
    /// ReleaseBuffer(). ReleaseBuffer(-1) takes the length up to the first
    /// terminator; a larger length is clamped. FreeExtra() gives unused room back.
    LPSTR GetBuffer(int nMinBufLength);
    void ReleaseBuffer(int nNewLength = -1);
    LPSTR GetBufferSetLength(int nNewLength);
    void FreeExtra();
    /// @}

private:
    CStringData* GetData() const { return reinterpret_cast<CStringData*>(m_pchData) - 1; }
    void AllocBuffer(int nLen);
    void AssignCopy(int nSrcLen, LPCSTR lpszSrcData);
    void ConcatInPlace(int nSrcLen, LPCSTR lpszSrcData);

    LPSTR m_pchData;
};

/// @name Concatenation and comparison of strings
/// @{

/// A new string of both operands (operator+), or the comparison of a string
/// with a string or a text in strcmp order (a null text as the empty string).
CLASSLIB_API CString operator+(const CString& string1, const CString& string2);
CLASSLIB_API CString operator+(const CString& string, LPCSTR lpsz);
CLASSLIB_API CString operator+(LPCSTR lpsz, const CString& string);
CLASSLIB_API CString operator+(const CString& string, char ch);
CLASSLIB_API CString operator+(char ch, const CString& string);

CLASSLIB_API bool operator==(const CString& s1, const CString& s2);
CLASSLIB_API bool operator==(const CString& s1, LPCSTR s2);
CLASSLIB_API bool operator==(LPCSTR s1, const CString& s2);
CLASSLIB_API bool operator!=(const CString& s1, const CString& s2);
CLASSLIB_API bool operator!=(const CString& s1, LPCSTR s2);
CLASSLIB_API bool operator!=(LPCSTR s1, const CString& s2);
CLASSLIB_API bool operator<(const CString& s1, const CString& s2);
CLASSLIB_API bool operator<(const CString& s1, LPCSTR s2);
CLASSLIB_API bool operator<(LPCSTR s1, const CString& s2);
CLASSLIB_API bool operator>(const CString& s1, const CString& s2);
CLASSLIB_API bool operator>(const CString& s1, LPCSTR s2);
CLASSLIB_API bool operator>(LPCSTR s1, const CString& s2);
CLASSLIB_API bool operator<=(const CString& s1, const CString& s2);
CLASSLIB_API bool operator<=(const CString& s1, LPCSTR s2);
CLASSLIB_API bool operator<=(LPCSTR s1, const CString& s2);
CLASSLIB_API bool operator>=(const CString& s1, const CString& s2);
CLASSLIB_API bool operator>=(const CString& s1, LPCSTR s2);
CLASSLIB_API bool operator>=(LPCSTR s1, const CString& s2);
/// @}

/// @}

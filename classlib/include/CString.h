// ANSI string of the class library. One pointer wide, so it passes through
// records and exported signatures as a plain pointer to its characters; the
// length and capacity live in a header just before them.
#pragma once
#include "afxapi.h"
#include <cstdarg>

struct CStringData {
    long nRefs; // always 1: every CString owns its characters
    int nDataLength;
    int nAllocLength;
    char* data() { return reinterpret_cast<char*>(this + 1); }
};

class CLASSLIB_API CString {
public:
    CString();
    CString(const CString& stringSrc);
    CString(CString&& stringSrc) noexcept;
    // A value below 0x10000 is taken as a string resource id, as MAKEINTRESOURCE gives.
    CString(LPCSTR lpsz);
    CString(LPCSTR lpch, int nLength);
    CString(const unsigned char* psz);
    CString(char ch, int nRepeat = 1);
    ~CString();

    int GetLength() const { return GetData()->nDataLength; }
    BOOL IsEmpty() const { return GetData()->nDataLength == 0; }
    void Empty();

    // Out-of-range indexes read as '\0' and are ignored by SetAt.
    char GetAt(int nIndex) const;
    char operator[](int nIndex) const { return GetAt(nIndex); }
    void SetAt(int nIndex, char ch);
    operator LPCSTR() const { return m_pchData; }

    CString& operator=(const CString& stringSrc);
    CString& operator=(CString&& stringSrc) noexcept;
    CString& operator=(LPCSTR lpsz);
    CString& operator=(const unsigned char* psz);
    CString& operator=(char ch);

    CString& operator+=(const CString& string);
    CString& operator+=(LPCSTR lpsz);
    CString& operator+=(char ch);

    // strcmp/lstrcmpi order; a null pointer compares as the empty string.
    int Compare(LPCSTR lpsz) const;
    int CompareNoCase(LPCSTR lpsz) const;
    int Collate(LPCSTR lpsz) const;

    // Counts and positions are clamped to the string, as the class library always did.
    CString Mid(int nFirst, int nCount) const;
    CString Mid(int nFirst) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCSTR lpszCharSet) const;
    CString SpanExcluding(LPCSTR lpszCharSet) const;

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

    // -1 when not found; Find with a start searches from that index on.
    int Find(char ch) const;
    int Find(char ch, int nStart) const;
    int Find(LPCSTR lpszSub) const;
    int Find(LPCSTR lpszSub, int nStart) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCSTR lpszCharSet) const;

    // printf formatting of any length. Pass CStrings as (LPCSTR).
    void Format(LPCSTR lpszFormat, ...);
    void Format(UINT nFormatID, ...);
    void FormatV(LPCSTR lpszFormat, va_list argList);

    // Through the resource chain (AfxFindResourceHandle order). FALSE, and the
    // string left unchanged, when no module has the string.
    BOOL LoadString(UINT nID);

    // A writable buffer of at least nMinBufLength characters plus the NUL.
    // ReleaseBuffer(-1) takes the length up to the first NUL; a larger length is clamped.
    LPSTR GetBuffer(int nMinBufLength);
    void ReleaseBuffer(int nNewLength = -1);
    LPSTR GetBufferSetLength(int nNewLength);
    void FreeExtra();

private:
    CStringData* GetData() const { return reinterpret_cast<CStringData*>(m_pchData) - 1; }
    void AllocBuffer(int nLen);
    void AssignCopy(int nSrcLen, LPCSTR lpszSrcData);
    void ConcatInPlace(int nSrcLen, LPCSTR lpszSrcData);

    LPSTR m_pchData;
};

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

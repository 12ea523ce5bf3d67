/*
 * Implements a byte string whose only pointer addresses its characters, with a CStringData header
 * for length and capacity directly in front of them. Strings without a block of their own point at
 * the shared g_nil, which must not be written or freed; any other block belongs to one string,
 * since copying duplicates the characters. Assignment and appending go through AssignCopy and
 * ConcatInPlace, which reuse the block when it is large enough. Replace, Insert and FormatV build
 * their result in a second string and move it in, because their arguments may point into this one.
 * Outside code writes between GetBuffer and ReleaseBuffer.
 */
#include "CString.h"
#include "CException.h"
#include "ResourceChain.h"
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {
// Has the layout of an allocated block, header then terminator, so an empty string can be read
// like any other.
struct NilString {
    CStringData data;
    char terminator;
};
// Shared by every empty string and never written: nAllocLength 0 marks it.
NilString g_nil = {{-1, 0, 0}, '\0'};

char* nilChars() {
    return g_nil.data.data();
}

CStringData* allocData(int nLen) {
    // The limit keeps header, characters and terminator together within INT_MAX, and a negative
    // length counts as out of memory.
    if (nLen < 0 || static_cast<size_t>(nLen) > INT_MAX - sizeof(CStringData) - 1) AfxThrowMemoryException();
    auto* p = static_cast<CStringData*>(std::malloc(sizeof(CStringData) + nLen + 1));
    if (!p) AfxThrowMemoryException();
    p->nRefs = 1;
    p->nDataLength = 0;
    p->nAllocLength = nLen;
    p->data()[0] = '\0';
    return p;
}

void freeData(char* pch) {
    // The header sits just before the characters, so stepping back by one CStringData gives the
    // address malloc returned. The shared block is static and must not reach free.
    if (pch != nilChars()) std::free(reinterpret_cast<CStringData*>(pch) - 1);
}

int safeLen(LPCSTR lpsz) {
    return lpsz ? static_cast<int>(std::strlen(lpsz)) : 0;
}

// An address below 65536 is taken as a resource id in the MAKEINTRESOURCE manner, not as text.
bool isResourceId(LPCSTR lpsz) {
    return lpsz && (reinterpret_cast<ULONG_PTR>(lpsz) >> 16) == 0;
}

bool loadStringFrom(HINSTANCE hInst, UINT nID, CString& out) {
    // String ids are 16 bits; the loader would take a larger one modulo
    // 65536 and hand back some other string.
    if (nID > 0xFFFF) return false;
    LPCWSTR text = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource text itself. That text
    // need not end in a NUL, so nChars is passed on instead of -1.
    int nChars = ::LoadStringW(hInst, nID, reinterpret_cast<LPWSTR>(&text), 0);
    if (nChars <= 0 || !text) return false;
    // The byte count is asked for separately, since one wide character may need more than one byte
    // in the ANSI code page.
    int nBytes = ::WideCharToMultiByte(CP_ACP, 0, text, nChars, nullptr, 0, nullptr, nullptr);
    if (nBytes <= 0) return false;
    LPSTR buf = out.GetBufferSetLength(nBytes);
    ::WideCharToMultiByte(CP_ACP, 0, text, nChars, buf, nBytes, nullptr, nullptr);
    out.ReleaseBuffer(nBytes);
    return true;
}
} // namespace

CString::CString() : m_pchData(nilChars()) {}

CString::CString(const CString& stringSrc) : m_pchData(nilChars()) {
    AssignCopy(stringSrc.GetLength(), stringSrc.m_pchData);
}

// The source is left pointing at the shared empty block, so it stays usable and its destructor
// frees nothing.
CString::CString(CString&& stringSrc) noexcept : m_pchData(std::exchange(stringSrc.m_pchData, nilChars())) {}

CString::CString(LPCSTR lpsz) : m_pchData(nilChars()) {
    // If the resource cannot be loaded, the string simply stays empty.
    if (isResourceId(lpsz))
        LoadString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpsz)));
    else
        AssignCopy(safeLen(lpsz), lpsz);
}

CString::CString(LPCSTR lpch, int nLength) : m_pchData(nilChars()) {
    if (lpch && nLength > 0) AssignCopy(nLength, lpch);
}

CString::CString(const unsigned char* psz) : CString(reinterpret_cast<LPCSTR>(psz)) {}

CString::CString(char ch, int nRepeat) : m_pchData(nilChars()) {
    if (nRepeat > 0) {
        // AllocBuffer sets the length and the terminator but leaves the characters unset, so they
        // must be filled at once.
        AllocBuffer(nRepeat);
        std::memset(m_pchData, ch, nRepeat);
    }
}

CString::~CString() {
    freeData(m_pchData);
}

void CString::AllocBuffer(int nLen) {
    // Leaves the old characters in place until the new block exists.
    char* old = m_pchData;
    if (nLen == 0) {
        m_pchData = nilChars();
    } else {
        CStringData* p = allocData(nLen);
        p->nDataLength = nLen;
        p->data()[nLen] = '\0';
        m_pchData = p->data();
    }
    freeData(old);
}

void CString::AssignCopy(int nSrcLen, LPCSTR lpszSrcData) {
    // safeLen gives 0 for a null pointer, so a null source ends here and is not copied from.
    if (nSrcLen == 0) {
        Empty();
        return;
    }
    CStringData* d = GetData();
    if (d->nAllocLength >= nSrcLen) {
        // The source may lie inside this string, as when TrimLeft passes m_pchData + i, so the
        // ranges can overlap.
        std::memmove(m_pchData, lpszSrcData, nSrcLen);
        d->nDataLength = nSrcLen;
        m_pchData[nSrcLen] = '\0';
        return;
    }
    CStringData* p = allocData(nSrcLen);
    std::memcpy(p->data(), lpszSrcData, nSrcLen);
    p->nDataLength = nSrcLen;
    p->data()[nSrcLen] = '\0';
    // The old block is freed last because the source may still point into it.
    freeData(std::exchange(m_pchData, p->data()));
}

void CString::ConcatInPlace(int nSrcLen, LPCSTR lpszSrcData) {
    if (nSrcLen <= 0) return;
    CStringData* d = GetData();
    int nOld = d->nDataLength;
    // Written as a subtraction so that the test cannot overflow before it has checked the sum.
    if (nSrcLen > INT_MAX - 64 - nOld) AfxThrowMemoryException();
    int nNew = nOld + nSrcLen;
    // The shared empty block has capacity 0 and nSrcLen is at least 1 here, so an empty string
    // takes the allocating branch and g_nil is not written.
    if (d->nAllocLength >= nNew) {
        std::memmove(m_pchData + nOld, lpszSrcData, nSrcLen);
    } else {
        // Grow geometrically so repeated appends stay linear.
        int nAlloc = nNew;
        // With 10 old characters, appending 3 reserves 20, while appending 15 reserves exactly 25.
        // Very long strings get just what they need, so the doubling cannot overflow.
        if (nOld < INT_MAX / 4) nAlloc = nNew > nOld * 2 ? nNew : nOld * 2;
        CStringData* p = allocData(nAlloc);
        std::memcpy(p->data(), m_pchData, nOld);
        std::memcpy(p->data() + nOld, lpszSrcData, nSrcLen);
        // Freed only after both copies, so appending a string to itself works.
        freeData(std::exchange(m_pchData, p->data()));
    }
    // The header is fetched again because d may refer to the block just freed.
    GetData()->nDataLength = nNew;
    m_pchData[nNew] = '\0';
}

void CString::Empty() {
    freeData(m_pchData);
    m_pchData = nilChars();
}

char CString::GetAt(int nIndex) const {
    return (nIndex >= 0 && nIndex < GetLength()) ? m_pchData[nIndex] : '\0';
}

void CString::SetAt(int nIndex, char ch) {
    // An index outside the text is ignored, which also keeps writes away from the shared empty
    // block. Storing a NUL does not shorten the recorded length.
    if (nIndex >= 0 && nIndex < GetLength()) m_pchData[nIndex] = ch;
}

CString& CString::operator=(const CString& stringSrc) {
    if (this != &stringSrc) AssignCopy(stringSrc.GetLength(), stringSrc.m_pchData);
    return *this;
}

CString& CString::operator=(CString&& stringSrc) noexcept {
    // Without this test a self-move would free the block it is about to take.
    if (this != &stringSrc) {
        freeData(m_pchData);
        m_pchData = std::exchange(stringSrc.m_pchData, nilChars());
    }
    return *this;
}

CString& CString::operator=(LPCSTR lpsz) {
    // The pointer is taken as text here; only the constructor recognises resource ids.
    AssignCopy(safeLen(lpsz), lpsz);
    return *this;
}

CString& CString::operator=(const unsigned char* psz) {
    return *this = reinterpret_cast<LPCSTR>(psz);
}

CString& CString::operator=(char ch) {
    AssignCopy(1, &ch);
    return *this;
}

CString& CString::operator+=(const CString& string) {
    ConcatInPlace(string.GetLength(), string.m_pchData);
    return *this;
}

CString& CString::operator+=(LPCSTR lpsz) {
    ConcatInPlace(safeLen(lpsz), lpsz);
    return *this;
}

CString& CString::operator+=(char ch) {
    ConcatInPlace(1, &ch);
    return *this;
}

CString operator+(const CString& string1, const CString& string2) {
    CString s(string1);
    s += string2;
    return s;
}
CString operator+(const CString& string, LPCSTR lpsz) {
    CString s(string);
    s += lpsz;
    return s;
}
CString operator+(LPCSTR lpsz, const CString& string) {
    CString s;
    s += lpsz;
    s += string;
    return s;
}
CString operator+(const CString& string, char ch) {
    CString s(string);
    s += ch;
    return s;
}
CString operator+(char ch, const CString& string) {
    CString s(ch);
    s += string;
    return s;
}

int CString::Compare(LPCSTR lpsz) const {
    // A null argument compares like an empty string, and the comparison stops at the first NUL.
    return std::strcmp(m_pchData, lpsz ? lpsz : "");
}
int CString::CompareNoCase(LPCSTR lpsz) const {
    return _stricmp(m_pchData, lpsz ? lpsz : "");
}
int CString::Collate(LPCSTR lpsz) const {
    return std::strcoll(m_pchData, lpsz ? lpsz : "");
}

bool operator==(const CString& s1, const CString& s2) {
    // The length test settles unequal lengths without reading the text. It also keeps apart
    // strings that agree up to an embedded NUL but differ in length.
    return s1.GetLength() == s2.GetLength() && s1.Compare(s2) == 0;
}
bool operator==(const CString& s1, LPCSTR s2) {
    return s1.Compare(s2) == 0;
}
bool operator==(LPCSTR s1, const CString& s2) {
    return s2.Compare(s1) == 0;
}
bool operator!=(const CString& s1, const CString& s2) {
    return !(s1 == s2);
}
bool operator!=(const CString& s1, LPCSTR s2) {
    return s1.Compare(s2) != 0;
}
bool operator!=(LPCSTR s1, const CString& s2) {
    return s2.Compare(s1) != 0;
}
bool operator<(const CString& s1, const CString& s2) {
    return s1.Compare(s2) < 0;
}
bool operator<(const CString& s1, LPCSTR s2) {
    return s1.Compare(s2) < 0;
}
bool operator<(LPCSTR s1, const CString& s2) {
    // The operands are swapped to use the member function, so the sign is reversed: s1 < s2 holds
    // when s2 compares greater than s1.
    return s2.Compare(s1) > 0;
}
bool operator>(const CString& s1, const CString& s2) {
    return s1.Compare(s2) > 0;
}
bool operator>(const CString& s1, LPCSTR s2) {
    return s1.Compare(s2) > 0;
}
bool operator>(LPCSTR s1, const CString& s2) {
    return s2.Compare(s1) < 0;
}
bool operator<=(const CString& s1, const CString& s2) {
    return s1.Compare(s2) <= 0;
}
bool operator<=(const CString& s1, LPCSTR s2) {
    return s1.Compare(s2) <= 0;
}
bool operator<=(LPCSTR s1, const CString& s2) {
    return s2.Compare(s1) >= 0;
}
bool operator>=(const CString& s1, const CString& s2) {
    return s1.Compare(s2) >= 0;
}
bool operator>=(const CString& s1, LPCSTR s2) {
    return s1.Compare(s2) >= 0;
}
bool operator>=(LPCSTR s1, const CString& s2) {
    return s2.Compare(s1) <= 0;
}

CString CString::Mid(int nFirst, int nCount) const {
    int nLen = GetLength();
    if (nFirst < 0) nFirst = 0;
    if (nCount < 0) nCount = 0;
    if (nFirst >= nLen) return CString();
    // Subtracting avoids the overflow that nFirst + nCount would cause when the one-argument Mid
    // passes INT_MAX. For "abcde", Mid(3) cuts the count to 2 and gives "de".
    if (nCount > nLen - nFirst) nCount = nLen - nFirst;
    return CString(m_pchData + nFirst, nCount);
}

CString CString::Mid(int nFirst) const {
    return Mid(nFirst, INT_MAX);
}

CString CString::Left(int nCount) const {
    return Mid(0, nCount);
}

CString CString::Right(int nCount) const {
    int nLen = GetLength();
    if (nCount < 0) nCount = 0;
    if (nCount > nLen) nCount = nLen;
    return CString(m_pchData + nLen - nCount, nCount);
}

CString CString::SpanIncluding(LPCSTR lpszCharSet) const {
    // A null set matches no character, so the result is empty; in SpanExcluding it stops nothing
    // and gives the text up to the first NUL.
    return Left(static_cast<int>(std::strspn(m_pchData, lpszCharSet ? lpszCharSet : "")));
}

CString CString::SpanExcluding(LPCSTR lpszCharSet) const {
    return Left(static_cast<int>(std::strcspn(m_pchData, lpszCharSet ? lpszCharSet : "")));
}

void CString::MakeUpper() {
    // The test keeps the shared empty block from being handed to a function that writes in place.
    if (!IsEmpty()) ::CharUpperBuffA(m_pchData, GetLength());
}

void CString::MakeLower() {
    if (!IsEmpty()) ::CharLowerBuffA(m_pchData, GetLength());
}

void CString::MakeReverse() {
    for (int i = 0, j = GetLength() - 1; i < j; ++i, --j)
        std::swap(m_pchData[i], m_pchData[j]);
}

namespace {
bool isSpace(char c) {
    // The cast matters for characters above 0x7F, which are negative where char is signed and not
    // valid arguments for isspace.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
} // namespace

void CString::TrimRight() {
    int n = GetLength();
    while (n > 0 && isSpace(m_pchData[n - 1]))
        --n;
    // The shorter text fits the existing block, so only the length and terminator change. If
    // nothing is left, AssignCopy drops the block.
    if (n != GetLength()) AssignCopy(n, m_pchData);
}

void CString::TrimRight(char chTarget) {
    int n = GetLength();
    while (n > 0 && m_pchData[n - 1] == chTarget)
        --n;
    if (n != GetLength()) AssignCopy(n, m_pchData);
}

void CString::TrimRight(LPCSTR lpszTargets) {
    int n = GetLength();
    while (n > 0 && lpszTargets && std::strchr(lpszTargets, m_pchData[n - 1]))
        --n;
    if (n != GetLength()) AssignCopy(n, m_pchData);
}

void CString::TrimLeft() {
    int i = 0, n = GetLength();
    while (i < n && isSpace(m_pchData[i]))
        ++i;
    if (i) AssignCopy(n - i, m_pchData + i);
}

void CString::TrimLeft(char chTarget) {
    int i = 0, n = GetLength();
    while (i < n && m_pchData[i] == chTarget)
        ++i;
    if (i) AssignCopy(n - i, m_pchData + i);
}

void CString::TrimLeft(LPCSTR lpszTargets) {
    int i = 0, n = GetLength();
    // strchr also finds the terminator of the set, so a NUL in the string is tested for first and
    // ends the trimming.
    while (i < n && lpszTargets && m_pchData[i] && std::strchr(lpszTargets, m_pchData[i]))
        ++i;
    if (i) AssignCopy(n - i, m_pchData + i);
}

int CString::Replace(char chOld, char chNew) {
    int nCount = 0;
    if (chOld == chNew) return 0;
    for (int i = 0; i < GetLength(); ++i) {
        if (m_pchData[i] == chOld) {
            m_pchData[i] = chNew;
            ++nCount;
        }
    }
    return nCount;
}

int CString::Replace(LPCSTR lpszOld, LPCSTR lpszNew) {
    int nOld = safeLen(lpszOld);
    // An empty search text would match at every position without moving forward, so the loop below
    // would not end.
    if (nOld == 0) return 0;
    int nNew = safeLen(lpszNew);
    CString result;
    int nCount = 0;
    LPCSTR p = m_pchData;
    LPCSTR end = m_pchData + GetLength();
    while (p < end) {
        LPCSTR hit = std::strstr(p, lpszOld);
        if (!hit) break;
        result.ConcatInPlace(static_cast<int>(hit - p), p);
        result.ConcatInPlace(nNew, lpszNew);
        // The search goes on behind the match, so inserted text is not searched again. Replacing
        // "aa" by "b" in "aaa" gives "ba" and a count of 1.
        p = hit + nOld;
        ++nCount;
    }
    // Without a match the string and its buffer stay untouched.
    if (nCount) {
        result.ConcatInPlace(static_cast<int>(end - p), p);
        *this = std::move(result);
    }
    return nCount;
}

int CString::Remove(char chRemove) {
    int n = GetLength(), out = 0;
    for (int i = 0; i < n; ++i) {
        // out never gets ahead of i, so the text can be compacted in place: removing 'a' from
        // "banana" leaves "bnn" and returns 3.
        if (m_pchData[i] != chRemove) m_pchData[out++] = m_pchData[i];
    }
    // For an empty string both counts are 0, so this test also protects the shared block.
    if (out != n) {
        GetData()->nDataLength = out;
        m_pchData[out] = '\0';
    }
    return n - out;
}

int CString::Insert(int nIndex, char ch) {
    char s[2] = {ch, '\0'};
    return ch ? Insert(nIndex, s) : GetLength();
}

int CString::Insert(int nIndex, LPCSTR pstr) {
    int n = GetLength();
    if (nIndex < 0) nIndex = 0;
    if (nIndex > n) nIndex = n;
    // pstr may point into this string, so the old text stays intact until the result is complete.
    // Inserting "XY" at 1 in "abc" gives "aXYbc" and returns 5.
    CString result(m_pchData, nIndex);
    result += pstr;
    result.ConcatInPlace(n - nIndex, m_pchData + nIndex);
    *this = std::move(result);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount) {
    int n = GetLength();
    if (nIndex < 0) nIndex = 0;
    if (nCount <= 0 || nIndex >= n) return n;
    if (nCount > n - nIndex) nCount = n - nIndex;
    // The extra byte moves the terminator along. Deleting 2 at index 1 from "abcdef" moves 6 - 1 -
    // 2 + 1 = 4 bytes and leaves "adef".
    std::memmove(m_pchData + nIndex, m_pchData + nIndex + nCount, n - nIndex - nCount + 1);
    GetData()->nDataLength = n - nCount;
    return n - nCount;
}

int CString::Find(char ch) const {
    return Find(ch, 0);
}

int CString::Find(char ch, int nStart) const {
    if (ch == '\0' || nStart >= GetLength()) return -1;
    if (nStart < 0) nStart = 0;
    // The search is bounded by the recorded length, so an embedded NUL does not stop it.
    const void* p = std::memchr(m_pchData + nStart, ch, GetLength() - nStart);
    return p ? static_cast<int>(static_cast<LPCSTR>(p) - m_pchData) : -1;
}

int CString::Find(LPCSTR lpszSub) const {
    return Find(lpszSub, 0);
}

int CString::Find(LPCSTR lpszSub, int nStart) const {
    // A start equal to the length is allowed, unlike in the character search, because an empty
    // substring is found there.
    if (!lpszSub || nStart > GetLength()) return -1;
    if (nStart < 0) nStart = 0;
    LPCSTR p = std::strstr(m_pchData + nStart, lpszSub);
    return p ? static_cast<int>(p - m_pchData) : -1;
}

int CString::ReverseFind(char ch) const {
    if (ch == '\0') return -1;
    for (int i = GetLength() - 1; i >= 0; --i) {
        if (m_pchData[i] == ch) return i;
    }
    return -1;
}

int CString::FindOneOf(LPCSTR lpszCharSet) const {
    if (!lpszCharSet) return -1;
    LPCSTR p = std::strpbrk(m_pchData, lpszCharSet);
    return p ? static_cast<int>(p - m_pchData) : -1;
}

void CString::FormatV(LPCSTR lpszFormat, va_list argList) {
    if (!lpszFormat) {
        Empty();
        return;
    }
    va_list sizing;
    // A va_list can be walked only once, so the measuring pass needs its own copy.
    va_copy(sizing, argList);
    // With no buffer, vsnprintf returns the length needed without the NUL, or a negative value on
    // an error, which leaves the string empty.
    int nLen = std::vsnprintf(nullptr, 0, lpszFormat, sizing);
    va_end(sizing);
    if (nLen < 0) {
        Empty();
        return;
    }
    // Built apart: the arguments may point into this string.
    CString result;
    LPSTR buf = result.GetBuffer(nLen);
    // The extra byte exists because allocData reserves one beyond the requested length.
    std::vsnprintf(buf, static_cast<size_t>(nLen) + 1, lpszFormat, argList);
    result.ReleaseBuffer(nLen);
    *this = std::move(result);
}

void CString::Format(LPCSTR lpszFormat, ...) {
    va_list args;
    va_start(args, lpszFormat);
    FormatV(lpszFormat, args);
    va_end(args);
}

void CString::Format(UINT nFormatID, ...) {
    CString strFormat;
    if (!strFormat.LoadString(nFormatID)) {
        Empty();
        return;
    }
    va_list args;
    va_start(args, nFormatID);
    FormatV(strFormat, args);
    va_end(args);
}

BOOL CString::LoadString(UINT nID) {
    // Loaded apart, so the current text survives when no module has the string. The first module
    // in the chain that has it wins.
    CString loaded;
    for (HINSTANCE hInst : classlib::resourceChain()) {
        if (loadStringFrom(hInst, nID, loaded)) {
            *this = std::move(loaded);
            return TRUE;
        }
    }
    return FALSE;
}

LPSTR CString::GetBuffer(int nMinBufLength) {
    CStringData* d = GetData();
    // The request is raised to the current length, so the existing text is kept whole. After
    // writing, the caller has to call ReleaseBuffer to bring the stored length up to date.
    if (nMinBufLength < d->nDataLength) nMinBufLength = d->nDataLength;
    if (nMinBufLength < 1) nMinBufLength = 1; // never hand out the shared empty block
    if (d->nAllocLength < nMinBufLength) {
        CStringData* p = allocData(nMinBufLength);
        std::memcpy(p->data(), m_pchData, d->nDataLength + 1);
        p->nDataLength = d->nDataLength;
        freeData(std::exchange(m_pchData, p->data()));
    }
    return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength) {
    CStringData* d = GetData();
    // Capacity 0 marks the shared empty block, which must not be written.
    if (d->nAllocLength == 0) return;
    // A negative length asks for the text to be measured, and one that is too large is cut. With
    // capacity 10, -1 on "abc" gives 3 and 25 gives 10.
    if (nNewLength < 0 || nNewLength > d->nAllocLength) {
        // Bounded: a buffer the caller forgot to terminate is cut at its capacity.
        const void* nul = std::memchr(m_pchData, '\0', d->nAllocLength);
        int nFound = nul ? static_cast<int>(static_cast<const char*>(nul) - m_pchData) : d->nAllocLength;
        nNewLength = nNewLength < 0 ? nFound : d->nAllocLength;
    }
    d->nDataLength = nNewLength;
    m_pchData[nNewLength] = '\0';
}

LPSTR CString::GetBufferSetLength(int nNewLength) {
    if (nNewLength < 0) nNewLength = 0;
    GetBuffer(nNewLength);
    // GetBuffer may have replaced the block, so the header is fetched only now. Characters beyond
    // the old length are unset until the caller fills them.
    GetData()->nDataLength = nNewLength;
    m_pchData[nNewLength] = '\0';
    return m_pchData;
}

void CString::FreeExtra() {
    CStringData* d = GetData();
    if (d->nAllocLength != d->nDataLength) {
        // A fresh string gets a block of exactly the text's length, and moving it in frees the
        // larger one. The shared empty block has both lengths 0 and does not get here.
        CString copy(m_pchData, d->nDataLength);
        *this = std::move(copy);
    }
}

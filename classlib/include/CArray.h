// Growable arrays of the class library. Elements are constructed in place and
// moved on growth; an index outside the array throws CInvalidArgException*,
// running out of memory throws CMemoryException*.
#pragma once
#include "CObject.h"
#include "CException.h"
#include "CString.h"
#include <climits>
#include <new>
#include <utility>

template <class TYPE, class ARG_TYPE = const TYPE&> class CArray : public CObject {
public:
    CArray() = default;
    ~CArray() override { RemoveAll(); }

    int GetSize() const { return m_nSize; }
    int GetCount() const { return m_nSize; }
    BOOL IsEmpty() const { return m_nSize == 0; }
    int GetUpperBound() const { return m_nSize - 1; }

    // New elements are value-initialised; nGrowBy -1 keeps the current step (0: automatic).
    void SetSize(int nNewSize, int nGrowBy = -1) {
        if (nNewSize < 0) AfxThrowInvalidArgException();
        if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
        if (nNewSize == 0) {
            RemoveAll(); // as callers expect: SetSize(0) gives the memory back
            return;
        }
        if (nNewSize > m_nMaxSize) Reserve(Grown(nNewSize));
        for (int i = m_nSize; i < nNewSize; ++i)
            new (&m_pData[i]) TYPE();
        for (int i = nNewSize; i < m_nSize; ++i)
            m_pData[i].~TYPE();
        m_nSize = nNewSize;
    }
    void FreeExtra() {
        if (m_nSize != m_nMaxSize) Reallocate(m_nSize);
    }
    void RemoveAll() {
        for (int i = 0; i < m_nSize; ++i)
            m_pData[i].~TYPE();
        ::operator delete(m_pData);
        m_pData = nullptr;
        m_nSize = m_nMaxSize = 0;
    }

    TYPE GetAt(int nIndex) const { return m_pData[Checked(nIndex)]; }
    void SetAt(int nIndex, ARG_TYPE newElement) { m_pData[Checked(nIndex)] = newElement; }
    TYPE& ElementAt(int nIndex) { return m_pData[Checked(nIndex)]; }
    const TYPE& ElementAt(int nIndex) const { return m_pData[Checked(nIndex)]; }
    TYPE operator[](int nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }
    const TYPE* GetData() const { return m_pData; }
    TYPE* GetData() { return m_pData; }

    void SetAtGrow(int nIndex, ARG_TYPE newElement) {
        if (nIndex < 0) AfxThrowInvalidArgException();
        if (nIndex == INT_MAX) AfxThrowMemoryException();
        TYPE copy(newElement); // newElement may live in this array
        if (nIndex >= m_nSize) SetSize(nIndex + 1);
        m_pData[nIndex] = std::move(copy);
    }
    int Add(ARG_TYPE newElement) {
        TYPE copy(newElement);
        if (m_nSize == m_nMaxSize) Reserve(Grown(m_nSize + 1));
        new (&m_pData[m_nSize]) TYPE(std::move(copy));
        return m_nSize++;
    }
    int Append(const CArray& src) {
        int nOldSize = m_nSize;
        if (&src == this) {
            CArray copy;
            copy.Copy(src);
            return Append(copy);
        }
        if (src.m_nSize > INT_MAX - m_nSize) AfxThrowMemoryException();
        if (m_nSize + src.m_nSize > m_nMaxSize) Reserve(Grown(m_nSize + src.m_nSize));
        for (int i = 0; i < src.m_nSize; ++i)
            new (&m_pData[m_nSize++]) TYPE(src.m_pData[i]);
        return nOldSize;
    }
    void Copy(const CArray& src) {
        if (&src == this) return;
        RemoveAll();
        Append(src);
    }

    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1) {
        if (nIndex < 0 || nCount < 0) AfxThrowInvalidArgException();
        if (nCount == 0) return;
        TYPE copy(newElement);
        if (nIndex >= m_nSize) {
            if (nCount > INT_MAX - nIndex) AfxThrowMemoryException();
            SetSize(nIndex + nCount);
        } else {
            if (nCount > INT_MAX - m_nSize) AfxThrowMemoryException();
            int nOldSize = m_nSize;
            SetSize(m_nSize + nCount);
            for (int i = nOldSize - 1; i >= nIndex; --i)
                m_pData[i + nCount] = std::move(m_pData[i]);
        }
        for (int i = nIndex; i < nIndex + nCount; ++i)
            m_pData[i] = copy;
    }
    void InsertAt(int nStartIndex, const CArray* pNewArray) {
        if (!pNewArray || nStartIndex < 0) AfxThrowInvalidArgException();
        CArray copy;
        copy.Copy(*pNewArray);
        if (copy.m_nSize == 0) return;
        InsertAt(nStartIndex, copy.m_pData[0], copy.m_nSize);
        for (int i = 1; i < copy.m_nSize; ++i)
            m_pData[nStartIndex + i] = copy.m_pData[i];
    }
    void RemoveAt(int nIndex, int nCount = 1) {
        if (nIndex < 0 || nCount < 0 || nCount > m_nSize - nIndex) AfxThrowInvalidArgException();
        for (int i = nIndex; i + nCount < m_nSize; ++i)
            m_pData[i] = std::move(m_pData[i + nCount]);
        for (int i = m_nSize - nCount; i < m_nSize; ++i)
            m_pData[i].~TYPE();
        m_nSize -= nCount;
    }

protected:
    int Checked(int nIndex) const {
        if (nIndex < 0 || nIndex >= m_nSize) AfxThrowInvalidArgException();
        return nIndex;
    }
    int Grown(int nNeeded) const {
        int step = m_nGrowBy;
        if (step == 0) {
            step = m_nSize / 8;
            step = step < 4 ? 4 : (step > 1024 ? 1024 : step);
        }
        return nNeeded > INT_MAX - step ? nNeeded
                                        : (nNeeded < m_nMaxSize + step ? m_nMaxSize + step : nNeeded);
    }
    void Reserve(int nMax) {
        if (nMax > m_nMaxSize) Reallocate(nMax);
    }
    void Reallocate(int nMax) {
        if (static_cast<size_t>(nMax) > static_cast<size_t>(INT_MAX) / sizeof(TYPE))
            AfxThrowMemoryException();
        TYPE* pNew = nullptr;
        if (nMax > 0) {
            pNew = static_cast<TYPE*>(::operator new(static_cast<size_t>(nMax) * sizeof(TYPE), std::nothrow));
            if (!pNew) AfxThrowMemoryException();
        }
        for (int i = 0; i < m_nSize; ++i) {
            new (&pNew[i]) TYPE(std::move(m_pData[i]));
            m_pData[i].~TYPE();
        }
        ::operator delete(m_pData);
        m_pData = pNew;
        m_nMaxSize = nMax;
    }

    TYPE* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
    int m_nGrowBy = 0;
};

class CPtrArray : public CArray<void*, void*> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CWordArray : public CArray<WORD, WORD> {};
class CByteArray : public CArray<BYTE, BYTE> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CStringArray : public CArray<CString, const CString&> {};

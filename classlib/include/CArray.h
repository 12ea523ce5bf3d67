/// @file
/// Growable arrays of the class library.
#pragma once
#include "CObject.h"
#include "CException.h"
#include "CString.h"
#include <climits>
#include <new>
#include <utility>

/// @addtogroup classlib
/// @{

/// A growable array of the class library.
///
/// Elements are constructed in place and moved on growth; an index outside
/// the array throws CInvalidArgException*, running out of memory throws
/// CMemoryException*. The whole template lives in this header: an array
/// filled by Melvox (the partner's music list) and freed by a host allocates
/// and frees through the C++ runtime both share, the one shipped beside
/// the DLLs. One thread at a time per object.
template <class TYPE, class ARG_TYPE = const TYPE&> class CArray : public CObject {
public:
    /// An empty array.
    CArray() = default;
    /// Destroys the elements and frees their memory.
    ~CArray() override { RemoveAll(); }

    /// @name Size
    /// @{

    /// The number of elements (GetSize, GetCount), whether there are none,
    /// and the last index (-1 when empty).
    int GetSize() const { return m_nSize; }
    /// The number of elements, as GetSize().
    int GetCount() const { return m_nSize; }
    /// TRUE when there are no elements.
    BOOL IsEmpty() const { return m_nSize == 0; }
    /// The last index; -1 when empty.
    int GetUpperBound() const { return m_nSize - 1; }
    /// @}

    /// Grows or shrinks the array; new elements are value-initialised, and
    /// SetSize(0) gives the memory back.
    /// @param nNewSize the new size; below 0 throws
    /// @param nGrowBy  the growth step; -1 keeps the current one (0: automatic)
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
    /// Gives unused room back.
    void FreeExtra() {
        if (m_nSize != m_nMaxSize) Reallocate(m_nSize);
    }
    /// Destroys every element and frees the memory.
    void RemoveAll() {
        for (int i = 0; i < m_nSize; ++i)
            m_pData[i].~TYPE();
        ::operator delete(m_pData);
        m_pData = nullptr;
        m_nSize = m_nMaxSize = 0;
    }

    /// @name Elements
    /// @{

    /// Reads, writes or refers to the element at an index; an index outside
    /// the array throws CInvalidArgException*. GetData() gives the elements'
    /// memory, the array's, valid until it grows or shrinks.
    TYPE GetAt(int nIndex) const { return m_pData[Checked(nIndex)]; }
    /// Writes the element at an index.
    void SetAt(int nIndex, ARG_TYPE newElement) { m_pData[Checked(nIndex)] = newElement; }
    /// The element at an index, by reference.
    TYPE& ElementAt(int nIndex) { return m_pData[Checked(nIndex)]; }
    /// The element at an index, by reference.
    const TYPE& ElementAt(int nIndex) const { return m_pData[Checked(nIndex)]; }
    /// The element at an index, as GetAt().
    TYPE operator[](int nIndex) const { return GetAt(nIndex); }
    /// The element at an index, as ElementAt().
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }
    /// The elements' memory.
    const TYPE* GetData() const { return m_pData; }
    /// The elements' memory.
    TYPE* GetData() { return m_pData; }
    /// @}

    /// Sets the element at an index, growing the array to reach it.
    void SetAtGrow(int nIndex, ARG_TYPE newElement) {
        if (nIndex < 0) AfxThrowInvalidArgException();
        if (nIndex == INT_MAX) AfxThrowMemoryException();
        TYPE copy(newElement); // newElement may live in this array
        if (nIndex >= m_nSize) SetSize(nIndex + 1);
        m_pData[nIndex] = std::move(copy);
    }
    /// Appends an element (which may be one of this array's).
    /// @return its index
    int Add(ARG_TYPE newElement) {
        TYPE copy(newElement);
        if (m_nSize == m_nMaxSize) Reserve(Grown(m_nSize + 1));
        new (&m_pData[m_nSize]) TYPE(std::move(copy));
        return m_nSize++;
    }
    /// Appends copies of another array's elements (this one's too).
    /// @return the index of the first one appended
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
    /// Replaces the elements by copies of another array's.
    void Copy(const CArray& src) {
        if (&src == this) return;
        RemoveAll();
        Append(src);
    }

    /// Inserts @p nCount copies of an element at an index (past the end: the
    /// array grows to it).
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
    /// Inserts copies of another array's elements at an index; null throws.
    void InsertAt(int nStartIndex, const CArray* pNewArray) {
        if (!pNewArray || nStartIndex < 0) AfxThrowInvalidArgException();
        CArray copy;
        copy.Copy(*pNewArray);
        if (copy.m_nSize == 0) return;
        InsertAt(nStartIndex, copy.m_pData[0], copy.m_nSize);
        for (int i = 1; i < copy.m_nSize; ++i)
            m_pData[nStartIndex + i] = copy.m_pData[i];
    }
    /// Removes @p nCount elements from an index; a range outside the array throws.
    void RemoveAt(int nIndex, int nCount = 1) {
        if (nIndex < 0 || nCount < 0 || nCount > m_nSize - nIndex) AfxThrowInvalidArgException();
        for (int i = nIndex; i + nCount < m_nSize; ++i)
            m_pData[i] = std::move(m_pData[i + nCount]);
        for (int i = m_nSize - nCount; i < m_nSize; ++i)
            m_pData[i].~TYPE();
        m_nSize -= nCount;
    }

protected:
    /// @name Storage
    /// @{

    /// The storage steps: an index checked (throwing outside the array), the
    /// room a growth asks for, and the memory reserved or reallocated
    /// (throwing CMemoryException* when it runs out).
    int Checked(int nIndex) const {
        if (nIndex < 0 || nIndex >= m_nSize) AfxThrowInvalidArgException();
        return nIndex;
    }
    /// The room a growth to @p nNeeded elements asks for.
    int Grown(int nNeeded) const {
        int step = m_nGrowBy;
        if (step == 0) {
            step = m_nSize / 8;
            step = step < 4 ? 4 : (step > 1024 ? 1024 : step);
        }
        return nNeeded > INT_MAX - step ? nNeeded
                                        : (nNeeded < m_nMaxSize + step ? m_nMaxSize + step : nNeeded);
    }
    /// Makes room for at least @p nMax elements.
    void Reserve(int nMax) {
        if (nMax > m_nMaxSize) Reallocate(nMax);
    }
    /// Moves the elements into room for exactly @p nMax.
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

    /// @}

    TYPE* m_pData = nullptr; ///< the elements
    int m_nSize = 0;         ///< elements in use
    int m_nMaxSize = 0;      ///< room for elements
    int m_nGrowBy = 0;       ///< the growth step; 0: automatic
};

/// An array of pointers; what they point to stays the owner's.
class CPtrArray : public CArray<void*, void*> {};
/// An array of 32-bit values (the slider's bookmarks).
class CDWordArray : public CArray<DWORD, DWORD> {};
/// An array of 16-bit values.
class CWordArray : public CArray<WORD, WORD> {};
/// An array of bytes.
class CByteArray : public CArray<BYTE, BYTE> {};
/// An array of unsigned values.
class CUIntArray : public CArray<UINT, UINT> {};
/// An array of strings.
class CStringArray : public CArray<CString, const CString&> {};

/// @}

/*
 * Implements run-time class information. AFX_CLASSINIT objects link CRuntimeClass records into one
 * global list when they are constructed and unlink them when destroyed, with a mutex guarding the
 * list. FromName searches that list, CreateObject builds an instance through the record's function
 * pointer, and IsKindOf follows the chain of base classes.
 */
#include "CObject.h"
#include "CException.h"
#include <cstring>
#include <mutex>

namespace {
// Registration happens during every module's static initialisation, possibly
// while another thread looks a class up.
std::mutex& classListLock() {
    // A function-local static is built on first use, so a registration during another file's
    // static initialisation finds the mutex ready.
    static std::mutex m;
    return m;
}
CRuntimeClass*& firstClass() {
    static CRuntimeClass* p = nullptr;
    return p;
}
} // namespace

CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr, nullptr};
static const AFX_CLASSINIT _afx_init_CObject(&CObject::classCObject);

CRuntimeClass* PASCAL CObject::GetThisClass() {
    return &CObject::classCObject;
}
CRuntimeClass* CObject::GetRuntimeClass() const {
    return &CObject::classCObject;
}
CObject::~CObject() = default;

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) : m_pClass(pNewClass) {
    std::lock_guard<std::mutex> lock(classListLock());
    pNewClass->m_pNextClass = firstClass();
    firstClass() = pNewClass;
}

AFX_CLASSINIT::~AFX_CLASSINIT() {
    // The record lives in the module being unloaded: nothing may reach it afterwards.
    std::lock_guard<std::mutex> lock(classListLock());
    // pp points at the link itself, so the head and a later record are removed in the same way.
    for (CRuntimeClass** pp = &firstClass(); *pp; pp = &(*pp)->m_pNextClass) {
        if (*pp == m_pClass) {
            *pp = m_pClass->m_pNextClass;
            break;
        }
    }
}

// Null means either that the class has no creation function or that creating the object threw.
CObject* CRuntimeClass::CreateObject() {
    if (!m_pfnCreateObject) return nullptr;
    try {
        return m_pfnCreateObject();
    } catch (CException* e) {
        // A class-library exception from the constructor: the caller sees null.
        e->Delete();
        return nullptr;
    } catch (...) {
        return nullptr;
    }
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    if (!pBaseClass) return FALSE;
    // The walk starts at this record, so a class counts as derived from itself. Records are
    // compared by address, not by name.
    for (const CRuntimeClass* p = this; p; p = p->GetBaseClass()) {
        if (p == pBaseClass) return TRUE;
    }
    return FALSE;
}

CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCSTR lpszClassName) {
    if (!lpszClassName) return nullptr;
    std::lock_guard<std::mutex> lock(classListLock());
    // New records go to the front, so of two classes with the same name the one registered last is
    // found.
    for (CRuntimeClass* p = firstClass(); p; p = p->m_pNextClass) {
        if (std::strcmp(p->m_lpszClassName, lpszClassName) == 0) return p;
    }
    return nullptr;
}

CObject* PASCAL CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
    // FromName has released the list lock by now, so the constructor may look up classes itself
    // without a deadlock.
    CRuntimeClass* p = FromName(lpszClassName);
    return p ? p->CreateObject() : nullptr;
}

/// @file
/// Root of the class hierarchy and its run-time class records.
#pragma once
#include "afxapi.h"

class CObject;

/// @addtogroup classlib
/// @{

/// A class's run-time record: it names the class, links to its base and, for
/// dynamic creation, knows how to make one. Records are static; the library
/// lists every registered one for the process.
struct CLASSLIB_API CRuntimeClass {
    LPCSTR m_lpszClassName;  ///< the class's name
    int m_nObjectSize;       ///< sizeof the class
    UINT m_wSchema;          ///< 0xFFFF
    CObject*(PASCAL* m_pfnCreateObject)(); ///< makes one; null without dynamic creation
    /// A function, not a pointer, so a record can name a base that lives in
    /// another DLL without depending on the order of static initialisation.
    CRuntimeClass*(PASCAL* m_pfnGetBaseClass)();
    CRuntimeClass* m_pNextClass; ///< the next record of the process's list

    /// A new object of the class, the caller's to delete. Null when the class
    /// cannot be created dynamically or its constructor threw.
    CObject* CreateObject();
    /// @return TRUE when the class is @p pBaseClass or derives from it
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
    /// @return the base class's record; null for CObject
    CRuntimeClass* GetBaseClass() const { return m_pfnGetBaseClass ? m_pfnGetBaseClass() : nullptr; }

    /// Every record of the process registered by IMPLEMENT_DYNAMIC/DYNCREATE,
    /// by name. @return the record, or null
    static CRuntimeClass* PASCAL FromName(LPCSTR lpszClassName);
    /// A new object of the named class, as CreateObject(). @return null when unknown
    static CObject* PASCAL CreateObject(LPCSTR lpszClassName);
};

/// Registers a record in the process-wide class list at static initialisation,
/// and takes it out again when its module unloads.
struct CLASSLIB_API AFX_CLASSINIT {
    /// Registers @p pNewClass.
    explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
    /// Takes it out again.
    ~AFX_CLASSINIT();
    AFX_CLASSINIT(const AFX_CLASSINIT&) = delete;
    AFX_CLASSINIT& operator=(const AFX_CLASSINIT&) = delete;
    CRuntimeClass* m_pClass; ///< the record registered
};

/// The run-time record of a class.
#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

/// @name Run-time class declarations and definitions
/// @{

/// In a class: declares its run-time record (DECLARE_DYNAMIC), with dynamic
/// creation (DECLARE_DYNCREATE); in its source file, IMPLEMENT_DYNAMIC or
/// IMPLEMENT_DYNCREATE defines them and registers the record.
#define DECLARE_DYNAMIC(class_name)                                                                          \
public:                                                                                                      \
    static CRuntimeClass class##class_name;                                                                  \
    static CRuntimeClass* PASCAL GetThisClass();                                                             \
    static CRuntimeClass* PASCAL _GetBaseClass();                                                            \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                        \
    DECLARE_DYNAMIC(class_name)                                                                              \
    static CObject* PASCAL CreateObject();

#define AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                             \
    CRuntimeClass* PASCAL class_name::GetThisClass() {                                                       \
        return &class_name::class##class_name;                                                               \
    }                                                                                                        \
    CRuntimeClass* PASCAL class_name::_GetBaseClass() {                                                      \
        return RUNTIME_CLASS(base_class_name);                                                               \
    }                                                                                                        \
    CRuntimeClass class_name::class##class_name = {#class_name, sizeof(class class_name),   wSchema,         \
                                                   pfnNew,      &class_name::_GetBaseClass, nullptr};        \
    static const AFX_CLASSINIT _afx_init_##class_name(&class_name::class##class_name);                       \
    CRuntimeClass* class_name::GetRuntimeClass() const {                                                     \
        return RUNTIME_CLASS(class_name);                                                                    \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                       \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                     \
    CObject* PASCAL class_name::CreateObject() {                                                             \
        return new class_name;                                                                               \
    }                                                                                                        \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

/// @}

/// The root of the class hierarchy: run-time class information, no copies.
class CLASSLIB_API CObject {
public:
    /// @return the object's own class record
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject();

    /// @return TRUE when the object's class is @p pClass or derives from it
    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    static CRuntimeClass classCObject; ///< CObject's record
    /// @return CObject's record
    static CRuntimeClass* PASCAL GetThisClass();

protected:
    CObject() = default;

public:
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

/// @}

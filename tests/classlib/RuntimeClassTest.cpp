/*
 * Checks run-time class information: hierarchy, lookup by name, creation of objects and the list
 * of classes as a module comes and goes. CAnimal can be described but not created, CDog counts its
 * constructions and destructions, and CFailing throws while being built. The exception case covers
 * the shared memory exception.
 */
#include <afxwin.h>
#include <gtest/gtest.h>

namespace {

class CAnimal : public CObject {
    DECLARE_DYNAMIC(CAnimal)
};

class CDog : public CAnimal {
    DECLARE_DYNCREATE(CDog)
protected:
    CDog() { ++constructed; }
    ~CDog() override { ++destroyed; }

public:
    static int constructed, destroyed;
    // Deletes through the base pointer, so the destroyed count rises only if the virtual
    // destructor reaches CDog.
    static void Destroy(CObject* p) { delete p; }
};
int CDog::constructed = 0;
int CDog::destroyed = 0;

class CFailing : public CObject {
    DECLARE_DYNCREATE(CFailing)
public:
    CFailing() { AfxThrowMemoryException(); }
};

} // namespace

// These macros define the members that the DECLARE macros announced; CAnimal gets no creation
// function.
IMPLEMENT_DYNAMIC(CAnimal, CObject)
IMPLEMENT_DYNCREATE(CDog, CAnimal)
IMPLEMENT_DYNCREATE(CFailing, CObject)

namespace {

TEST(CRuntimeClass, DescribesTheHierarchy) {
    CRuntimeClass* dog = RUNTIME_CLASS(CDog);
    EXPECT_STREQ("CDog", dog->m_lpszClassName);
    EXPECT_EQ(RUNTIME_CLASS(CAnimal), dog->GetBaseClass());
    EXPECT_TRUE(dog->IsDerivedFrom(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(RUNTIME_CLASS(CAnimal)->IsDerivedFrom(dog));
    EXPECT_TRUE(RUNTIME_CLASS(CMemoryException)->IsDerivedFrom(RUNTIME_CLASS(CException)));
    EXPECT_EQ(dog, CRuntimeClass::FromName("CDog"));
    EXPECT_EQ(RUNTIME_CLASS(CDynLinkLibrary), CRuntimeClass::FromName("CDynLinkLibrary"));
    EXPECT_EQ(nullptr, CRuntimeClass::FromName("CNoSuchClass"));
}

TEST(CRuntimeClass, CreatesObjectsOfDynCreateClassesOnly) {
    // The counters are static and keep their values between cases, so the checks compare with a
    // value taken just before.
    int before = CDog::constructed;
    CObject* obj = RUNTIME_CLASS(CDog)->CreateObject();
    ASSERT_NE(nullptr, obj);
    EXPECT_EQ(before + 1, CDog::constructed);
    EXPECT_TRUE(obj->IsKindOf(RUNTIME_CLASS(CAnimal)));
    EXPECT_FALSE(obj->IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_EQ(RUNTIME_CLASS(CDog), obj->GetRuntimeClass());
    int destroyed = CDog::destroyed;
    CDog::Destroy(obj);
    EXPECT_EQ(destroyed + 1, CDog::destroyed);

    EXPECT_EQ(nullptr, RUNTIME_CLASS(CAnimal)->CreateObject());
    // The exception is caught inside CreateObject, and the caller sees only null.
    EXPECT_EQ(nullptr, RUNTIME_CLASS(CFailing)->CreateObject()); // constructor threw
    CObject* byName = CRuntimeClass::CreateObject("CDog");
    EXPECT_NE(nullptr, byName);
    CDog::Destroy(byName);
}

TEST(CException, DeleteFreesOnlyAllocatedExceptions) {
    try {
        AfxThrowMemoryException();
    } catch (CException* e) {
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
        // This exception is a shared object rather than a heap one, so Delete() must leave it
        // alive for the next throw.
        EXPECT_FALSE(e->m_bAutoDelete);
        e->Delete();
    }
    try {
        AfxThrowMemoryException(); // the same instance is thrown again after Delete
    } catch (CMemoryException* e) {
        char text[8];
        EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
        // Eight bytes hold 7 characters and the terminator.
        EXPECT_EQ(7u, strlen(text)); // cut to the buffer
        e->Delete();
    }
}

} // namespace

namespace {

TEST(CRuntimeClass, ClassesLeaveTheListWithTheirModule) {
    HMODULE dll = LoadLibraryA("ClassLibTestRes.dll");
    ASSERT_NE(nullptr, dll);
    // Loading the library is enough to add its classes to the list.
    CRuntimeClass* p = CRuntimeClass::FromName("CResModuleClass");
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(p->IsDerivedFrom(RUNTIME_CLASS(CObject)));
    CObject* obj = p->CreateObject();
    EXPECT_NE(nullptr, obj);
    // The object goes before FreeLibrary, because its destructor's code is in the library. After
    // unloading, p must not be used either.
    delete obj;
    FreeLibrary(dll);
    EXPECT_EQ(nullptr, CRuntimeClass::FromName("CResModuleClass"));
    EXPECT_EQ(RUNTIME_CLASS(CWnd), CRuntimeClass::FromName("CWnd")); // the rest of the list is intact
}

} // namespace

/*
 * Checks where resources are looked up: first in the current resource handle, then in libraries
 * joined to the chain. The ResourceChain fixture loads the library, but a case calls join()
 * itself, so the state before joining can be tested too. Further cases cover string loading,
 * formatting by id and window class registration.
 */
#include <afx.h>
#include <gtest/gtest.h>
#include "TestIds.h"

namespace {

// The resource module, loaded and joined to the chain as an extension DLL does.
class ResourceChain : public testing::Test {
protected:
    void SetUp() override {
        m_saved = AfxGetResourceHandle();
        m_dll = LoadLibraryA("ClassLibTestRes.dll");
        ASSERT_NE(nullptr, m_dll);
    }
    // Leaves the chain before the library is unloaded. This also runs for cases that never joined
    // or have already left, so the Term call must accept both.
    void TearDown() override {
        AfxTermExtensionModule(m_ext);
        AfxSetResourceHandle(m_saved);
        FreeLibrary(m_dll);
    }
    void join() {
        ASSERT_TRUE(AfxInitExtensionModule(m_ext, m_dll));
        new CDynLinkLibrary(m_ext);
    }
    static CString load(UINT id) {
        // A failed load shows as "unchanged", which tells it apart from an empty string.
        CString s("unchanged");
        s.LoadString(id);
        return s;
    }

    HINSTANCE m_saved = nullptr;
    HMODULE m_dll = nullptr;
    AFX_EXTENSION_MODULE m_ext = {};
};

TEST_F(ResourceChain, StartsWithTheExecutable) {
    EXPECT_EQ(GetModuleHandleA(nullptr), AfxGetInstanceHandle());
    EXPECT_EQ(GetModuleHandleA(nullptr), AfxGetResourceHandle());
    EXPECT_EQ(AfxGetModuleState()->m_hCurrentResourceHandle, AfxGetResourceHandle());
    EXPECT_STREQ("only in the executable", (LPCSTR)load(IDS_EXE_ONLY));
    EXPECT_STREQ("unchanged", (LPCSTR)load(IDS_DLL_ONLY)); // not joined yet: not found, left alone
}

TEST_F(ResourceChain, LibraryStringsAreFoundAfterTheCurrentHandle) {
    join();
    EXPECT_STREQ("only in the resource module", (LPCSTR)load(IDS_DLL_ONLY));
    EXPECT_STREQ("both, from the executable", (LPCSTR)load(IDS_BOTH));
    EXPECT_EQ(m_dll, AfxFindResourceHandle(MAKEINTRESOURCE(IDD_DLL_ONLY), RT_DIALOG));
    // When no module has the resource, the current handle comes back rather than null.
    EXPECT_EQ(AfxGetResourceHandle(), AfxFindResourceHandle(MAKEINTRESOURCE(999), RT_DIALOG));
    // A pointer made from an id is loaded as a string resource, not read as text.
    EXPECT_STREQ("only in the resource module", (LPCSTR)CString(MAKEINTRESOURCE(IDS_DLL_ONLY)));
}

TEST_F(ResourceChain, IdsBeyondSixteenBitsAreMissingStrings) {
    // The loader would take such an id modulo 65536 and find another string.
    EXPECT_STREQ("unchanged", (LPCSTR)load(IDS_EXE_ONLY + 0x10000));
}

TEST_F(ResourceChain, CurrentHandleComesFirst) {
    join();
    // With the library as current handle, its own text for the shared id wins over the
    // executable's.
    AfxSetResourceHandle(m_dll);
    EXPECT_STREQ("both, from the resource module", (LPCSTR)load(IDS_BOTH));
    AfxSetResourceHandle(m_saved);
    EXPECT_STREQ("both, from the executable", (LPCSTR)load(IDS_BOTH));
}

TEST_F(ResourceChain, TermLeavesTheChain) {
    join();
    AfxTermExtensionModule(m_ext);
    EXPECT_FALSE(m_ext.bInitialized);
    EXPECT_STREQ("unchanged", (LPCSTR)load(IDS_DLL_ONLY));
}

TEST_F(ResourceChain, NullModuleIsRefused) {
    AFX_EXTENSION_MODULE ext = {};
    EXPECT_FALSE(AfxInitExtensionModule(ext, nullptr));
    EXPECT_FALSE(ext.bInitialized);
}

TEST(CStringResources, LoadsLongStringsAndFormats) {
    CString s;
    ASSERT_TRUE(s.LoadString(IDS_LONG));
    EXPECT_EQ(1500, s.GetLength());
    s.Format(IDS_FORMAT, 3, "C:\\a");
    EXPECT_STREQ("3 items in C:\\a", (LPCSTR)s);
    // The unsigned argument picks the overload that takes a string id. The earlier text must not
    // remain after the failure.
    s.Format(12345u, 1); // no such format string
    EXPECT_TRUE(s.IsEmpty());
}

TEST(AfxRegisterClass, RegistersOnceAndAcceptsRepeats) {
    WNDCLASSA wc = {};
    wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "ClassLibTestClass";
    EXPECT_TRUE(AfxRegisterClass(&wc));
    // Windows itself refuses to register a name twice, so the repeat has to be recognized and
    // reported as success.
    EXPECT_TRUE(AfxRegisterClass(&wc));
    HWND wnd =
        CreateWindowA("ClassLibTestClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(nullptr, wnd);
    DestroyWindow(wnd);
    // Without a name and a window procedure there is nothing to register.
    WNDCLASSA bad = {};
    EXPECT_FALSE(AfxRegisterClass(&bad));
}

} // namespace

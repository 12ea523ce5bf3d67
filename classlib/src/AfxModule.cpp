/*
 * Keeps one module state and a linked list of extension libraries, and searches both for
 * resources. CDynLinkLibrary objects put themselves at the head of the list when constructed and
 * take themselves out when destroyed, under one lock. resourceChain() copies the modules in search
 * order and AfxFindResourceHandle walks that copy, so the lock is not held during the search. The
 * current resource handle is read and written atomically, outside the lock.
 */
#include "AfxModule.h"
#include "ResourceChain.h"
#include <mutex>

namespace {
AFX_MODULE_STATE& moduleState() {
    static AFX_MODULE_STATE state = {::GetModuleHandleA(nullptr), ::GetModuleHandleA(nullptr), nullptr,
                                     nullptr};
    return state;
}

// Libraries join and leave from DllMain of their modules, which can run on
// any thread while another thread loads a string.
std::recursive_mutex& libraryLock() {
    // Recursive because AfxTermExtensionModule deletes libraries while holding it, and each
    // destructor locks it again on the same thread.
    static std::recursive_mutex m;
    return m;
}
CDynLinkLibrary*& firstLibrary() {
    static CDynLinkLibrary* p = nullptr;
    return p;
}
} // namespace

namespace classlib {
// The current resource module comes first, then libraries with m_bSystem false, then the system
// ones, newest first in each group and without repeats. If A, system library S and B registered in
// that order, the chain is the resource module, B, A, S.
std::vector<HINSTANCE> resourceChain() {
    std::vector<HINSTANCE> chain;
    chain.push_back(AfxGetResourceHandle());
    std::lock_guard<std::recursive_mutex> lock(libraryLock());
    for (int pass = 0; pass < 2; ++pass) {
        for (CDynLinkLibrary* p = firstLibrary(); p; p = p->m_pNextDLL) {
            if ((pass == 1) != (p->m_bSystem != FALSE)) continue;
            bool seen = false;
            for (HINSTANCE h : chain)
                seen = seen || h == p->m_hResource;
            if (!seen) chain.push_back(p->m_hResource);
        }
    }
    return chain;
}
} // namespace classlib

AFX_MODULE_STATE* AfxGetModuleState() {
    return &moduleState();
}
// The user-interface thread switches the resource module while other threads
// (a capture thread loading a string) look resources up: one atomic word.
HINSTANCE AfxGetResourceHandle() {
    return __atomic_load_n(&moduleState().m_hCurrentResourceHandle, __ATOMIC_ACQUIRE);
}
void AfxSetResourceHandle(HINSTANCE hInstResource) {
    __atomic_store_n(&moduleState().m_hCurrentResourceHandle, hInstResource, __ATOMIC_RELEASE);
}
HINSTANCE AfxGetInstanceHandle() {
    return moduleState().m_hCurrentInstanceHandle;
}
LPCSTR AfxGetAppName() {
    return moduleState().m_lpszCurrentAppName;
}

HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType) {
    for (HINSTANCE hInst : classlib::resourceChain()) {
        if (::FindResourceA(hInst, lpszName, lpszType)) return hInst;
    }
    // The fallback means that a result does not prove the resource exists; the caller still has to
    // check its load.
    return AfxGetResourceHandle();
}

BOOL AfxRegisterClass(WNDCLASSA* lpWndClass) {
    if (!lpWndClass || !lpWndClass->lpszClassName) return FALSE;
    WNDCLASSA existing;
    // A class already registered under this name counts as success, and its settings are not
    // compared with those passed in.
    if (::GetClassInfoA(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing)) return TRUE;
    return ::RegisterClassA(lpWndClass) != 0;
}

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule) {
    if (!hModule) return FALSE;
    if (state.bInitialized) return TRUE;
    state.hModule = hModule;
    state.hResource = hModule;
    state.pFirstSharedClass = nullptr;
    state.pFirstSharedFactory = nullptr;
    state.bInitialized = TRUE;
    return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll) {
    // With bAll set, every library in the list is deleted, whichever module it belongs to, even if
    // state was never initialized.
    if (!state.bInitialized && !bAll) return;
    std::lock_guard<std::recursive_mutex> lock(libraryLock());
    CDynLinkLibrary* p = firstLibrary();
    while (p) {
        // Read before the delete, after which p can no longer be used.
        CDynLinkLibrary* next = p->m_pNextDLL;
        if (bAll || p->m_hModule == state.hModule) delete p; // unlinks itself
        p = next;
    }
    state.bInitialized = FALSE;
}

IMPLEMENT_DYNAMIC(CDynLinkLibrary, CCmdTarget)

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(bSystem), m_pNextDLL(nullptr) {
    std::lock_guard<std::recursive_mutex> lock(libraryLock());
    m_pNextDLL = firstLibrary();
    firstLibrary() = this;
}

CDynLinkLibrary::CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource)
    : m_hModule(hModule), m_hResource(hResource), m_bSystem(FALSE), m_pNextDLL(nullptr) {
    std::lock_guard<std::recursive_mutex> lock(libraryLock());
    m_pNextDLL = firstLibrary();
    firstLibrary() = this;
}

CDynLinkLibrary::~CDynLinkLibrary() {
    std::lock_guard<std::recursive_mutex> lock(libraryLock());
    // Walks the links themselves rather than the objects, so removing the head needs no special
    // case.
    for (CDynLinkLibrary** pp = &firstLibrary(); *pp; pp = &(*pp)->m_pNextDLL) {
        if (*pp == this) {
            *pp = m_pNextDLL;
            break;
        }
    }
}

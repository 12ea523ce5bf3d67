// Module state, extension-module registration and the resource chain.
//
// There is one module state per process. Every module that uses the class
// library (the host and each extension DLL) shares this one classlib.dll, and
// extension DLLs by design share the application's state: they join its
// resource chain instead of keeping their own. So a single state is exactly
// the extension-DLL model, and nothing needs switching per module.
#pragma once
#include "CCmdTarget.h"

class CWinApp;

struct CLASSLIB_API AFX_MODULE_STATE {
    HINSTANCE m_hCurrentInstanceHandle; // the executable unless a CWinApp says otherwise
    HINSTANCE m_hCurrentResourceHandle; // searched first by every resource lookup; change it through
                                        // AfxSetResourceHandle, which other threads can read safely
    LPCSTR m_lpszCurrentAppName;        // set by the CWinApp constructor
    CWinApp* m_pCurrentWinApp;
};

CLASSLIB_API AFX_MODULE_STATE* AfxGetModuleState();
CLASSLIB_API HINSTANCE AfxGetResourceHandle();
CLASSLIB_API void AfxSetResourceHandle(HINSTANCE hInstResource);
CLASSLIB_API HINSTANCE AfxGetInstanceHandle();
CLASSLIB_API LPCSTR AfxGetAppName();

// The module that holds the resource: the current resource handle if it has
// it, else the first CDynLinkLibrary that has it (non-system libraries first,
// the most recently created first); the current resource handle when none has.
CLASSLIB_API HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType);

// Registers the class unless a class of that name is already registered for
// its instance; FALSE when the registration failed.
CLASSLIB_API BOOL AfxRegisterClass(WNDCLASSA* lpWndClass);

struct AFX_EXTENSION_MODULE {
    BOOL bInitialized;
    HMODULE hModule;
    HMODULE hResource;
    CRuntimeClass* pFirstSharedClass;
    void* pFirstSharedFactory;
};

// Fills the record for an extension DLL (from its DllMain). FALSE for a null module.
CLASSLIB_API BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
// Deletes the module's CDynLinkLibrary objects and marks the record unused.
CLASSLIB_API void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

// An extension DLL's place in the resource chain, for as long as the object lives.
class CLASSLIB_API CDynLinkLibrary : public CCmdTarget {
    DECLARE_DYNAMIC(CDynLinkLibrary)
public:
    explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
    CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource);
    ~CDynLinkLibrary() override;

    HMODULE m_hModule;
    HMODULE m_hResource;
    BOOL m_bSystem;
    CDynLinkLibrary* m_pNextDLL;
};

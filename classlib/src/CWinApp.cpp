/*
 * Holds the application object and drives it from start to exit. Constructing a CWinApp records it
 * in the module state, where AfxWinMain finds it later, so the object must exist before AfxWinMain
 * runs. AfxWinMain then fills in the start parameters, runs the two init steps and enters the
 * message loop.
 */
#include "CWinApp.h"
#include "AfxModule.h"
#include "CException.h"
#include "ThreadState.h"
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {
// C:\Tools\Viewer.exe gives Viewer. The result is a heap copy, since path is local, and the
// destructor frees it.
LPSTR exeBaseName() {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH - 1);
    char* name = std::strrchr(path, '\\');
    name = name ? name + 1 : path;
    if (char* dot = std::strrchr(name, '.')) *dot = '\0';
    return _strdup(name);
}
} // namespace

CWinApp::CWinApp(LPCSTR lpszAppName)
    : m_pszAppName(nullptr), m_hInstance(::GetModuleHandleA(nullptr)), m_lpCmdLine(nullptr),
      m_nCmdShow(SW_SHOWNORMAL), m_pszOwnedName(lpszAppName ? _strdup(lpszAppName) : exeBaseName()) {
    m_pszAppName = m_pszOwnedName;
    // Keeps CWinThread::Delete from freeing this object.
    m_bAutoDelete = FALSE;
    // GetCurrentThread returns a pseudo-handle that means whichever thread uses it, so a real
    // duplicate is stored, one that ~CWinThread can close.
    m_nThreadID = ::GetCurrentThreadId();
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &m_hThread, 0,
                      FALSE, DUPLICATE_SAME_ACCESS);
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    pState->m_pCurrentWinApp = this;
    pState->m_lpszCurrentAppName = m_pszAppName;
    classlib::threadState()->pCurrentThread = this;
}

CWinApp::~CWinApp() {
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    // The state's name points into memory freed below, so both entries are cleared together,
    // unless another application object has since taken the place.
    if (pState->m_pCurrentWinApp == this) {
        pState->m_pCurrentWinApp = nullptr;
        pState->m_lpszCurrentAppName = nullptr;
    }
    std::free(m_pszOwnedName);
}

BOOL CWinApp::InitApplication() {
    return TRUE;
}
BOOL CWinApp::InitInstance() {
    return TRUE;
}
int CWinApp::Run() {
    return CWinThread::Run();
}
int CWinApp::ExitInstance() {
    return CWinThread::ExitInstance();
}

CWinApp* AfxGetApp() {
    return AfxGetModuleState()->m_pCurrentWinApp;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow) {
    CWinApp* pApp = AfxGetApp();
    if (!pApp) return -1;
    pApp->m_hInstance = hInstance;
    pApp->m_lpCmdLine = lpCmdLine;
    pApp->m_nCmdShow = nCmdShow;
    AfxGetModuleState()->m_hCurrentInstanceHandle = hInstance;
    try {
        if (!pApp->InitApplication() || !pApp->InitInstance()) {
            if (pApp->m_pMainWnd) pApp->m_pMainWnd->DestroyWindow();
            return pApp->ExitInstance();
        }
        return pApp->Run();
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return -1;
}

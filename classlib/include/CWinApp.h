// The host application object: one per process, on its main thread.
#pragma once
#include "CWinThread.h"

class CLASSLIB_API CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    // Registers itself as the application of the module state; its name becomes AfxGetAppName().
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    LPCSTR m_pszAppName;
    HINSTANCE m_hInstance;
    LPSTR m_lpCmdLine;
    int m_nCmdShow;

    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    int Run() override;
    int ExitInstance() override;

private:
    LPSTR m_pszOwnedName;
};

CLASSLIB_API CWinApp* AfxGetApp();
// The host's WinMain: initialises the application object and runs it.
CLASSLIB_API int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

// Threads with a message loop. A CWinThread made from a run-time class runs
// InitInstance, then Run (its message loop) until WM_QUIT, then ExitInstance;
// messages posted to the thread (no window) go through its message map.
#pragma once
#include "CCmdTarget.h"
#include "CWnd.h"

#ifndef AFX_CDECL
#define AFX_CDECL __cdecl
#endif
typedef UINT(AFX_CDECL* AFX_THREADPROC)(LPVOID);

class CLASSLIB_API CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
    DECLARE_MESSAGE_MAP()
public:
    CWinThread();
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    // Closes the thread handle.
    ~CWinThread() override;

    // Starts the thread; returns once it has a message queue, so nothing
    // posted to m_nThreadID afterwards is lost. FALSE when it could not start.
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0,
                      LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);

    HANDLE m_hThread;
    DWORD m_nThreadID;
    // TRUE: the object deletes itself when its thread ends.
    BOOL m_bAutoDelete;
    CWnd* m_pMainWnd;
    CWnd* m_pActiveWnd;

    operator HANDLE() const { return m_hThread; }
    int GetThreadPriority() const { return ::GetThreadPriority(m_hThread); }
    BOOL SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }
    DWORD SuspendThread() { return ::SuspendThread(m_hThread); }
    DWORD ResumeThread() { return ::ResumeThread(m_hThread); }
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        return ::PostThreadMessageA(m_nThreadID, message, wParam, lParam);
    }

    virtual BOOL InitInstance();
    virtual int Run();
    // Thread messages through the map, then the window tree; TRUE when consumed.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PumpMessage();
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL IsIdleMessage(MSG* pMsg);
    virtual int ExitInstance();
    // Deletes the object when m_bAutoDelete is set.
    virtual void Delete();
    // Routes a thread message (hwnd null) through the map; TRUE when a handler took it.
    BOOL DispatchThreadMessageEx(MSG* pMsg);

    AFX_THREADPROC m_pfnThreadProc;
    LPVOID m_pThreadParams;
    MSG m_msgCur;

protected:
    void CommonConstruct();
};

// A thread object of the run-time class (which must be a CWinThread with
// dynamic creation), started with the given priority, stack size and flags
// (CREATE_SUSPENDED). Returns once the thread has its message queue; null on failure.
// Not from DllMain: the new thread cannot start while the loader lock is held.
CLASSLIB_API CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority = THREAD_PRIORITY_NORMAL,
                                        UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                                        LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
// A worker thread running pfnThreadProc(pParam).
CLASSLIB_API CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
                                        int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                                        DWORD dwCreateFlags = 0,
                                        LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
// Ends the calling library thread: deletes its object (when auto-deleting) and exits.
[[noreturn]] CLASSLIB_API void AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);
// The CWinThread of the calling thread (its CWinApp on the main thread), else null.
CLASSLIB_API CWinThread* AfxGetThread();
// The calling thread's pre-translation: its CWinThread's, else the window tree's.
CLASSLIB_API BOOL AfxPreTranslateMessage(MSG* pMsg);

/// @file
/// Threads with a message loop.
#pragma once
#include "CCmdTarget.h"
#include "CWnd.h"

/// @addtogroup classlib
/// @{

#ifndef AFX_CDECL
/// The calling convention of a worker thread's function.
#define AFX_CDECL __cdecl
#endif
/// A worker thread's function: its parameter in, its exit code out.
typedef UINT(AFX_CDECL* AFX_THREADPROC)(LPVOID);

/// A thread with a message loop.
///
/// A CWinThread made from a run-time class runs InitInstance(), then Run()
/// (its message loop) until WM_QUIT, then ExitInstance(); messages posted to
/// the thread (no window) go through its message map. The object is used
/// from its own thread and from the one that made it; which members each
/// may touch is the derived class's affair (the recorder's say so).
class CLASSLIB_API CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
    DECLARE_MESSAGE_MAP()
public:
    /// A user-interface thread object, not started.
    CWinThread();
    /// A worker thread object running @p pfnThreadProc(@p pParam), not started.
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    /// Closes the thread handle.
    ~CWinThread() override;

    /// Starts the thread; returns once it has a message queue, so nothing
    /// posted to m_nThreadID afterwards is lost.
    /// @return FALSE when it could not start
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0,
                      LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);

    HANDLE m_hThread;     ///< the thread, the object's (closed with it)
    DWORD m_nThreadID;    ///< the thread's id
    /// TRUE: the object deletes itself when its thread ends.
    BOOL m_bAutoDelete;
    CWnd* m_pMainWnd;     ///< the thread's main window, or null
    CWnd* m_pActiveWnd;   ///< the thread's active window, or null

    /// @return the thread, the object's
    operator HANDLE() const { return m_hThread; }
    /// @return the thread's priority
    int GetThreadPriority() const { return ::GetThreadPriority(m_hThread); }
    /// Sets the thread's priority. @return TRUE on success
    BOOL SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }
    /// Suspends the thread. @return the previous suspend count, or (DWORD)-1
    DWORD SuspendThread() { return ::SuspendThread(m_hThread); }
    /// Resumes the thread. @return the previous suspend count, or (DWORD)-1
    DWORD ResumeThread() { return ::ResumeThread(m_hThread); }
    /// Posts a thread message, handled through the message map. @return TRUE when posted
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        return ::PostThreadMessageA(m_nThreadID, message, wParam, lParam);
    }

    /// The thread's start, on the thread. @return FALSE (in this class) to end at once
    virtual BOOL InitInstance();
    /// The message loop, on the thread, until WM_QUIT. @return ExitInstance()'s result
    virtual int Run();
    /// Thread messages through the map, then the window tree; TRUE when consumed.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    /// Gets and dispatches one message. @return FALSE on WM_QUIT or an error
    virtual BOOL PumpMessage();
    /// Idle work between messages. @return TRUE for more idle calls
    virtual BOOL OnIdle(LONG lCount);
    /// @return whether a message ends idle time and restarts the idle count
    virtual BOOL IsIdleMessage(MSG* pMsg);
    /// The thread's end, on the thread. @return the exit code (WM_QUIT's)
    virtual int ExitInstance();
    /// Deletes the object when m_bAutoDelete is set.
    virtual void Delete();
    /// Routes a thread message (hwnd null) through the map; TRUE when a handler took it.
    BOOL DispatchThreadMessageEx(MSG* pMsg);

    AFX_THREADPROC m_pfnThreadProc; ///< a worker thread's function, or null
    LPVOID m_pThreadParams;         ///< its parameter
    MSG m_msgCur;                   ///< the message being handled

protected:
    /// The constructors' common part.
    void CommonConstruct();
};

/// A thread object of the run-time class (which must be a CWinThread with
/// dynamic creation), started with the given priority, stack size and flags
/// (CREATE_SUSPENDED). Returns once the thread has its message queue; null on failure.
/// Not from DllMain: the new thread cannot start while the loader lock is held.
CLASSLIB_API CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority = THREAD_PRIORITY_NORMAL,
                                        UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                                        LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
/// A worker thread running pfnThreadProc(pParam); results as the other form.
CLASSLIB_API CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
                                        int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                                        DWORD dwCreateFlags = 0,
                                        LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
/// Ends the calling library thread: deletes its object (when auto-deleting) and exits.
[[noreturn]] CLASSLIB_API void AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);
/// The CWinThread of the calling thread (its CWinApp on the main thread), else null.
CLASSLIB_API CWinThread* AfxGetThread();
/// The calling thread's pre-translation: its CWinThread's, else the window tree's.
CLASSLIB_API BOOL AfxPreTranslateMessage(MSG* pMsg);

/// @}

/*
 * Starts threads, runs their message loops and ties each to a CWinThread object. CreateThread and
 * threadEntry meet in a two-event handshake: the new thread makes its message queue and signals,
 * then waits at a gate until the creator has finished the object. From there it runs either the
 * plain thread procedure or InitInstance, Run and ExitInstance, and finishThread clears its
 * library state and may delete the object. AfxGetThread reads the per-thread pointer that
 * threadEntry sets.
 */
#include "CWinThread.h"
#include "SafeHwnd.h"
#include "CException.h"
#include "ThreadState.h"
#include <process.h>

using classlib::threadState;

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinThread, CCmdTarget)
END_MESSAGE_MAP()

namespace {
// Lives on the creator's stack in CreateThread, so the new thread may read it only until it sets
// hStarted.
struct Startup {
    CWinThread* pThread;
    HANDLE hStarted; // set by the new thread once its queue exists
    HANDLE hGo;      // set by the creator once the object is complete; closed by the new thread
};

// Leaves the thread's library state before the object may be deleted.
void finishThread(CWinThread* pThread, BOOL bDelete) {
    classlib::ThreadState* ts = threadState();
    if (ts->pCurrentThread == pThread) ts->pCurrentThread = nullptr;
    // Temporary window objects belong to this thread's state, so they must be freed while still on
    // it.
    CWnd::DeleteTempMap();
    if (pThread && bDelete) pThread->Delete();
}

unsigned __stdcall threadEntry(void* pParam) {
    auto* pStartup = static_cast<Startup*>(pParam);
    CWinThread* pThread = pStartup->pThread;
    HANDLE hGo = pStartup->hGo;
    threadState()->pCurrentThread = pThread;
    MSG msg;
    ::PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE); // makes the message queue
    ::SetEvent(pStartup->hStarted);                               // pStartup is gone after this
    ::WaitForSingleObject(hGo, INFINITE);
    ::CloseHandle(hGo);

    // Stays the thread's exit code if an exception ends the code below.
    int nResult = -1;
    try {
        if (pThread->m_pfnThreadProc)
            nResult = static_cast<int>(pThread->m_pfnThreadProc(pThread->m_pThreadParams));
        else if (!pThread->InitInstance())
            nResult = pThread->ExitInstance();
        else
            nResult = pThread->Run();
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    finishThread(pThread, TRUE);
    return static_cast<unsigned>(nResult);
}
} // namespace

void CWinThread::CommonConstruct() {
    m_hThread = nullptr;
    m_nThreadID = 0;
    m_bAutoDelete = TRUE;
    m_pMainWnd = nullptr;
    m_pActiveWnd = nullptr;
    m_msgCur = MSG();
}

CWinThread::CWinThread() : m_pfnThreadProc(nullptr), m_pThreadParams(nullptr) {
    CommonConstruct();
}

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pfnThreadProc(pfnThreadProc), m_pThreadParams(pParam) {
    CommonConstruct();
}

CWinThread::~CWinThread() {
    if (m_hThread) ::CloseHandle(m_hThread);
    classlib::ThreadState* ts = threadState();
    if (ts->pCurrentThread == this) ts->pCurrentThread = nullptr;
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    if (m_hThread) return FALSE;
    Startup startup = {this, ::CreateEventA(nullptr, TRUE, FALSE, nullptr),
                       ::CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    if (!startup.hStarted || !startup.hGo) {
        if (startup.hStarted) ::CloseHandle(startup.hStarted);
        if (startup.hGo) ::CloseHandle(startup.hGo);
        return FALSE;
    }
    unsigned nThreadID = 0;
    // Starts suspended so that m_hThread and m_nThreadID are filled in before the new thread runs.
    // The caller's own CREATE_SUSPENDED is applied at the gate instead, after the queue exists.
    auto hThread = reinterpret_cast<HANDLE>(
        ::_beginthreadex(lpSecurityAttrs, nStackSize, threadEntry, &startup, CREATE_SUSPENDED, &nThreadID));
    if (!hThread) {
        ::CloseHandle(startup.hStarted);
        ::CloseHandle(startup.hGo);
        return FALSE;
    }
    m_hThread = hThread;
    m_nThreadID = nThreadID;
    ::ResumeThread(hThread);
    // Waiting on the thread handle as well keeps the creator from hanging if the thread ends
    // before it signals. If both are set, the lower index, hStarted, wins.
    HANDLE waits[2] = {startup.hStarted, hThread};
    DWORD wait = ::WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    ::CloseHandle(startup.hStarted);
    if (wait != WAIT_OBJECT_0) {
        // Ended before it had a queue: it never reached the gate either.
        ::CloseHandle(startup.hGo);
        ::CloseHandle(m_hThread);
        m_hThread = nullptr;
        m_nThreadID = 0;
        return FALSE;
    }
    // Held at the gate, before any of its own code runs.
    if (dwCreateFlags & CREATE_SUSPENDED) ::SuspendThread(m_hThread);
    ::SetEvent(startup.hGo);
    // The object is not touched once the gate opens: a short thread may already have deleted it.
    return TRUE;
}

BOOL CWinThread::InitInstance() {
    return FALSE;
}

int CWinThread::ExitInstance() {
    // When the loop ends on WM_QUIT, m_msgCur still holds it, so the value given to
    // PostQuitMessage becomes the exit code.
    return static_cast<int>(m_msgCur.wParam);
}

void CWinThread::Delete() {
    if (m_bAutoDelete) delete this;
}

int CWinThread::Run() {
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    for (;;) {
        // With the queue empty, OnIdle is called with 0, 1, 2 and so on until it returns FALSE or
        // a message arrives; PumpMessage then blocks in GetMessageA.
        while (bIdle && !::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(lIdleCount++)) bIdle = FALSE;
        }
        do {
            if (!PumpMessage()) return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PumpMessage() {
    BOOL got = ::GetMessageA(&m_msgCur, nullptr, 0, 0);
    // 0 means WM_QUIT and -1 an error; both end the loop.
    if (got == 0 || got == -1) return FALSE;
    try {
        if (!PreTranslateMessage(&m_msgCur)) {
            ::TranslateMessage(&m_msgCur);
            ::DispatchMessageA(&m_msgCur);
        }
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return TRUE;
}

BOOL CWinThread::OnIdle(LONG lCount) {
    // Temporary windows are dropped on the first idle call, so pointers from CWnd::FromHandle must
    // not be kept across the message loop.
    if (lCount <= 0) CWnd::DeleteTempMap();
    return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
    // Painting does not restart idle work, or an OnIdle that repaints something would keep the
    // loop busy for good.
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    // Thread messages have no window for DispatchMessageA to send them to, so the thread's own
    // message map gets them here.
    if (!pMsg->hwnd) return DispatchThreadMessageEx(pMsg);
    return CWnd::WalkPreTranslateTree(classlib::hwndOf(m_pMainWnd), pMsg);
}

BOOL CWinThread::DispatchThreadMessageEx(MSG* pMsg) {
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(GetMessageMap(), pMsg->message, 0, 0, TRUE);
    if (!pEntry) return FALSE;
    try {
        LRESULT lResult = 0;
        DispatchEntry(pEntry, pMsg->message, pMsg->wParam, pMsg->lParam, &lResult);
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return TRUE;
}

CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    if (!pThreadClass || !pThreadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread))) return nullptr;
    CObject* pObject = pThreadClass->CreateObject();
    if (!pObject) return nullptr;
    auto* pThread = static_cast<CWinThread*>(pObject);
    // Held suspended at first whatever the caller asked, so the priority is set before any of the
    // thread's own code runs.
    if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        delete pThread; // never ran: nothing else owns it
        return nullptr;
    }
    pThread->SetThreadPriority(nPriority);
    // From here the thread may finish and delete its object. A caller that wants to keep using the
    // pointer must start with CREATE_SUSPENDED and clear m_bAutoDelete before resuming.
    if (!(dwCreateFlags & CREATE_SUSPENDED)) pThread->ResumeThread();
    return pThread;
}

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    if (!pfnThreadProc) return nullptr;
    auto* pThread = new CWinThread(pfnThreadProc, pParam);
    if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        delete pThread;
        return nullptr;
    }
    pThread->SetThreadPriority(nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED)) pThread->ResumeThread();
    return pThread;
}

void AfxEndThread(UINT nExitCode, BOOL bDelete) {
    // With bDelete the object goes here, subject to m_bAutoDelete; _endthreadex then ends the
    // thread without running destructors of locals further up the stack.
    finishThread(AfxGetThread(), bDelete);
    ::_endthreadex(nExitCode);
    for (;;) {
    }
}

CWinThread* AfxGetThread() {
    return threadState()->pCurrentThread;
}

BOOL AfxPreTranslateMessage(MSG* pMsg) {
    if (CWinThread* pThread = AfxGetThread()) return pThread->PreTranslateMessage(pMsg);
    return pMsg->hwnd ? CWnd::WalkPreTranslateTree(nullptr, pMsg) : FALSE;
}

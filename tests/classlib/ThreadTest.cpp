/*
 * Starts CWinThread objects and plain worker functions and checks message delivery, exceptions,
 * suspension and self-deletion. CWorker handles posted messages on its own thread and reports
 * through g_seen, whose events tell the case when to look. A case posts its work, then WM_SYNC,
 * waits for the signal and only then reads the results. After WM_QUIT is posted the thread object
 * may delete itself, so the case waits on an event and leaves the pointer alone.
 */
#include <afxwin.h>
#include <gtest/gtest.h>
#include <atomic>
#include <stdexcept>

namespace {

const UINT WM_ADD = WM_APP + 10;
const UINT WM_SYNC = WM_APP + 11;
const UINT WM_THROW = WM_APP + 12;

// Shared with the cases; the thread object deletes itself, so nothing here belongs to it.
struct Observed {
    // Atomic, because the worker thread writes these while the case reads them.
    std::atomic<int> sum{0};
    std::atomic<int> inits{0};
    std::atomic<int> exits{0};
    std::atomic<DWORD> threadId{0};
    // Auto-reset: each successful wait uses up one signal, so the event can be used again in the
    // same case.
    HANDLE synced = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // Manual-reset: it stays signaled until reset() clears it for the next worker.
    HANDLE deleted = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    bool failInit = false;
    // Call only when no worker is running, or a late update from the old one would count for the
    // new one.
    void reset() {
        sum = 0, inits = 0, exits = 0, threadId = 0;
        ResetEvent(deleted);
        failInit = false;
    }
};
Observed g_seen;

class CWorker : public CWinThread {
    DECLARE_DYNCREATE(CWorker)
protected:
    CWorker() = default;
    // Runs after ExitInstance, so once this event is seen the exit count is final.
    ~CWorker() override { SetEvent(g_seen.deleted); }

public:
    BOOL InitInstance() override {
        ++g_seen.inits;
        g_seen.threadId = GetCurrentThreadId();
        m_bAutoDelete = TRUE;
        // FALSE skips the message loop, but ExitInstance and the deletion still follow.
        return !g_seen.failInit;
    }
    int ExitInstance() override {
        ++g_seen.exits;
        return CWinThread::ExitInstance();
    }

protected:
    afx_msg void OnAdd(WPARAM w, LPARAM) { g_seen.sum += static_cast<int>(w); }
    // Posted messages are handled in order, so this signal means that those posted earlier are
    // done.
    afx_msg LRESULT OnSync(WPARAM, LPARAM) {
        SetEvent(g_seen.synced);
        return 0;
    }
    afx_msg void OnThrow(WPARAM, LPARAM) { throw std::runtime_error("handler failed"); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CWorker, CWinThread)

BEGIN_MESSAGE_MAP(CWorker, CWinThread)
ON_THREAD_MESSAGE(WM_ADD, OnAdd)
ON_THREAD_MESSAGE(WM_SYNC, OnSync)
ON_THREAD_MESSAGE(WM_THROW, OnThrow)
END_MESSAGE_MAP()

class Threads : public testing::Test {
protected:
    void SetUp() override { g_seen.reset(); }
    // The limit of 5000 ms turns a lost message into a failed check instead of a hang.
    static bool waitFor(HANDLE h) { return WaitForSingleObject(h, 5000) == WAIT_OBJECT_0; }
};

TEST_F(Threads, MessagesPostedAtOnceAreNeverLost) {
    // Repeated, since a message lost while the thread starts would depend on timing.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        g_seen.reset();
        CWinThread* t = AfxBeginThread(RUNTIME_CLASS(CWorker));
        ASSERT_NE(nullptr, t);
        // No waiting: the queue exists as soon as AfxBeginThread returns.
        ASSERT_TRUE(t->PostThreadMessage(WM_ADD, 2, 0));
        // Posts by thread id instead of through the object; both routes must arrive, giving 2 + 3
        // = 5.
        ASSERT_TRUE(PostThreadMessageA(t->m_nThreadID, WM_ADD, 3, 0));
        ASSERT_TRUE(t->PostThreadMessage(WM_SYNC, 0, 0));
        ASSERT_TRUE(waitFor(g_seen.synced));
        EXPECT_EQ(5, g_seen.sum.load());
        EXPECT_EQ(t->m_nThreadID, g_seen.threadId.load());
        PostThreadMessageA(t->m_nThreadID, WM_QUIT, 0, 0);
        ASSERT_TRUE(waitFor(g_seen.deleted)); // deleted itself as its thread ended
        EXPECT_EQ(1, g_seen.inits.load());
        EXPECT_EQ(1, g_seen.exits.load());
    }
}

TEST_F(Threads, HandlerExceptionsStayInTheLoop) {
    CWinThread* t = AfxBeginThread(RUNTIME_CLASS(CWorker));
    ASSERT_NE(nullptr, t);
    t->PostThreadMessage(WM_THROW, 0, 0);
    // Reaches the sum only if the loop goes on after the handler before it has thrown.
    t->PostThreadMessage(WM_ADD, 7, 0);
    t->PostThreadMessage(WM_SYNC, 0, 0);
    ASSERT_TRUE(waitFor(g_seen.synced));
    EXPECT_EQ(7, g_seen.sum.load());
    t->PostThreadMessage(WM_QUIT, 0, 0);
    EXPECT_TRUE(waitFor(g_seen.deleted));
}

TEST_F(Threads, FailedInitInstanceEndsAndDeletes) {
    g_seen.failInit = true;
    // The pointer is only compared with null, not kept, because the object may already be deleted.
    ASSERT_NE(nullptr, AfxBeginThread(RUNTIME_CLASS(CWorker)));
    EXPECT_TRUE(waitFor(g_seen.deleted));
    EXPECT_EQ(1, g_seen.exits.load());
}

TEST_F(Threads, SuspendedThreadWaitsBeforeInitInstance) {
    CWinThread* t = AfxBeginThread(RUNTIME_CLASS(CWorker), THREAD_PRIORITY_ABOVE_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, t);
    EXPECT_TRUE(t->PostThreadMessage(WM_ADD, 1, 0)); // the queue exists already
    // Gives a thread that wrongly started time to show itself in the count.
    Sleep(100);
    EXPECT_EQ(0, g_seen.inits.load());
    EXPECT_EQ(THREAD_PRIORITY_ABOVE_NORMAL, t->GetThreadPriority());
    t->ResumeThread();
    t->PostThreadMessage(WM_SYNC, 0, 0);
    ASSERT_TRUE(waitFor(g_seen.synced));
    EXPECT_EQ(1, g_seen.sum.load());
    t->PostThreadMessage(WM_QUIT, 0, 0);
    EXPECT_TRUE(waitFor(g_seen.deleted));
}

TEST_F(Threads, OnlyCreatableThreadClassesStart) {
    EXPECT_EQ(nullptr, AfxBeginThread(RUNTIME_CLASS(CWinThread))); // no dynamic creation
    EXPECT_EQ(nullptr, AfxBeginThread(RUNTIME_CLASS(CWnd)));       // not a thread
    EXPECT_EQ(nullptr, AfxBeginThread(static_cast<CRuntimeClass*>(nullptr)));
}

UINT AFX_CDECL workerProc(LPVOID p) {
    static_cast<std::atomic<int>*>(p)->store(static_cast<int>(GetCurrentThreadId()));
    return 5;
}

TEST_F(Threads, WorkerFunctionThreads) {
    std::atomic<int> ran{0};
    // Suspended, so auto-delete is off before the thread can run and delete itself.
    CWinThread* t = AfxBeginThread(workerProc, &ran, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, t);
    t->m_bAutoDelete = FALSE; // keep the object to wait on its handle
    EXPECT_EQ(0, ran.load());
    // ResumeThread returns the previous suspend count, so 1 means this call set the thread
    // running.
    EXPECT_EQ(1u, t->ResumeThread());
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(t->m_hThread, 5000));
    DWORD code = 0;
    GetExitCodeThread(t->m_hThread, &code);
    EXPECT_EQ(5u, code);
    EXPECT_EQ(static_cast<int>(t->m_nThreadID), ran.load());
    // With auto-delete off, the case owns the object and must free it, after the last use of its
    // handle.
    delete t;
}

TEST_F(Threads, ThreadsOwnWindowsAndTheirMessages) {
    // A window made on a CWinThread gets its messages from that thread's Run loop.
    struct CPingWnd : CWnd {
        LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
            if (m == WM_APP + 20) {
                g_seen.sum += static_cast<int>(w);
                SetEvent(g_seen.synced);
                return 0;
            }
            return CWnd::WindowProc(m, w, l);
        }
    };
    // Static, so that the local struct's function can reach it. It points to a window object on
    // the worker's stack and is valid only while that thread's loop runs.
    static CPingWnd* wnd = nullptr;
    struct Starter {
        static UINT AFX_CDECL run(LPVOID) {
            CPingWnd w;
            w.CreateEx(0, nullptr, "t", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
            wnd = &w;
            AfxGetThread()->m_pMainWnd = &w;
            // Signaled only after the pointer and the main window are set, so the case never sees
            // them half ready.
            SetEvent(g_seen.synced);
            return static_cast<UINT>(AfxGetThread()->Run());
        }
    };
    CWinThread* t = AfxBeginThread(Starter::run, nullptr);
    ASSERT_NE(nullptr, t);
    ASSERT_TRUE(waitFor(g_seen.synced));
    // The thread object deletes itself at the end, so its exit is awaited on a duplicate handle
    // made while it still runs.
    HANDLE h;
    DuplicateHandle(GetCurrentProcess(), t->m_hThread, GetCurrentProcess(), &h, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    PostMessageA(wnd->m_hWnd, WM_APP + 20, 4, 0);
    ASSERT_TRUE(waitFor(g_seen.synced));
    EXPECT_EQ(4, g_seen.sum.load());
    PostMessageA(wnd->m_hWnd, WM_CLOSE, 0, 0); // destroying the main window ends the loop
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(h, 5000));
    CloseHandle(h);
}

} // namespace

/*
 * Keeps one lazily built state object per thread in a process-wide TLS slot. threadState() builds
 * it on a thread's first call, and freeThreadState() takes apart the calling thread's object and
 * does nothing when there is none.
 */
#include "ThreadState.h"
#include "CWnd.h"

namespace classlib {
namespace {
// Allocated during static initialisation, before any module can create a window.
DWORD g_tlsIndex = ::TlsAlloc();
} // namespace

void threadStateProcessAttach() {
    if (g_tlsIndex == TLS_OUT_OF_INDEXES) g_tlsIndex = ::TlsAlloc();
}

void threadStateProcessDetach() {
    // Must come before TlsFree, since the state is found through the slot; it covers the calling
    // thread's state alone.
    freeThreadState();
    if (g_tlsIndex != TLS_OUT_OF_INDEXES) ::TlsFree(g_tlsIndex);
    g_tlsIndex = TLS_OUT_OF_INDEXES;
}

ThreadState* threadState() {
    auto* ts = static_cast<ThreadState*>(::TlsGetValue(g_tlsIndex));
    if (!ts) {
        ts = new ThreadState;
        ::TlsSetValue(g_tlsIndex, ts);
    }
    return ts;
}

void freeThreadState() {
    if (g_tlsIndex == TLS_OUT_OF_INDEXES) return;
    auto* ts = static_cast<ThreadState*>(::TlsGetValue(g_tlsIndex));
    if (!ts) return;
    ::TlsSetValue(g_tlsIndex, nullptr);
    for (auto& entry : ts->tempWindows) {
        entry.second->m_hWnd = nullptr; // borrowed, never destroyed
        delete entry.second;
    }
    if (ts->hCbtHook) ::UnhookWindowsHookEx(ts->hCbtHook);
    delete ts;
}

} // namespace classlib

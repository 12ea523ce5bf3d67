// Per-thread state of the library: temporary window objects, the window being
// created, the message being handled and the thread's CWinThread.
#pragma once
#include <windows.h>
#include <unordered_map>

class CWnd;
class CWinThread;

namespace classlib {

struct ThreadState {
    std::unordered_map<HWND, CWnd*> tempWindows;
    CWnd* pWndInit = nullptr; // bound at its HCBT_CREATEWND
    HHOOK hCbtHook = nullptr;
    MSG lastSentMsg{};
    CWinThread* pCurrentThread = nullptr;
};

// Created on first use; freed when the thread ends.
ThreadState* threadState();
void freeThreadState();
void threadStateProcessAttach();
void threadStateProcessDetach();

} // namespace classlib

// classlib.dll entry: the per-thread state lives in a TLS slot that must be
// freed as each thread ends.
#include "ThreadState.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        classlib::threadStateProcessAttach();
        break;
    case DLL_THREAD_DETACH:
        classlib::freeThreadState();
        break;
    case DLL_PROCESS_DETACH:
        classlib::threadStateProcessDetach();
        break;
    default:
        break;
    }
    return TRUE;
}

// A DLL whose detach code faults, as a broken static destructor would: the
// unload test must see it although Wine's loader swallows the fault.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_DETACH) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    }
    return TRUE;
}

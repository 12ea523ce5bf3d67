#include "CYCommon.h"
#include "LibraryWindow.h"

namespace __gnu_cxx {
void __freeres();
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_DETACH) {
        cy::LibraryWindow::fnUnregister();
        // Freed by the host (not at process exit): the C++ runtime linked in
        // gives back its exception arena, some 19 KB of the host's heap that
        // every load would leave behind otherwise.
        if (!reserved) __gnu_cxx::__freeres();
    }
    return TRUE;
}

extern "C" int __cdecl OpenLibraryWnd(HWND owner, int kind, const char* folder, const char* iniPath) {
    return cy::LibraryWindow::fnOpen(owner, static_cast<cy::Kind>(kind), false, folder, iniPath) ? 0 : 1;
}

extern "C" int __cdecl OpenMultiLibraryWnd(HWND owner, int kind, const char* folder, const char* iniPath) {
    return cy::LibraryWindow::fnOpen(owner, static_cast<cy::Kind>(kind), true, folder, iniPath) ? 0 : 1;
}

extern "C" int __cdecl CloseLibraryWnd(void) {
    cy::LibraryWindow::fnClose();
    return 0;
}

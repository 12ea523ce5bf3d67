#include "CYCommon.h"
#include "LibraryWindow.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_DETACH) cy::LibraryWindow::fnUnregister();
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

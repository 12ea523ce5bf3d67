// CYCommon.DLL, ZYN Craftory's common module: its library windows, which
// other programs open over their own windows to let the user pick files from
// the Craftory media library.
//
// OpenLibraryWnd(owner, kind, folder, iniPath) opens the library window for
// one file, OpenMultiLibraryWnd the same for several; kind 0 pictures,
// 1 videos, 2 music. The window lists the files of that kind in the
// collection's folder (HKCU\Software\ZYN\Craftory\Library, values
// "Pictures", "Videos", "Music"; the folder passed in when that value is
// missing). Both return 0 once the window is up, and sent 0x8244 to owner;
// non-zero when it could not open (no owner window, a bad kind, a library
// window already open). When the user is done, the window writes the chosen
// full paths into iniPath, section "SelectFile", keys "0", "1", ... and
// "LastData" (the last key's number; -1 after Cancel), then sends 0x8245
// (one file) or 0x8246 (several) to owner and closes.
// CloseLibraryWnd() closes an open library window without an answer.
#pragma once
#include <windows.h>

#define CY_WM_LIBRARY_OPENED (WM_APP + 0x244)
#define CY_WM_LIBRARY_SINGLE (WM_APP + 0x245)
#define CY_WM_LIBRARY_MULTI (WM_APP + 0x246)

// The library window's class and its controls, for programs that drive it.
#define CY_LIBRARY_CLASS "ZYNCraftoryLibraryWnd"
#define CY_IDC_LIST 100
#define CY_IDC_STATUS 101

#ifdef __cplusplus
extern "C" {
#endif
__declspec(dllexport) int __cdecl OpenLibraryWnd(HWND owner, int kind, const char* folder,
                                                 const char* iniPath);
__declspec(dllexport) int __cdecl OpenMultiLibraryWnd(HWND owner, int kind, const char* folder,
                                                      const char* iniPath);
__declspec(dllexport) int __cdecl CloseLibraryWnd(void);
#ifdef __cplusplus
}
#endif

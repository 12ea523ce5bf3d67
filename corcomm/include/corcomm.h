// corcomm.dll: the suite's common services. One pending error per process,
// shared strings, the suite's message box, path and disk questions.
#pragma once
#include <windows.h>

#ifdef CORCOMM_BUILD
#define CORCOMM_API __declspec(dllexport)
#else
#define CORCOMM_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

// The message-box request: eleven 32-bit words, 44 bytes.
typedef struct CORMSGBOXREQ {
    HWND hwndOwner;      // 0
    LPCSTR pszCaption;   // 4: null gives the suite's name
    DWORD nCaptionId;    // 8: shared string id used when the caption is null
    LPCSTR pszText;      // 12
    DWORD nTextId;       // 16: shared string id used when the text is null
    DWORD nKind;         // 20: CORMB_*
    DWORD dwReserved[5]; // 24..40: 0
} CORMSGBOXREQ;

#define CORMB_ERROR 1    // error icon, one OK button
#define CORMB_WARNING 2  // warning icon, one OK button
#define CORMB_QUESTION 3 // question icon, Yes and No

// A pending error as recorded.
typedef struct CORERRINFO {
    char szText[520];
    int nCode;
    int nSeverity;
    int nModuleId;
    int nFuncIndex;
    int nPlaceIndex;
} CORERRINFO;

// Records the pending error; a null text is derived from the code when shown.
CORCOMM_API int __cdecl corSetDllErrInfo(LPCSTR text, int code, int severity, int moduleId, int funcIndex,
                                         int placeIndex);
CORCOMM_API void __cdecl corResetDllErrInfo(void);
// Non-zero while an error is pending; fills *info when given.
CORCOMM_API int __cdecl corGetDllErrInfo(CORERRINFO* info);

// Non-zero when the shared string exists; the text is cut to size - 1.
CORCOMM_API int __cdecl corGetString(int id, LPSTR buffer, int size);

// Shows the suite's message box; returns the button pressed (IDOK, IDYES...),
// 0 when nothing could be shown.
CORCOMM_API int __cdecl corShowMessageBox(const CORMSGBOXREQ* request);
// Shows the pending error, if any, and clears it. Returns the box's result,
// 0 when nothing was pending.
CORCOMM_API int __cdecl corShowErrMessage(HWND owner);

// Writes the drive of a path ("C:" or "\\server\share", empty when it has
// none) into drive (MAX_PATH bytes) and, when folder is given, the folder
// part (MAX_PATH bytes, with its trailing backslash). Non-zero on success.
CORCOMM_API int __cdecl corSplitPathname(LPCSTR path, LPSTR folder, LPSTR drive);
// Free bytes on a drive as returned by corSplitPathname; negative on error.
CORCOMM_API double __cdecl corGetDiskFreeSpace(LPCSTR drive);

// The application's ini file: the host executable's path with ".ini".
CORCOMM_API int __cdecl corGetAppIni(LPSTR buffer, int size);
// The suite's per-user application-data folder with a trailing backslash.
// create: make it when missing; perUser: 1 per user, 0 all users.
CORCOMM_API int __cdecl corGetAppDataFolder(LPSTR buffer, int size, int create, int perUser);

#ifdef __cplusplus
}
#endif

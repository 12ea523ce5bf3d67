// Melvox's module frame as a host sees it: what start-up found, running a
// dialog of the resource module, and the error reporting functions.
#pragma once
#include <windows.h>
#include "MelvoxExport.h"

class CDialog;

#ifdef __cplusplus
extern "C" {
#endif

// Records a pending error with the common services library whose text is the
// string `stringId` of Melvox's own table (empty when there is none).
MELVOX_API void __cdecl ufnSetErrorByStringID(int stringId, int code, int severity, int moduleId,
                                              int funcIndex, int placeIndex);
// Shows a string in the suite's message box: ids of 20000 and above from
// Melvox's own table, lower ones from the shared strings. Id 0 shows nothing
// and returns 0; an unknown id shows a fallback text naming it.
MELVOX_API int __cdecl ufnShowErrorByStringID(HWND owner, int stringId);
// Drops any pending error and shows `text` (null or empty: nothing, result
// 0) in the suite's error box captioned with the host's application name.
// Returns the box's result.
MELVOX_API int __cdecl ufnShowErrorMessage(HWND owner, LPCSTR text);

// Runs `dialog`'s DoModal with MelvoxRC.dll as the class library's current
// resource module, then puts back the one that was current before. Returns
// DoModal's result (-1 when the dialog could not be created or is null).
MELVOX_API int __cdecl ufnDoModalInResourceModule(CDialog* dialog);

// What start-up found: the folder below which skin images are looked up
// ("<folder of Melvox.dll>bitmap\", empty when the module's path could not be
// read), and the two libraries it loaded (null when the load failed).
MELVOX_API LPCSTR __cdecl ufnGetModuleImageFolder(void);
MELVOX_API HINSTANCE __cdecl ufnGetResourceModule(void);
MELVOX_API HINSTANCE __cdecl ufnGetMsimg32Module(void);

#ifdef __cplusplus
}
#endif

/// @file
/// Melvox's module frame as a host sees it: what start-up found, running a
/// dialog of the resource module, and the error reporting functions.
#pragma once
#include <windows.h>
#include "MelvoxExport.h"

class CDialog;

/// @addtogroup melvox
/// @{

#ifdef __cplusplus
extern "C" {
#endif

/// Records a pending error with the common services library whose text is a
/// string of Melvox's own table.
///
/// The text is that string (cut to 519 characters), empty when the table
/// lacks it. Like corSetDllErrInfo(), the call is dropped while an error is
/// already pending: the first failure stays the cause.
/// @param stringId   id in Melvox's string table (IDS_MVX_*); ids outside
///                   1..65535 give an empty text
/// @param code       error code; #MVX_ERR_OWN_TEXT for a text of this table
/// @param severity   severity as the suite counts it (2 for failures)
/// @param moduleId   the reporting module (19071 audio file, 19072 capture
///                   thread, 15102 voice test dialog)
/// @param funcIndex  which operation of that module failed
/// @param placeIndex where within that operation
/// @note Safe from any thread; the capture threads call it.
MELVOX_API void __cdecl ufnSetErrorByStringID(int stringId, int code, int severity, int moduleId,
                                              int funcIndex, int placeIndex);
/// Shows a string in the suite's error box, owned by @p owner.
///
/// Ids of #MVX_OWN_STRING_BASE (20000) and above come from Melvox's own
/// table, lower ones from the shared strings of corcomm.dll. An id that
/// neither has shows a fallback text naming the id. Goes through
/// ufnShowErrorMessage(), so any pending error is dropped.
/// @param owner    the box's owner; null or a window that is gone: none
/// @param stringId the string; 0 shows nothing
/// @return the box's result (IDOK); 0 for id 0 or when no box could be shown
MELVOX_API int __cdecl ufnShowErrorByStringID(HWND owner, int stringId);
/// Shows a text in the suite's error box captioned with the host's
/// application name.
///
/// Drops any pending error before and after the box: the text shown is the
/// report. Posts WM_SYSKEYDOWN to a live @p owner first, so that a menu
/// loop the owner is in ends before the box takes over.
/// @param owner the box's owner; null or a window that is gone: none
/// @param text  the message; null or empty shows nothing
/// @return the box's result (IDOK); 0 when nothing was shown
MELVOX_API int __cdecl ufnShowErrorMessage(HWND owner, LPCSTR text);

/// Runs a dialog with MelvoxRC.dll as the class library's current resource
/// module, so that its template, strings and bitmaps come from there, and
/// puts back the module that was current before, also when DoModal fails.
/// @param dialog the dialog; stays the caller's
/// @return DoModal's result; -1 when @p dialog is null or could not be created
MELVOX_API int __cdecl ufnDoModalInResourceModule(CDialog* dialog);

/// The folder below which skin images are looked up:
/// "<folder of Melvox.dll>bitmap\".
/// @return a text owned by Melvox, valid while it is loaded; empty when the
///         module's path could not be read at start-up
MELVOX_API LPCSTR __cdecl ufnGetModuleImageFolder(void);
/// MelvoxRC.dll as start-up loaded it from Melvox.dll's own folder.
/// @return the module, owned by Melvox (never free it); null when it could
///         not be loaded, in which case no dialog can be shown
MELVOX_API HINSTANCE __cdecl ufnGetResourceModule(void);
/// Msimg32.dll as start-up loaded it from the system folder.
/// @return the module, owned by Melvox (never free it); null when the load failed
MELVOX_API HINSTANCE __cdecl ufnGetMsimg32Module(void);

#ifdef __cplusplus
}
#endif

/// @}

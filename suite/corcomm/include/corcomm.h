/// @file
/// corcomm.dll: the suite's common services. One pending error per process,
/// shared strings, the suite's message box, path and disk questions.
#pragma once

/// @defgroup corcomm corcomm.dll
/// The suite's common services. The pending error, shared strings, the suite's message box, paths and disk space.
/// @{
#ifndef RC_INVOKED
#include <windows.h>
#endif

/// Marks an export of corcomm.dll: dllimport for its callers.
#ifdef CORCOMM_BUILD
#define CORCOMM_API __declspec(dllexport)
#else
#define CORCOMM_API __declspec(dllimport)
#endif

/// @name Shared strings
/// Codes of pending errors and texts for message boxes (corGetString()).
/// @{
#define CORSTR_SUITE_NAME 100 ///< the suite's name, the default caption
#define CORSTR_ERROR_UNKNOWN 101 ///< format: the error code (%d)
#define CORSTR_NO_MEMORY 1001      ///< memory ran out
#define CORSTR_FILE_WRITE 2003     ///< a file could not be written (full or write-protected disk)
#define CORSTR_NO_DISK 2005        ///< the disk of a path cannot be told
#define CORSTR_NO_EVENT 3001       ///< the system lacks the resources to record (an event)
#define CORSTR_IMAGE_DEPTH 3200    ///< a picture of a colour depth that is not supported
#define CORSTR_WAVEIN_OPEN 4000    ///< the wave-input device could not be opened
#define CORSTR_WAVEIN_PREPARE 4001 ///< a wave-input buffer could not be prepared
#define CORSTR_WAVEIN_QUEUE 4002   ///< a wave-input buffer could not be queued
#define CORSTR_FILE_CREATE 4008 ///< format: the file's path (%s)
#define CORSTR_IMAGE_READ 4019     ///< a picture could not be read
#define CORSTR_FILE_READ 4027 ///< format: the file's path (%s)
/// @}

#ifndef RC_INVOKED
#ifdef __cplusplus
extern "C" {
#endif

/// The message-box request: eleven 32-bit words, 44 bytes.
typedef struct CORMSGBOXREQ {
    HWND hwndOwner;      ///< 0: null or a window that is gone: no owner
    LPCSTR pszCaption;   ///< 4: null gives the suite's name
    DWORD nCaptionId;    ///< 8: shared string id used when the caption is null
    LPCSTR pszText;      ///< 12
    DWORD nTextId;       ///< 16: shared string id used when the text is null
    DWORD nKind;         ///< 20: CORMB_*
    DWORD dwReserved[5]; ///< 24..40: 0
} CORMSGBOXREQ;

#define CORMB_INFORMATION 0     ///< information icon, one OK button
#define CORMB_ERROR 1           ///< error icon, one OK button
#define CORMB_WARNING 2         ///< warning icon, one OK button
#define CORMB_QUESTION 3        ///< question icon, Yes and No
#define CORMB_QUESTION_CANCEL 4 ///< question icon, Yes, No and Cancel

/// A pending error as recorded.
typedef struct CORERRINFO {
    char szText[520]; ///< empty when recorded without a text
    int nCode;        ///< the shared string of the error, or 5000 for a text of the recording module
    int nSeverity;    ///< as the recorder chose it (2 for failures)
    int nModuleId;    ///< the reporting module (19071 audio file, 19072 capture thread, ...)
    int nFuncIndex;   ///< the failing operation within that module
    int nPlaceIndex;  ///< the failing spot within that operation
} CORERRINFO;

/// Records the pending error; a null or empty text is derived from the code
/// when shown. Texts are kept up to 519 characters. While an error is pending,
/// later ones are dropped: the first failure is the cause, what follows is
/// its consequence. Returns non-zero when this record became the pending one.
/// Safe from any thread.
CORCOMM_API int __cdecl corSetDllErrInfo(LPCSTR text, int code, int severity, int moduleId, int funcIndex,
                                         int placeIndex);
/// Drops the pending error, if any. Safe from any thread.
CORCOMM_API void __cdecl corResetDllErrInfo(void);
/// Non-zero while an error is pending; fills *info when given.
CORCOMM_API int __cdecl corGetDllErrInfo(CORERRINFO* info);

/// Non-zero when the shared string exists; the text is cut to size - 1 bytes
/// and always terminated. Not found: the buffer holds an empty text.
CORCOMM_API int __cdecl corGetString(int id, LPSTR buffer, int size);

/// Shows the suite's modal message box; returns the button pressed (IDOK,
/// IDYES...), 0 when nothing could be shown (no request, no text).
CORCOMM_API int __cdecl corShowMessageBox(const CORMSGBOXREQ* request);
/// Shows the pending error, if any, as an error box owned by owner, and clears
/// it. Its text, else the shared string of its code, else a generic text with
/// the code. Returns the box's result, 0 when nothing was pending. An error
/// recorded while the box is up stays pending.
CORCOMM_API int __cdecl corShowErrMessage(HWND owner);

/// Splits a path as _splitpath does: drive ("C:" or "\\server\share", empty
/// when it has none) into drive and, when folder is given, the folder after
/// the drive up to its last separator ("\a\b\"). Both buffers are MAX_PATH
/// bytes and may be null. Non-zero on success, also for a path without a
/// drive; 0 for a null path or a part that would not fit (both then empty).
CORCOMM_API int __cdecl corSplitPathname(LPCSTR path, LPSTR folder, LPSTR drive);
/// Free bytes available to this user on a drive as returned by
/// corSplitPathname (or any folder on it); negative on error.
CORCOMM_API double __cdecl corGetDiskFreeSpace(LPCSTR drive);

/// The application's ini file name, to be joined to corGetAppDataFolder's
/// folder. The buffer may propose a bare name on input (e.g. "DSKAUTH.ini"),
/// which is kept; otherwise the host executable's name with ".ini". A proposal
/// that is a path is ignored. Non-zero on success; 0 (and an empty buffer)
/// when it does not fit in size bytes.
CORCOMM_API int __cdecl corGetAppIni(LPSTR buffer, int size);
/// The suite's application-data folder ("<AppData>\Korvane Systems\") with a
/// trailing backslash. create: make it when missing (0 when that fails);
/// perUser: 1 the user's roaming folder, 0 the folder shared by all users.
CORCOMM_API int __cdecl corGetAppDataFolder(LPSTR buffer, int size, int create, int perUser);

#ifdef __cplusplus
}
#endif
#endif // RC_INVOKED

/// @}

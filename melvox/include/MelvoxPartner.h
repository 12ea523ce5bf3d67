// The partner's media library (ZYN Craftory) as a host sees it: whether the
// suite runs in partner mode, and the partner's selection window for images,
// videos and music, one file or several, with the chosen files checked before
// they are handed back. Every selection runs modally on the calling
// (user-interface) thread and returns once the partner's window closed.
#pragma once
#include "afxwin.h"
#include "CArray.h"
#include "MelvoxExport.h"
#include "CuProductRegistry.h"
#include <vector>

#ifdef __cplusplus
extern "C" {
#endif

// The partner-mode value (HKCU, product key, "DSKA", "CRAFTORYMODE"): 0 when
// it is missing or longer than 4 bytes; any other value means partner mode.
MELVOX_API int __cdecl ulIsZYNCyMode(void);

// One file into path (260 characters): 1 when a usable file was chosen. A
// music-info file chosen for audio is replaced by the audio file it names.
// A video that fails its check leaves its name in path. 0 for a null parent.
MELVOX_API int __cdecl ulShowZYNSelectAudioDB(CWnd* parent, char* path);
MELVOX_API int __cdecl ulShowZYNSelectVideoDB(CWnd* parent, char* path);
MELVOX_API int __cdecl ulShowZYNSelectImageDB(CWnd* parent, char* path);

// Several files appended to paths as the partner wrote them: 1 when some were
// chosen and all pass their check (the names stay in paths either way).
MELVOX_API int __cdecl ulShowZYNSelectMultiAudioDB(CWnd* parent, std::vector<CString>& paths);
MELVOX_API int __cdecl ulShowZYNSelectMultiVideoDB(CWnd* parent, std::vector<CString>& paths);
MELVOX_API int __cdecl ulShowZYNSelectMultiImageDB(CWnd* parent, std::vector<CString>& paths);

// Several music entries, each resolved to its audio file and checked, then
// appended to paths; 1 when all were usable. Entries before a failure stay.
MELVOX_API int __cdecl ulGetZYNMultiAudioFileArray(CWnd* parent, CArray<CString, CString>& paths);

#ifdef __cplusplus
}
#endif

/// @file
/// The partner's media library (ZYN Craftory) as a host sees it: whether the
/// suite runs in partner mode, and the partner's selection window for images,
/// videos and music, one file or several, with the chosen files checked before
/// they are handed back.
///
/// Every selection runs modally on the calling (user-interface) thread and
/// returns once the partner's window closed. Problems (no partner module, a
/// file that fails its check) are shown at once in the suite's message box,
/// not left pending.
#pragma once
#include "afxwin.h"
#include "CArray.h"
#include "MelvoxExport.h"
#include "CuProductRegistry.h"
#include <vector>

/// @addtogroup melvox
/// @{

#ifdef __cplusplus
extern "C" {
#endif

/// Whether the suite runs in partner mode.
/// @return the value "CRAFTORYMODE" of the key "DSKA" below the product key
///         in HKEY_CURRENT_USER; 0 when it is missing or longer than 4 bytes.
///         Any other value means partner mode.
MELVOX_API int __cdecl ulIsZYNCyMode(void);

/// Lets the user pick one music file in the partner's window.
///
/// A music-info file (".CYM") is replaced by the audio file it names; the
/// file is checked as the suite checks audio.
/// @param parent the owner of the selection; null fails at once
/// @param path   receives the chosen file (a buffer of 260 characters)
/// @return 1 when a usable file is in @p path; 0 when none was chosen, the
///         file failed its check or does not fit
MELVOX_API int __cdecl ulShowZYNSelectAudioDB(CWnd* parent, char* path);
/// Lets the user pick one video file in the partner's window.
/// @param parent the owner of the selection; null fails at once
/// @param path   receives the chosen file (a buffer of 260 characters); a
///               video that fails its check leaves its name there
/// @return 1 when a usable file was chosen, else 0
MELVOX_API int __cdecl ulShowZYNSelectVideoDB(CWnd* parent, char* path);
/// Lets the user pick one picture or project file in the partner's window.
/// @param parent the owner of the selection; null fails at once
/// @param path   receives the chosen file (a buffer of 260 characters)
/// @return 1 when a usable file was chosen, else 0
MELVOX_API int __cdecl ulShowZYNSelectImageDB(CWnd* parent, char* path);

/// Lets the user pick several music files; appends them as the partner
/// wrote them (music-info files are not resolved here).
/// @param parent the owner of the selection; null fails at once
/// @param paths  receives the names, appended; they stay also when a check fails
/// @return 1 when some were chosen and all pass their check, else 0
MELVOX_API int __cdecl ulShowZYNSelectMultiAudioDB(CWnd* parent, std::vector<CString>& paths);
/// Lets the user pick several video files; as ulShowZYNSelectMultiAudioDB().
/// @param parent the owner of the selection; null fails at once
/// @param paths  receives the names, appended; they stay also when a check fails
/// @return 1 when some were chosen and all pass their check, else 0
MELVOX_API int __cdecl ulShowZYNSelectMultiVideoDB(CWnd* parent, std::vector<CString>& paths);
/// Lets the user pick several picture files; as ulShowZYNSelectMultiAudioDB().
/// @param parent the owner of the selection; null fails at once
/// @param paths  receives the names, appended; they stay also when a check fails
/// @return 1 when some were chosen and all pass their check, else 0
MELVOX_API int __cdecl ulShowZYNSelectMultiImageDB(CWnd* parent, std::vector<CString>& paths);

/// Lets the user pick several music entries, resolves each to its audio file,
/// checks it and appends it.
/// @param parent the owner of the selection; null fails at once
/// @param paths  receives the audio files, appended in order; the entries
///               before a failure stay
/// @return 1 when all were usable, else 0
MELVOX_API int __cdecl ulGetZYNMultiAudioFileArray(CWnd* parent, CArray<CString, CString>& paths);

#ifdef __cplusplus
}
#endif

/// @}

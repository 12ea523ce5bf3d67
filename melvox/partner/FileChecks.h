// Checks that the suite can use a file chosen in the partner's window before
// it is handed to the host. A failed audio or video check is shown at once
// when show is set; the image check shows its shared error string.
#pragma once
#include "afxwin.h"
#include "cormedia.h"
#include "MelvoxExport.h"

// Exported for the host's check command and the tests.

// path is longer than four characters and ends in "." + ext (case ignored).
MELVOX_API BOOL ufnHasExtension(const char* path, const char* ext);
// Opens the media library's description of path into zero-filled movable
// global memory; 1 with *info kept when it carries audio (video = 0) or
// video (video = 1) of non-zero length.
MELVOX_API BOOL ufnOpenMediaInfo(const char* path, VIDDATA** info, BOOL video);
MELVOX_API void ufnFreeMediaInfo(VIDDATA** info);
// Messages 6018 to 6023 of the resource module, when show is set.
MELVOX_API BOOL ufnCheckAudioFile(CWnd* parent, const char* path, int ac3, BOOL show);
MELVOX_API BOOL ufnCheckVideoFile(CWnd* parent, const char* path, int ac3, BOOL show);
// Shared strings 4019 (not a readable picture), 3200 (a depth other than 1,
// 8, 16, 24 or 48) or 1001 (no memory for its pixels), when show is set.
MELVOX_API BOOL ufnCheckImageFile(CWnd* parent, const char* path, BOOL show);
// VIODRIVER's three AC3 keys in the application's ini file (the
// application-data folder's DSKAUTH.ini, as the clip dialog reads it);
// nothing is written when that path cannot be made.
MELVOX_API void ufnWriteAC3Settings(int value);

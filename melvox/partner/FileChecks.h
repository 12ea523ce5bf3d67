// Checks that the suite can use a file chosen in the partner's window before
// it is handed to the host. A failed audio or video check is shown at once
// when show is set; the image check shows its shared error string.
#pragma once
#include "afxwin.h"
#include "cormedia.h"

// path is longer than four characters and ends in "." + ext (case ignored).
BOOL ufnHasExtension(const char* path, const char* ext);
// Opens the media library's description of path into zero-filled movable
// global memory; 1 with *info kept when it carries audio (video = 0) or
// video (video = 1) of non-zero length.
BOOL ufnOpenMediaInfo(const char* path, VIDDATA** info, BOOL video);
void ufnFreeMediaInfo(VIDDATA** info);
BOOL ufnCheckAudioFile(CWnd* parent, const char* path, int ac3, BOOL show);
BOOL ufnCheckVideoFile(CWnd* parent, const char* path, int ac3, BOOL show);
BOOL ufnCheckImageFile(CWnd* parent, const char* path, BOOL show);
void ufnWriteAC3Settings(int value);

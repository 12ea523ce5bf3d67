// The application ini of the suite: the file whose "VIODRIVER" the partner
// checks write and whose "BGM_INFO" the clip dialog reads.
#pragma once
#include <windows.h>

// "<application-data folder><ini name>" through the common library; false
// (and an empty path) when either part is missing or the two do not fit, so
// nothing lands in a relative file in the Windows folder.
bool fnAppIniPath(char (&path)[MAX_PATH]);

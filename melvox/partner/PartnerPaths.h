// Paths that come from outside (the partner's registry key, its hand-over
// file, music-info files): only whole, absolute paths of readable files count.
#pragma once
#include "HandOverValues.h"
#include "afx.h"

namespace partner {

// Longest path handed on: the callers' buffers hold 260 characters.
constexpr int kMaxPath = 259;

// An absolute path of a file (not a folder) this process may read.
bool fnIsReadableFile(const char* path);
// The value of key in section of an ini file, refused (false, empty) when
// longer than kMaxPath: a cut path would name another file.
bool fnReadIniPath(const char* iniPath, const char* section, const char* key, CString& value);

} // namespace partner

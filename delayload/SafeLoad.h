// Loading a module by full path only: a DLL of the same name planted in the
// current folder, beside the host or on PATH never takes its place.
#pragma once
#include <windows.h>

// Characters of a module path these calls handle, terminator included.
#define MVX_MODULE_PATH_SIZE 2048

// NAME from the system folder. Null when it is not there or fails to load
// (GetLastError says why).
HMODULE fnLoadSystemModule(const char* name);

// NAME from the folder of the module `self` (the module a DLL ships beside).
HMODULE fnLoadModuleBeside(HMODULE self, const char* name);

// The full path of NAME in the system folder if it is there, else beside
// `self`, into path[size]. False when neither path fits.
bool fnCheckedModulePath(HMODULE self, const char* name, wchar_t* path, DWORD size);

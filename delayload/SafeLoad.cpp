#include "SafeLoad.h"
#include <cwchar>

// Wide paths throughout: a suite folder may be deeper than the ANSI calls'
// 260 characters.
namespace {
// folder (with its trailing backslash) + name into path[size].
bool fnJoin(const wchar_t* folder, size_t folderLength, const char* name, wchar_t* path, DWORD size) {
    const int nameLength = MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0); // with its terminator
    if (nameLength <= 0 || folderLength + static_cast<size_t>(nameLength) > size) return false;
    std::wmemcpy(path, folder, folderLength);
    return MultiByteToWideChar(CP_ACP, 0, name, -1, path + folderLength, nameLength) == nameLength;
}

bool fnSystemPath(const char* name, wchar_t* path, DWORD size) {
    wchar_t folder[MAX_PATH + 1] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    if (folder[length - 1] != L'\\') folder[length] = L'\\';
    return fnJoin(folder, std::wcslen(folder), name, path, size);
}

bool fnBesidePath(HMODULE self, const char* name, wchar_t* path, DWORD size) {
    wchar_t own[MVX_MODULE_PATH_SIZE] = {};
    const DWORD length = GetModuleFileNameW(self, own, MVX_MODULE_PATH_SIZE);
    if (length == 0 || length >= MVX_MODULE_PATH_SIZE) return false; // cut short: not its folder
    const wchar_t* slash = std::wcsrchr(own, L'\\');
    if (!slash) return false;
    return fnJoin(own, static_cast<size_t>(slash - own) + 1, name, path, size);
}

HMODULE fnLoadPath(bool found, const wchar_t* path) {
    if (!found) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return nullptr;
    }
    // A full path also makes the module's own imports resolve from its folder.
    return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}
} // namespace

HMODULE fnLoadSystemModule(const char* name) {
    wchar_t path[MVX_MODULE_PATH_SIZE];
    return fnLoadPath(fnSystemPath(name, path, MVX_MODULE_PATH_SIZE), path);
}

HMODULE fnLoadModuleBeside(HMODULE self, const char* name) {
    wchar_t path[MVX_MODULE_PATH_SIZE];
    return fnLoadPath(fnBesidePath(self, name, path, MVX_MODULE_PATH_SIZE), path);
}

bool fnCheckedModulePath(HMODULE self, const char* name, wchar_t* path, DWORD size) {
    if (fnSystemPath(name, path, size) && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) return true;
    return fnBesidePath(self, name, path, size);
}

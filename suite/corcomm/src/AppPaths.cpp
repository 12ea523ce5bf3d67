/*
 * Works out the two halves of an ini file's path: a bare file name, and the suite's folder with a
 * trailing backslash so that the name can be appended directly. The two methods share no state and
 * need no order. Each clears its output first and leaves it empty when it returns false.
 */
#include "AppPaths.h"
#include "PathName.h"
#include <windows.h>
#include <shlobj.h>
#include <vector>

namespace {
const char kSuiteFolder[] = "Korvane Systems";

bool isFolder(const std::string& path) {
    // INVALID_FILE_ATTRIBUTES has every bit set, so the directory test alone would accept a
    // missing path.
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
} // namespace

bool AppPaths::appIni(const std::string& proposed, std::string& name) {
    name.clear();
    // The name is joined to the application-data folder, so only a bare file
    // name may come back: never a path that leaves that folder.
    auto bare = [](const std::string& n) {
        if (n.empty() || n == "." || n == "..") return false;
        for (char c : n)
            if (PathName::isSeparator(c) || c == ':') return false;
        return true;
    };
    if (bare(proposed)) {
        name = proposed;
        return true;
    }
    std::vector<char> path(32768);
    DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A length equal to the buffer size means the path was cut.
    if (length == 0 || length >= path.size()) return false;
    size_t fileStart = 0;
    for (size_t i = 0; i < length; ++i)
        if (PathName::isSeparator(path[i])) fileStart = i + 1;
    name.assign(path.data() + fileStart, length - fileStart);
    size_t dot = name.rfind('.');
    // Only the last extension goes: "a.b.exe" gives "a.b.ini".
    if (dot != std::string::npos) name.erase(dot);
    name += ".ini";
    return true;
}

bool AppPaths::appDataFolder(bool create, bool perUser, std::string& folder) {
    folder.clear();
    char base[MAX_PATH] = {};
    int csidl = (perUser ? CSIDL_APPDATA : CSIDL_COMMON_APPDATA) | (create ? CSIDL_FLAG_CREATE : 0);
    if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, base))) return false;
    folder = base;
    if (folder.empty()) return false;
    if (!PathName::isSeparator(folder.back())) folder += '\\';
    folder += kSuiteFolder;
    // CreateDirectoryA also fails when the folder already exists, so isFolder decides; a plain
    // file of that name still fails.
    if (create && !CreateDirectoryA(folder.c_str(), nullptr) && !isFolder(folder)) {
        folder.clear();
        return false;
    }
    folder += '\\';
    return true;
}

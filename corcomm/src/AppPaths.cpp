/*
 * Builds the two places where settings live: an ini path beside the host executable and a suite
 * folder under the system's application-data folder. Both functions clear the output string first
 * and leave it empty on failure.
 */
#include "AppPaths.h"
#include "PathName.h"
#include <windows.h>
#include <shlobj.h>
#include <vector>

namespace {
const char kSuiteFolder[] = "Korvane Systems";

bool isFolder(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
} // namespace

bool AppPaths::appIni(std::string& path) {
    path.clear();
    std::vector<char> name(32768);
    DWORD length = GetModuleFileNameA(nullptr, name.data(), static_cast<DWORD>(name.size()));
    // A length equal to the buffer size means the path was cut short, so it fails as well.
    if (length == 0 || length >= name.size()) return false;
    path.assign(name.data(), length);
    size_t fileStart = 0;
    for (size_t i = 0; i < path.size(); ++i)
        if (PathName::isSeparator(path[i])) fileStart = i + 1;
    size_t dot = path.rfind('.');
    // A dot before fileStart belongs to a folder name: C:\a.b\tool becomes C:\a.b\tool.ini, not
    // C:\a.ini.
    if (dot != std::string::npos && dot >= fileStart) path.erase(dot);
    path += ".ini";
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
    // CreateDirectoryA also fails when the folder already exists, so isFolder separates that case
    // from a real failure.
    if (create && !CreateDirectoryA(folder.c_str(), nullptr) && !isFolder(folder)) {
        folder.clear();
        return false;
    }
    folder += '\\';
    return true;
}

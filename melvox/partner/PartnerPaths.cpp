#include "PartnerPaths.h"
#include <io.h>
#include <cstring>

namespace partner {

bool fnIsAbsolute(const char* path) {
    if (!path) return false;
    const bool drive = ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                       path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    const bool unc = path[0] == '\\' && path[1] == '\\' && path[2] && path[2] != '\\';
    return drive || unc;
}

bool fnIsReadableFile(const char* path) {
    if (!fnIsAbsolute(path) || std::strlen(path) > static_cast<size_t>(kMaxPath)) return false;
    const DWORD attributes = ::GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    return _access(path, 4) == 0;
}

bool fnReadIniPath(const char* iniPath, const char* section, const char* key, CString& value) {
    // One more than a whole path, so a longer one shows as too long.
    char text[kMaxPath + 3] = {};
    const DWORD length = ::GetPrivateProfileStringA(section, key, "", text, sizeof text, iniPath);
    if (length > static_cast<DWORD>(kMaxPath)) {
        value.Empty();
        return false;
    }
    value = text;
    return true;
}

} // namespace partner

#include "PartnerPaths.h"
#include <io.h>
#include <cstring>

namespace partner {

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

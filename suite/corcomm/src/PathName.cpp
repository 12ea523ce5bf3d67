#include "PathName.h"
#include <windows.h>

namespace {
// The index after the component starting at i (up to a separator or the
// end), stepping over double-byte characters whose trail byte may be '\'.
size_t componentEnd(const std::string& s, size_t i) {
    while (i < s.size() && !PathName::isSeparator(s[i]))
        i += IsDBCSLeadByte(static_cast<BYTE>(s[i])) && i + 1 < s.size() ? 2 : 1;
    return i;
}

bool isDriveLetter(const std::string& s, size_t i) {
    return i + 1 < s.size() && s[i + 1] == ':' &&
           ((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= 'a' && s[i] <= 'z'));
}

// "server\share" starting at i: the index after the share, 0 when either
// name is missing.
size_t shareEnd(const std::string& s, size_t i) {
    size_t server = componentEnd(s, i);
    if (server == i || server >= s.size()) return 0;
    size_t share = componentEnd(s, server + 1);
    return share == server + 1 ? 0 : share;
}

size_t driveLength(const std::string& s) {
    if (isDriveLetter(s, 0)) return 2;
    if (s.size() < 2 || !PathName::isSeparator(s[0]) || !PathName::isSeparator(s[1])) return 0;
    // "\\?\" and "\\.\": long and device paths.
    if (s.size() >= 4 && (s[2] == '?' || s[2] == '.') && PathName::isSeparator(s[3])) {
        if (isDriveLetter(s, 4)) return 6;
        if (s.size() > 8 && s.compare(4, 3, "UNC") == 0 && PathName::isSeparator(s[7])) return shareEnd(s, 8);
        size_t end = componentEnd(s, 4);
        return end == 4 ? 0 : end;
    }
    return shareEnd(s, 2);
}
} // namespace

void PathName::split(const std::string& path, std::string& folder, std::string& drive) {
    size_t driveEnd = driveLength(path);
    drive = path.substr(0, driveEnd);
    size_t lastSeparator = std::string::npos;
    for (size_t i = driveEnd; i < path.size();) {
        if (isSeparator(path[i])) {
            lastSeparator = i;
            ++i;
        } else {
            i = componentEnd(path, i);
        }
    }
    folder = lastSeparator == std::string::npos ? std::string()
                                                : path.substr(driveEnd, lastSeparator + 1 - driveEnd);
}

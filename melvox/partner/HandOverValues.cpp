/*
 * Reads numbers and paths out of plain text without touching the file system.
 */
#include "HandOverValues.h"
#include <climits>
#include <cstdlib>
#include <cstring>

namespace partner {

long long fnLastData(const char* text) {
    const long long value = std::strtoll(text, nullptr, 10);
    if (value < INT_MIN) return INT_MIN;
    // The ceiling leaves room for one more: "2147483647" gives 2147483646. Longer digit runs end
    // here too, because strtoll stops at its own limit.
    if (value > INT_MAX - 1) return INT_MAX - 1;
    return value;
}

bool fnIsAbsolute(const char* path) {
    if (!path) return false;
    const bool drive = ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                       path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    const bool unc = path[0] == '\\' && path[1] == '\\' && path[2] && path[2] != '\\';
    return drive || unc;
}

const char* fnExtension(const char* path) {
    // Starting after the last separator keeps a folder's dot out: "C:\a.b\song" gives "".
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    const char* dot = std::strrchr(name, '.');
    return dot ? dot : "";
}

} // namespace partner

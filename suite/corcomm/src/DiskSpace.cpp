#include "DiskSpace.h"
#include "PathName.h"
#include <windows.h>
#include <string>

double DiskSpace::freeBytes(const char* drive) {
    if (!drive || !*drive) return -1.0;
    std::string root(drive);
    // GetDiskFreeSpaceEx wants a folder: "C:" alone would mean the current
    // folder on C:, and a share needs its trailing backslash.
    if (!PathName::isSeparator(root.back())) root += '\\';
    if (root.size() >= MAX_PATH) return -1.0;
    ULARGE_INTEGER available{}, total{}, free{};
    if (!GetDiskFreeSpaceExA(root.c_str(), &available, &total, &free)) return -1.0;
    return static_cast<double>(available.QuadPart);
}

// Free space on a disk, for callers that must not fill it.
#pragma once

class DiskSpace {
public:
    // Bytes this user may still write on the disk of drive ("C:",
    // "\\server\share" or any folder on it); negative on error.
    static double freeBytes(const char* drive);
};

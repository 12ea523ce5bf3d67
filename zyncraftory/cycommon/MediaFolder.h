// The files of one kind in a folder, sorted by name.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace cy {

enum Kind { PICTURES = 0, VIDEOS = 1, MUSIC = 2 };

struct MediaFile {
    std::string name;  // file name
    std::string path;  // full path
    ULONGLONG size;    // bytes
    std::string type;  // "PNG picture", "Music info", ...
    std::string title; // music-info files: their "Title"
};

bool fnIsKind(Kind kind, const std::string& name);
std::vector<MediaFile> fnListFolder(const std::string& folder, Kind kind);
// The collection's own folder from the library's settings, else fallback.
std::string fnCollectionFolder(Kind kind, const char* fallback);
// "1.2 MB", "824 KB", "17 bytes".
std::string fnSizeText(ULONGLONG bytes);

} // namespace cy

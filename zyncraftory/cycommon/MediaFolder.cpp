/*
 * Finds the files of one kind in a folder and the folder that belongs to a collection.
 * fnCollectionFolder picks the folder from the registry or the fallback, fnListFolder scans it
 * without going into subfolders, and the extension table decides both whether a file counts and
 * which type text it shows. Nothing is kept between calls.
 */
#include "MediaFolder.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace cy {
namespace {
struct Extension {
    Kind kind;
    const char* ext;
    const char* type;
};
// To support a further extension, add a row here: both fnIsKind and fnListFolder look files up in
// this table.
const Extension kExtensions[] = {
    {PICTURES, ".bmp", "Bitmap picture"}, {PICTURES, ".png", "PNG picture"},
    {PICTURES, ".jpg", "JPEG picture"},   {PICTURES, ".jpeg", "JPEG picture"},
    {PICTURES, ".gif", "GIF picture"},    {PICTURES, ".tif", "TIFF picture"},
    {VIDEOS, ".avi", "AVI video"},        {VIDEOS, ".mpg", "MPEG video"},
    {VIDEOS, ".mpeg", "MPEG video"},      {VIDEOS, ".wmv", "Windows Media video"},
    {VIDEOS, ".mp4", "MP4 video"},        {MUSIC, ".wav", "Wave sound"},
    {MUSIC, ".mp3", "MP3 sound"},         {MUSIC, ".wma", "Windows Media sound"},
    {MUSIC, ".cym", "Music info"},
};

// Compares from the last dot and ignores case, so "a.b.JPG" matches ".jpg". A name without a dot
// has no kind.
const Extension* fnFind(Kind kind, const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return nullptr;
    for (const Extension& e : kExtensions)
        if (e.kind == kind && lstrcmpiA(name.c_str() + dot, e.ext) == 0) return &e;
    return nullptr;
}
} // namespace

bool fnIsKind(Kind kind, const std::string& name) {
    return fnFind(kind, name) != nullptr;
}

std::vector<MediaFile> fnListFolder(const std::string& folder, Kind kind) {
    std::vector<MediaFile> files;
    // Without this, base.back() would be called on an empty string.
    if (folder.empty()) return files;
    std::string base = folder;
    if (base.back() != '\\') base += '\\';
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((base + "*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) return files;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const Extension* e = fnFind(kind, fd.cFileName);
        if (!e) continue;
        MediaFile f;
        f.name = fd.cFileName;
        f.path = base + fd.cFileName;
        // Joins the two halves in 64 bits, so files of 4 GB and more keep their size.
        f.size = (static_cast<ULONGLONG>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
        f.type = e->type;
        if (kind == MUSIC && lstrcmpiA(e->ext, ".cym") == 0) {
            char title[128] = {};
            GetPrivateProfileStringA("MusicInfo", "Title", "", title, sizeof title, f.path.c_str());
            f.title = title;
        }
        files.push_back(f);
    } while (FindNextFileA(find, &fd));
    FindClose(find);
    std::sort(files.begin(), files.end(), [](const MediaFile& a, const MediaFile& b) {
        return lstrcmpiA(a.name.c_str(), b.name.c_str()) < 0;
    });
    return files;
}

std::string fnCollectionFolder(Kind kind, const char* fallback) {
    static const char* const kValues[] = {"Pictures", "Videos", "Music"};
    char folder[MAX_PATH] = {};
    // One byte is held back: registry strings may lack their terminator, and the zeroed buffer
    // then still ends in one.
    DWORD size = sizeof folder - 1, type = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\ZYN\\Craftory\\Library", 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
        if (RegQueryValueExA(key, kValues[kind], nullptr, &type, reinterpret_cast<BYTE*>(folder), &size) !=
                ERROR_SUCCESS ||
            type != REG_SZ)
            folder[0] = '\0';
        RegCloseKey(key);
    }
    // A stored folder that no longer exists counts as missing, so the fallback is used.
    if (folder[0] && GetFileAttributesA(folder) != INVALID_FILE_ATTRIBUTES) return folder;
    return fallback ? fallback : "";
}

std::string fnSizeText(ULONGLONG bytes) {
    char text[32];
    if (bytes >= 1024ull * 1024)
        std::snprintf(text, sizeof text, "%.1f MB", bytes / (1024.0 * 1024.0));
    else if (bytes >= 1024)
        std::snprintf(text, sizeof text, "%llu KB", (bytes + 1023) / 1024);
    else
        std::snprintf(text, sizeof text, "%llu bytes", bytes);
    return text;
}

} // namespace cy

// Stand-ins for the file checks until the real ones land: a file that exists
// and is not empty passes; anything else fails, with a message when asked.
#include "FileChecks.h"
#include "MelvoxModule.h"
#include <cstdio>

namespace {
BOOL fnStandInCheck(CWnd* parent, const char* path, BOOL show) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (path && ::GetFileAttributesExA(path, GetFileExInfoStandard, &data) &&
        !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && (data.nFileSizeLow || data.nFileSizeHigh))
        return TRUE;
    if (show) {
        char text[520];
        std::snprintf(text, sizeof text, "The file \"%s\" cannot be used.", path ? path : "");
        ufnShowErrorMessage(parent ? parent->GetSafeHwnd() : nullptr, text);
    }
    return FALSE;
}
} // namespace

BOOL ufnCheckAudioFile(CWnd* parent, const char* path, int, BOOL show) {
    return fnStandInCheck(parent, path, show);
}

BOOL ufnCheckVideoFile(CWnd* parent, const char* path, int, BOOL show) {
    return fnStandInCheck(parent, path, show);
}

BOOL ufnCheckImageFile(CWnd* parent, const char* path, BOOL show) {
    return fnStandInCheck(parent, path, show);
}

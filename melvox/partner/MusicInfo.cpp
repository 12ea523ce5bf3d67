// The partner's music-info files: a ".CYM" file is an ini file whose
// "MusicInfo" section names the audio file in "MusicFilePath".
#include "CuLibrarySelectDlg.h"
#include "MelvoxModule.h"
#include "PartnerPaths.h"
#include "corcomm.h"
#include <cstdio>
#include <cstring>

namespace {
constexpr int kMessageSize = 520;

// Shared string 4027 with the path, cut to the message's 520 characters.
BOOL fnShowUnreadable(CWnd* parent, const char* path) {
    char format[kMessageSize] = {};
    char message[kMessageSize] = {};
    if (corGetString(CORSTR_FILE_READ, format, sizeof format) && format[0])
        std::snprintf(message, sizeof message, format, path);
    else
        std::snprintf(message, sizeof message, "<INTERNAL> Err string load fail, string ID:%d [%x]",
                      CORSTR_FILE_READ, static_cast<unsigned>(CORSTR_FILE_READ));
    ufnShowErrorMessage(parent ? parent->GetSafeHwnd() : nullptr, message);
    return FALSE;
}

// A relative "MusicFilePath" is relative to the music-info file, not to
// whatever folder the host happens to be in.
CString fnBesideInfoFile(const char* infoFile, const CString& path) {
    if (path.IsEmpty() || partner::fnIsAbsolute(path)) return path;
    CString joined(infoFile);
    const int slash = joined.ReverseFind('\\');
    joined = joined.Left(slash + 1) + path;
    char full[MAX_PATH] = {};
    const DWORD length = ::GetFullPathNameA(joined, sizeof full, full, nullptr);
    return length > 0 && length < sizeof full ? CString(full) : joined;
}
} // namespace

BOOL ufnResolveMusicInfo(CWnd* parent, const CString* in, CString* out) {
    if (!in || !out) return FALSE;
    try {
        if (!partner::fnIsReadableFile(*in)) return fnShowUnreadable(parent, *in);
        if (std::strcmp(partner::fnExtension(*in), ".CYM") != 0) {
            *out = *in;
            return TRUE;
        }
        CString music;
        if (!partner::fnReadIniPath(*in, "MusicInfo", "MusicFilePath", music)) {
            // Too long to be a path this suite can hand on: shown as it starts.
            char start[partner::kMaxPath + 3] = {};
            ::GetPrivateProfileStringA("MusicInfo", "MusicFilePath", "", start, sizeof start, *in);
            return fnShowUnreadable(parent, start);
        }
        music = fnBesideInfoFile(*in, music);
        if (partner::fnIsReadableFile(music)) {
            *out = music;
            return TRUE;
        }
        return fnShowUnreadable(parent, music);
    } catch (...) {
        return FALSE;
    }
}

// The exported partner functions: each runs its commands and hands back what
// the checks let through.
#include "MelvoxPartner.h"
#include "CuLibrarySelectDlg.h"
#include "CuPartnerCommand.h"
#include "FileChecks.h"
#include "PartnerPaths.h"
#include <memory>

namespace {
using CommandPtr = std::unique_ptr<CuPartnerCommand>;

// The pointer is empty for an unknown id or when memory runs out, so callers test it before use.
CommandPtr fnCommand(int id) {
    return CommandPtr(CuPartnerCommand::fnCreate(id));
}

// Command 201 with the list and code; false when nothing came back.
bool fnSelect(CWnd* parent, std::vector<CString>& list, int code) {
    CommandPtr select = fnCommand(CuPartnerCommand::ID_LIBRARY_SELECT);
    if (!select) return false;
    // The caller's list may already hold entries, so success means that it grew, not merely that
    // it is not empty.
    const size_t before = list.size();
    const BOOL ran =
        select->fnExecute(reinterpret_cast<DWORD_PTR>(parent), reinterpret_cast<DWORD_PTR>(&list),
                          static_cast<DWORD_PTR>(code), 0, 0);
    return ran && list.size() > before;
}

// Takes the command by reference so that one object can resolve a whole list of entries.
bool fnResolve(CuPartnerCommand& command, CWnd* parent, const CString& in, CString& out) {
    return command.fnExecute(reinterpret_cast<DWORD_PTR>(parent), reinterpret_cast<DWORD_PTR>(&in),
                             reinterpret_cast<DWORD_PTR>(&out), 0, 0) != FALSE;
}

// The caller's 260-character buffer; a longer path is refused, never cut.
bool fnHandBack(char* path, const CString& value) {
    if (!path || value.GetLength() > partner::kMaxPath) return false;
    // The count includes the terminator: 259 characters and the zero fill the 260 bytes exactly.
    lstrcpynA(path, value, partner::kMaxPath + 1);
    return true;
}

enum Kind { IMAGE, VIDEO, AUDIO };

// Audio and video checks show their own message on failure; the picture check runs silently.
BOOL fnCheck(Kind kind, CWnd* parent, const char* path) {
    switch (kind) {
    case AUDIO:
        return ufnCheckAudioFile(parent, path, 0, TRUE);
    case VIDEO:
        return ufnCheckVideoFile(parent, path, 0, TRUE);
    default:
        return ufnCheckImageFile(parent, path, FALSE);
    }
}

int fnSelectOne(CWnd* parent, char* path, Kind kind, int code) {
    if (!parent || !path) return 0;
    std::vector<CString> list;
    if (!fnSelect(parent, list, code)) return 0;
    const CString& first = list.front();
    // The path reaches the caller's buffer before the check, so after a refusal the buffer still
    // holds it. Only a return of 1 says that it can be used.
    if (!fnHandBack(path, first)) return 0;
    if (!fnCheck(kind, parent, first)) return 0;
    fnHandBack(path, first);
    return 1;
}

// Selected paths go straight into the caller's vector and stay there when a check fails, so the
// caller must go by the return value and not by the contents.
int fnSelectMany(CWnd* parent, std::vector<CString>& paths, Kind kind, int code) {
    if (!parent) return 0;
    const size_t before = paths.size();
    if (!fnSelect(parent, paths, code)) return 0;
    // Only the new entries are checked: with two there before and three added, indexes 2 to 4. The
    // first refusal ends the loop, leaving later entries unchecked.
    for (size_t i = before; i < paths.size(); ++i)
        if (!fnCheck(kind, parent, paths[i])) return 0;
    return 1;
}
} // namespace

extern "C" int __cdecl ulIsZYNCyMode(void) {
    try {
        CommandPtr mode = fnCommand(CuPartnerCommand::ID_PARTNER_MODE);
        // The mode comes back as the result, so the out argument is left null. No command gives 0,
        // the same as a mode that is off.
        return mode ? static_cast<int>(mode->fnExecute(0, 0, 0, 0, 0)) : 0;
    } catch (...) {
        return 0;
    }
}

// The selection may be a music-info file, so it is first resolved to the audio file it names; that
// path, not the selected one, is handed back and checked.
extern "C" int __cdecl ulShowZYNSelectAudioDB(CWnd* parent, char* path) {
    if (!parent || !path) return 0;
    try {
        std::vector<CString> list;
        if (!fnSelect(parent, list, MVX_SELECT_MUSIC)) return 0;
        CommandPtr resolve = fnCommand(CuPartnerCommand::ID_MUSIC_INFO);
        CString audio;
        if (!resolve || !fnResolve(*resolve, parent, list.back(), audio)) return 0;
        // The check below reads path, so the resolved name must be in the buffer first; a name too
        // long for it ends the call before the check.
        if (!fnHandBack(path, audio)) return 0;
        resolve.reset();
        return ufnCheckAudioFile(parent, path, 0, TRUE) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

extern "C" int __cdecl ulShowZYNSelectVideoDB(CWnd* parent, char* path) {
    // The null tests are in fnSelectOne. The catch keeps exceptions, such as one from the list
    // running out of memory, from crossing the C interface.
    try {
        return fnSelectOne(parent, path, VIDEO, MVX_SELECT_VIDEO);
    } catch (...) {
        return 0;
    }
}

extern "C" int __cdecl ulShowZYNSelectImageDB(CWnd* parent, char* path) {
    try {
        return fnSelectOne(parent, path, IMAGE, MVX_SELECT_IMAGE);
    } catch (...) {
        return 0;
    }
}

extern "C" int __cdecl ulShowZYNSelectMultiAudioDB(CWnd* parent, std::vector<CString>& paths) {
    try {
        // The multi-select flag is added to the media code, so one number tells the selection
        // both. Entries are checked as selected, without the music-info step.
        return fnSelectMany(parent, paths, AUDIO, MVX_SELECT_MULTI + MVX_SELECT_MUSIC);
    } catch (...) {
        return 0;
    }
}

extern "C" int __cdecl ulShowZYNSelectMultiVideoDB(CWnd* parent, std::vector<CString>& paths) {
    try {
        return fnSelectMany(parent, paths, VIDEO, MVX_SELECT_MULTI + MVX_SELECT_VIDEO);
    } catch (...) {
        return 0;
    }
}

extern "C" int __cdecl ulShowZYNSelectMultiImageDB(CWnd* parent, std::vector<CString>& paths) {
    try {
        return fnSelectMany(parent, paths, IMAGE, MVX_SELECT_MULTI + MVX_SELECT_IMAGE);
    } catch (...) {
        return 0;
    }
}

// Works on a list of its own and resolves each entry before checking it, so the caller's array
// receives audio files and not the music-info files that name them.
extern "C" int __cdecl ulGetZYNMultiAudioFileArray(CWnd* parent, CArray<CString, CString>& paths) {
    if (!parent) return 0;
    try {
        std::vector<CString> list;
        if (!fnSelect(parent, list, MVX_SELECT_MULTI + MVX_SELECT_MUSIC)) return 0;
        // One command serves the whole loop; it keeps nothing between calls but the parent, which
        // stays the same.
        CommandPtr resolve = fnCommand(CuPartnerCommand::ID_MUSIC_INFO);
        if (!resolve) return 0;
        for (const CString& entry : list) {
            CString audio;
            if (!fnResolve(*resolve, parent, entry, audio)) return 0;
            if (!ufnCheckAudioFile(parent, audio, 0, TRUE)) return 0;
            // Entries are added as they pass: if the third of four fails, the first two are
            // already in the array although the result is 0.
            paths.Add(audio);
        }
        return 1;
    } catch (...) {
        return 0;
    }
}

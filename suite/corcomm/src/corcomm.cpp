// The library's exports: each one catches everything, since no exception may
// reach a caller that was not built with this compiler.
#include "corcomm.h"
#include "AppPaths.h"
#include "DiskSpace.h"
#include "ErrorText.h"
#include "PathName.h"
#include "PendingError.h"
#include "SharedStrings.h"
#include "SuiteMessageBox.h"
#include "TextBuffer.h"
#include <cstring>

// The record carries a window handle and pointers, so a 64-bit build stops here, as does an added
// field.
static_assert(sizeof(CORMSGBOXREQ) == 44, "the request is eleven 32-bit words");

extern "C" {

// Returns 1 when this error became the pending one, and 0 when an earlier one is still kept or
// recording threw.
CORCOMM_API int __cdecl corSetDllErrInfo(LPCSTR text, int code, int severity, int moduleId, int funcIndex,
                                         int placeIndex) {
    try {
        return PendingError::instance().record(text, code, severity, moduleId, funcIndex, placeIndex);
    } catch (...) {
        return 0;
    }
}

CORCOMM_API void __cdecl corResetDllErrInfo(void) {
    PendingError::instance().reset();
}

// Leaves the error pending, so a second call reports it again. info is written only when there is
// an error, and may be null just to ask.
CORCOMM_API int __cdecl corGetDllErrInfo(CORERRINFO* info) {
    return PendingError::instance().peek(info);
}

CORCOMM_API int __cdecl corGetString(int id, LPSTR buffer, int size) {
    TextBuffer out(buffer, size);
    try {
        std::string text;
        if (!out.usable() || !SharedStrings::load(id, text)) {
            out.clear();
            return 0;
        }
        // A cut text still counts as success here, unlike in the path exports below, which use
        // assignWhole and fail instead.
        out.assignCut(text);
        return 1;
    } catch (...) {
        out.clear();
        return 0;
    }
}

CORCOMM_API int __cdecl corShowMessageBox(const CORMSGBOXREQ* request) {
    if (!request) return 0;
    try {
        return SuiteMessageBox::show(*request);
    } catch (...) {
        return 0;
    }
}

CORCOMM_API int __cdecl corShowErrMessage(HWND owner) {
    try {
        CORERRINFO error{};
        // The slot is emptied before the box opens, so the error is gone even when building its
        // text or showing the box fails.
        if (!PendingError::instance().take(&error)) return 0;
        std::string text = ErrorText::of(error);
        CORMSGBOXREQ request{};
        request.hwndOwner = owner;
        request.pszText = text.c_str();
        request.nKind = CORMB_ERROR;
        return SuiteMessageBox::show(request);
    } catch (...) {
        return 0;
    }
}

// Either output may be null when the caller wants just the other part, but one that is given must
// hold MAX_PATH bytes, since no size is passed. "C:\work\a.upx" gives the drive "C:" and the
// folder "\work\".
CORCOMM_API int __cdecl corSplitPathname(LPCSTR path, LPSTR folder, LPSTR drive) {
    TextBuffer folderOut(folder, MAX_PATH), driveOut(drive, MAX_PATH);
    folderOut.clear();
    driveOut.clear();
    if (!path) return 0;
    try {
        std::string folderPart, drivePart;
        PathName::split(path, folderPart, drivePart);
        // A cut drive would name another disk: all or nothing.
        if (folderPart.size() >= MAX_PATH || drivePart.size() >= MAX_PATH) return 0;
        if (folder) folderOut.assignWhole(folderPart);
        if (drive) driveOut.assignWhole(drivePart);
        return 1;
    } catch (...) {
        folderOut.clear();
        driveOut.clear();
        return 0;
    }
}

CORCOMM_API double __cdecl corGetDiskFreeSpace(LPCSTR drive) {
    try {
        return DiskSpace::freeBytes(drive);
    } catch (...) {
        return -1.0;
    }
}

// The buffer goes both ways: on entry it holds the caller's proposed name, so a caller without one
// must pass an empty string rather than an uninitialised buffer.
CORCOMM_API int __cdecl corGetAppIni(LPSTR buffer, int size) {
    TextBuffer out(buffer, size);
    try {
        std::string path;
        std::string proposed;
        // The proposal is copied out before the buffer is overwritten, and strnlen keeps the read
        // within size when no terminator is found.
        if (out.usable()) proposed.assign(buffer, strnlen(buffer, static_cast<size_t>(size)));
        if (!out.usable() || !AppPaths::appIni(proposed, path)) {
            out.clear();
            return 0;
        }
        return out.assignWhole(path);
    } catch (...) {
        out.clear();
        return 0;
    }
}

CORCOMM_API int __cdecl corGetAppDataFolder(LPSTR buffer, int size, int create, int perUser) {
    TextBuffer out(buffer, size);
    try {
        std::string folder;
        if (!out.usable() || !AppPaths::appDataFolder(create != 0, perUser != 0, folder)) {
            out.clear();
            return 0;
        }
        // The fit is checked last, so with create set the folder may exist although the call
        // returns 0.
        return out.assignWhole(folder);
    } catch (...) {
        out.clear();
        return 0;
    }
}

} // extern "C"

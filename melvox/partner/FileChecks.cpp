// The partner file checks: audio and video through the media library,
// pictures decoded once through the file and base libraries, project files
// rendered first through the document library.
#include "FileChecks.h"
#include "AppIni.h"
#include "FileChecksRC.h"
#include "MelvoxModule.h"
#include "MelvoxRC.h"
#include "corbase.h"
#include "corcomm.h"
#include "cordoc.h"
#include "corfile.h"
#include "afxhandles.h"
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kStringSize = 260;
constexpr DWORD kFormatInfoSize = 388;
constexpr WORD kFormatCodeAc3 = 3;

HWND fnOwnerOf(CWnd* parent) {
    return parent ? parent->GetSafeHwnd() : nullptr;
}

// The message with the path in place of its "%s": built to its full length,
// so neither a long string nor a long path can overrun anything. Only "%s"
// (once) and "%%" are read from the string; nothing else in it is taken as
// an argument.
std::string fnFormatWithPath(const char* format, const char* path) {
    std::string text;
    bool used = false;
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            text += '%';
            ++p;
        } else if (p[0] == '%' && p[1] == 's' && !used) {
            text += path ? path : "";
            used = true;
            ++p;
        } else {
            text += *p;
        }
    }
    return text;
}

void fnShowCheckMessage(CWnd* parent, UINT id, const char* path) {
    char format[kStringSize] = {};
    HINSTANCE rc = ulfnGetMELVOXRCInst();
    if (!rc || LoadStringA(rc, id, format, kStringSize) <= 0) format[0] = '\0';
    // A missing string gives an empty message, which shows nothing.
    std::string text;
    try {
        text = fnFormatWithPath(format, path);
    } catch (...) {
        text = format; // no memory for the path: the message without it
    }
    ufnShowErrorMessage(fnOwnerOf(parent), text.c_str());
}

int CALLBACK fnReadProgress(const CORFILEREADREQ*, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD) {
    return 1; // the check reads to the end
}

// Renders a project's preview once, width x width as the suite asks; false
// when it opens but cannot be rendered. The rendered buffer is freed here:
// the read that follows fills a buffer of its own.
bool fnProjectRenders(const char* path, int width) {
    ICorDoc doc;
    if (!doc.Open(path, CORDOC_OPEN_PREVIEW)) return true; // the file library's read decides
    CORBUF preview = 0;
    const int rendered = doc.RenderPreviewImage(&preview, width, width, CORDOC_PREVIEW_STANDARD);
    doc.Close();
    if (preview) corBufFree(preview);
    return rendered != 0;
}

} // namespace

BOOL ufnHasExtension(const char* path, const char* ext) {
    if (!path || !ext) return FALSE;
    const size_t length = std::strlen(path);
    if (length <= 4 || std::strlen(ext) != 3) return FALSE;
    if (path[length - 4] != '.') return FALSE;
    return lstrcmpiA(path + length - 3, ext) == 0;
}

void ufnFreeMediaInfo(VIDDATA** info) {
    if (!info || !*info) return;
    corMediaFreeFileInfo(*info);
    HGLOBAL memory = GlobalHandle(*info);
    if (memory) {
        GlobalUnlock(memory);
        GlobalFree(memory);
    }
    *info = nullptr;
}

BOOL ufnOpenMediaInfo(const char* path, VIDDATA** info, BOOL video) {
    if (!info) return FALSE;
    ufnFreeMediaInfo(info);
    // The record holds 259 characters: a longer path would name another file.
    if (!path || !*path || std::strlen(path) >= sizeof(VIDDATA::szPath)) return FALSE;
    afx::unique_hglobal memory(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(VIDDATA)));
    if (!memory) return FALSE;
    auto* record = static_cast<VIDDATA*>(GlobalLock(memory.get()));
    if (!record) return FALSE;
    lstrcpynA(record->szPath, path, sizeof record->szPath);
    record->dwSize = sizeof(VIDDATA);
    if (corMediaGetFileInfo(record) <= 0) {
        corMediaFreeFileInfo(record);
        GlobalUnlock(memory.get());
        return FALSE;
    }
    memory.release(); // from here ufnFreeMediaInfo owns it
    *info = record;
    const bool usable = video ? record->wHasVideo && record->dwVideoLength : record->wHasAudio && record->dwTotalSamples;
    if (!usable) {
        ufnFreeMediaInfo(info);
        return FALSE;
    }
    return TRUE;
}

void ufnWriteAC3Settings(int value) {
    char path[MAX_PATH];
    if (!fnAppIniPath(path)) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    for (const char* key : {"KorvaneAC3Encode", "DecodeAC3", "PlayAC3"})
        WritePrivateProfileStringA("VIODRIVER", key, text, path);
}

BOOL ufnCheckAudioFile(CWnd* parent, const char* path, int ac3, BOOL show) {
    ufnWriteAC3Settings(ac3);
    VIDDATA* info = nullptr;
    if (!ufnOpenMediaInfo(path, &info, FALSE)) {
        if (show) fnShowCheckMessage(parent, IDS_CHECK_AUDIO_UNUSABLE, path);
        return FALSE;
    }
    DWORD format[kFormatInfoSize / 4] = {};
    const bool accepted = corMediaGetFormatInfo(static_cast<int>(info->dwFileFormat), format) &&
                          (format[2] & CORMEDIA_CAPS_AUDIO) && info->dwVideoLength == 0;
    BOOL result = FALSE;
    if (!accepted) {
        if (show) fnShowCheckMessage(parent, IDS_CHECK_AUDIO_UNUSABLE, path);
    } else if (LOWORD(info->dwAudioFormat) == kFormatCodeAc3 && ac3 == 0) {
        if (show) fnShowCheckMessage(parent, IDS_CHECK_AUDIO_AC3, path);
    } else {
        result = TRUE;
    }
    ufnFreeMediaInfo(&info);
    return result;
}

BOOL ufnCheckVideoFile(CWnd* parent, const char* path, int ac3, BOOL show) {
    VIDDATA* info = nullptr;
    if (!ufnOpenMediaInfo(path, &info, TRUE)) {
        if (show) fnShowCheckMessage(parent, IDS_CHECK_VIDEO_UNUSABLE, path);
        return FALSE;
    }
    BOOL ok = TRUE;
    char streams[kStringSize] = {};
    corMediaGetMiscData(info, CORMEDIA_MISC_TEXT, streams, kStringSize);
    if (info->dwFormatSig == CORMEDIA_SIG_VIDEO) {
        // The codec's text equal to the streams' text: the library knew
        // nothing to say about the codec.
        char codec[kStringSize] = {};
        const DWORD selector = info->dwInfoSelector;
        info->dwInfoSelector = CORMEDIA_TEXT_VIDEOCODEC;
        corMediaGetMiscData(info, CORMEDIA_MISC_TEXT, codec, kStringSize);
        info->dwInfoSelector = selector;
        if (std::strcmp(streams, codec) == 0) ok = FALSE;
        if (info->wWidth >= 1600 || info->wHeight >= 1200) ok = FALSE;
    }
    const bool flagged = (info->dwFlags & CORMEDIA_FLAG_NOVIDEO) != 0;
    if (show) {
        if (!ok)
            fnShowCheckMessage(parent, IDS_CHECK_VIDEO_REFUSED, path);
        else if (LOWORD(info->dwAudioFormat) == kFormatCodeAc3 && ac3 == 0)
            fnShowCheckMessage(parent, IDS_CHECK_VIDEO_AC3, path);
        if (flagged) fnShowCheckMessage(parent, IDS_CHECK_VIDEO_NO_CODEC, path);
    }
    // A video that no codec here can show is refused, asked to say so or not.
    if (flagged) ok = FALSE;
    ufnFreeMediaInfo(&info);
    return ok;
}

BOOL ufnCheckImageFile(CWnd* parent, const char* path, BOOL show) {
    int error = 0;
    BOOL readable = FALSE;
    HGLOBAL handle = corFileGetFileData(path, 0);
    if (!handle) return FALSE;
    CORFILEJOB job = {};
    const auto* block = static_cast<const CORFILEDATA*>(GlobalLock(handle));
    if (!block || !block->dwValid || block->dwKind == CORFILE_KIND_METAFILE || block->dwBitDepth == 32 ||
        ((block->dwKind == CORFILE_KIND_FRAMES || block->dwKind == CORFILE_KIND_PAGES) &&
         static_cast<int>(block->dwExtraFrames) > 0)) {
        error = CORSTR_IMAGE_READ;
    } else {
        job.dwWidth = block->dwWidth;
        job.dwHeight = block->dwHeight;
        job.dwPaletteWanted = block->dwPaletteColors;
        if (ufnHasExtension(path, "upx") || ufnHasExtension(path, "tpx")) {
            if (!fnProjectRenders(path, static_cast<int>(job.dwWidth))) error = CORSTR_IMAGE_READ;
        }
        const DWORD depth = block->dwBitDepth;
        if (!error) {
            if (depth == 1) {
                job.dwBytesPerPixel = 1;
                job.dwPaletteWanted = 0;
            } else if (depth == 8 || depth == 16 || depth == 24 || depth == 48) {
                job.dwBytesPerPixel = depth / 8;
            } else {
                error = CORSTR_IMAGE_DEPTH;
            }
        }
        if (!error) {
            job.dwBitDepth = depth;
            job.dwColor = block->dwColor;
            const int bits = depth == 1 ? 1 : static_cast<int>(job.dwBytesPerPixel * 8);
            CORBUF buffer = 0;
            if (!corBufAlloc(&buffer, bits, static_cast<int>(job.dwWidth), static_cast<int>(job.dwHeight), 0, 0)) {
                error = CORSTR_NO_MEMORY;
            } else {
                job.dwBuffer = buffer;
                job.dwJobVersion = 1;
                job.request.dwKind = CORFILE_REQ_IN_JOB;
                job.request.dwLayout = CORFILE_LAYOUT_DIB;
                if (corBufLock(buffer, CORBUF_LOCK_WRITE, &job.pPixels)) {
                    if (corFileRead(handle, &job.request, fnReadProgress) == CORFILE_READ_OK) readable = TRUE;
                    corBufUnlock(buffer);
                }
                if (job.hPalette) GlobalFree(job.hPalette);
                // A picture whose header holds but whose pixels do not.
                if (!readable) error = CORSTR_IMAGE_READ;
            }
        }
    }
    if (job.dwBuffer) corBufFree(job.dwBuffer);
    if (block) GlobalUnlock(handle);
    corFileFreeFileData(handle);
    if (!readable && show && error > 0) ufnShowErrorByStringID(fnOwnerOf(parent), error);
    return readable;
}

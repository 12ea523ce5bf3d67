/*
 * Runs the audio, video and picture checks on each named file and turns the verdicts into an exit
 * code. The checks may open message boxes that block the thread, so a CBoxPrinter lives around
 * them and presses OK from a timer that the box's own loop dispatches. Output is flushed after
 * each verdict, so what is already known shows even while a later check is still running.
 */
#include "CheckCommand.h"
#include "FileChecks.h"
#include "corfile.h"
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Answers every message box this thread shows while it lives, printing its
// text first, from inside the box's own modal loop.
class CBoxPrinter {
public:
    CBoxPrinter() {
        s_active = this;
        m_timer = SetTimer(nullptr, 0, 30, &CBoxPrinter::fnOnTimer);
    }
    ~CBoxPrinter() {
        KillTimer(nullptr, m_timer);
        s_active = nullptr;
    }
    CBoxPrinter(const CBoxPrinter&) = delete;
    CBoxPrinter& operator=(const CBoxPrinter&) = delete;

private:
    static void CALLBACK fnOnTimer(HWND, UINT, UINT_PTR, DWORD) {
        if (s_active) EnumThreadWindows(GetCurrentThreadId(), &CBoxPrinter::fnAnswer, 0);
    }
    static BOOL CALLBACK fnAnswer(HWND wnd, LPARAM) {
        char cls[16] = {};
        GetClassNameA(wnd, cls, sizeof cls);
        if (std::strcmp(cls, "#32770") != 0 || !IsWindowVisible(wnd)) return TRUE;
        char text[1024] = {};
        // 0xFFFF is the control id a message box gives its text, the low word of -1.
        GetDlgItemTextA(wnd, 0xFFFF, text, sizeof text);
        std::printf("    message: %s\n", text);
        std::fflush(stdout);
        // Posted, so the box closes after this callback has returned. The timer keeps running,
        // which lets a later box be answered too.
        PostMessageA(wnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return FALSE;
    }
    UINT_PTR m_timer = 0;
    static CBoxPrinter* s_active;
};
CBoxPrinter* CBoxPrinter::s_active = nullptr;

const char* fnVerdict(BOOL ok) {
    return ok ? "usable" : "refused";
}

void fnDescribePicture(const std::string& path) {
    // The handle is freed on the path below even when the lock gives null; only a successful lock
    // is undone.
    HGLOBAL h = corFileGetFileData(path.c_str(), 0);
    if (!h) {
        std::printf("  picture: cannot be opened\n");
        return;
    }
    const auto* d = static_cast<const CORFILEDATA*>(GlobalLock(h));
    if (d && d->dwFormat == CORFILE_FMT_UNKNOWN) {
        std::printf("  picture: not a picture the file library knows\n");
    } else if (d) {
        std::printf("  picture: %s %lu x %lu, %lu bits a pixel, %lu frame(s)%s\n", d->szFormat[0] ? d->szFormat : "unknown",
                    d->dwWidth, d->dwHeight, d->dwBitDepth, d->dwFrames, d->dwValid ? "" : ", damaged or too large");
    }
    if (d) GlobalUnlock(h);
    corFileFreeFileData(h);
}

} // namespace

FileVerdict fnCheckFile(CWnd* parent, const std::string& path, int ac3, bool show) {
    FileVerdict v;
    v.audio = ufnCheckAudioFile(parent, path.c_str(), ac3, show ? TRUE : FALSE) != FALSE;
    std::printf("  audio:   %s\n", fnVerdict(v.audio));
    std::fflush(stdout);
    v.video = ufnCheckVideoFile(parent, path.c_str(), ac3, show ? TRUE : FALSE) != FALSE;
    std::printf("  video:   %s\n", fnVerdict(v.video));
    std::fflush(stdout);
    v.picture = ufnCheckImageFile(parent, path.c_str(), FALSE) != FALSE;
    std::printf("  image:   %s\n", fnVerdict(v.picture));
    std::fflush(stdout);
    return v;
}

int fnRunCheckCommand(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    int ac3 = 0;
    bool quiet = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // A trailing --ac3 with no value fails this test and is reported below as an unknown
        // option.
        if (args[i] == "--ac3" && i + 1 < args.size()) {
            char* end = nullptr;
            const std::string& value = args[++i];
            ac3 = static_cast<int>(std::strtol(value.c_str(), &end, 10));
            // An empty value, or one with text after the digits such as 3x, is refused.
            if (value.empty() || *end) {
                std::fprintf(stderr, "check: --ac3 takes a number, not %s\n", value.c_str());
                return 2;
            }
        } else if (args[i] == "--quiet") {
            quiet = true;
        } else if (args[i].compare(0, 2, "--") == 0) {
            std::fprintf(stderr, "check: unknown option %s\n", args[i].c_str());
            return 2;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: MelvoxHost check FILE... [--ac3 N] [--quiet]\n");
        return 2;
    }
    int exitCode = 0;
    for (const std::string& given : files) {
        char full[MAX_PATH] = {};
        const DWORD n = GetFullPathNameA(given.c_str(), MAX_PATH, full, nullptr);
        // The call returns 0 on failure and the size it needs when the buffer is too small. In
        // both cases the path is used as it was given.
        const std::string path = n && n < MAX_PATH ? full : given;
        std::printf("%s\n", path.c_str());
        std::fflush(stdout);
        FileVerdict verdict;
        {
            // The inner scope stops the timer before the picture is described.
            CBoxPrinter boxes;
            verdict = fnCheckFile(nullptr, path, ac3, !quiet);
        }
        fnDescribePicture(path);
        std::fflush(stdout);
        // One unusable file sets the code for the whole run, but the files after it are still
        // checked.
        if (!verdict.fnUsable()) exitCode = 1;
    }
    return exitCode;
}

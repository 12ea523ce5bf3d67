// The clip dialog's opening against the media library's own open of the
// same file, side by side in one process, the two alternating which goes
// first: ulShowAdvanceAudioDB on FILE until its first complete paint, and
// corMediaGetFileInfo of FILE (the call the dialog's set-up makes) with its
// corMediaFreeFileInfo. Goal: the dialog within 100 ms beyond the open.
// Prints `key value` lines. Run under the harness: clip_bench.exe FILE [RUNS].
#include "FirstPaint.h"
#include "CuAdvanceAudioDlg.h"
#include "cormedia.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

CWinApp theApp("clip dialog bench");

// -1 when the library could not describe the file.
double fnOpenMs(const char* path) {
    VIDDATA info = {};
    std::strncpy(info.szPath, path, sizeof info.szPath - 1);
    const double start = bench::now();
    const int described = corMediaGetFileInfo(&info);
    const double ms = (bench::now() - start) * 1000;
    if (!described) return -1;
    corMediaFreeFileInfo(&info);
    return ms;
}

double fnDialogMs(const char* path) {
    _AUDIO_DATA_ clip = {};
    std::strncpy(clip.szFileName, path, sizeof clip.szFileName - 1);
    return bench::firstPaintMs([&] { return ulShowAdvanceAudioDB(&clip, nullptr, nullptr, 0); });
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: clip_bench FILE [RUNS]\n");
        return 2;
    }
    char path[MAX_PATH] = {};
    if (!GetFullPathNameA(argv[1], MAX_PATH, path, nullptr)) return 2;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 15;
    // The first of each in the process, loading what it needs, apart.
    const double firstDialog = fnDialogMs(path), firstOpen = fnOpenMs(path);
    std::vector<double> opens, dialogs, beyond;
    for (int run = 0; run < runs; ++run) {
        double open, dialog;
        if (run % 2) {
            dialog = fnDialogMs(path);
            open = fnOpenMs(path);
        } else {
            open = fnOpenMs(path);
            dialog = fnDialogMs(path);
        }
        if (open < 0 || dialog < 0) continue;
        opens.push_back(open);
        dialogs.push_back(dialog);
        beyond.push_back(dialog - open);
    }
    if (beyond.empty()) {
        std::printf("error the file could not be opened or the dialog did not paint\n");
        return 1;
    }
    std::printf("runs %u\n", static_cast<unsigned>(beyond.size()));
    std::printf("open_median_ms %.3f\n", bench::median(opens));
    std::printf("dialog_median_ms %.3f\n", bench::median(dialogs));
    std::printf("beyond_median_ms %.3f\n", bench::median(beyond));
    std::printf("beyond_max_ms %.3f\n", *std::max_element(beyond.begin(), beyond.end()));
    std::printf("first_dialog_ms %.3f\n", firstDialog);
    std::printf("first_open_ms %.3f\n", firstOpen);
    return 0;
}

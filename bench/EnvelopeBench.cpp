// The clip's waveform envelope, two figures (scripts/bench):
//   envelope_bench time FILE REPS   the envelope of FILE from request to its last
//                                   column, against a bare decode of the same file
//                                   through the same library (describe, one session,
//                                   corMediaReadAudio of every frame); the two
//                                   alternate which runs first, each envelope run on
//                                   a new write time so that none comes from the cache
//   envelope_bench loop FILE REPS   the clip dialog opened on FILE: a message posted
//                                   to a window of the dialog's thread every 4 ms,
//                                   the longest and the 99th-percentile wait until
//                                   its handling while the envelope is made
// Prints "key value" lines, medians of the repetitions in seconds.
#include "BenchClock.h"
#include "ClipDialogRC.h"
#include "CuAdvanceAudioDlg.h"
#include "CuClipEnvelope.h"
#include "ModalDriver.h"
#include "cormedia.h"
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

CWinApp theApp("Melvox envelope benchmark");

constexpr unsigned long kFrames = 65536;
constexpr UINT kNote = WM_APP + 1;
constexpr UINT kTick = WM_APP + 2;

// A new write time for the file, so the envelope's cache does not know it.
void newWriteTime(const char* path) {
    HANDLE f = CreateFileA(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    FILETIME t;
    GetSystemTimeAsFileTime(&t);
    static ULONGLONG bump = 0;
    ULARGE_INTEGER u{{t.dwLowDateTime, t.dwHighDateTime}};
    u.QuadPart += ++bump * 10000000ull;
    t.dwLowDateTime = u.LowPart;
    t.dwHighDateTime = u.HighPart;
    SetFileTime(f, nullptr, nullptr, &t);
    CloseHandle(f);
}

double bareDecode(const char* path, unsigned long* frames) {
    const double t0 = bench::now();
    VIDDATA info = {};
    lstrcpynA(info.szPath, path, sizeof info.szPath);
    if (corMediaGetFileInfo(&info) <= 0) return -1;
    void* session = nullptr;
    if (corMediaReadAudioBegin(&info, &session) != 1) return -1;
    const unsigned block = info.wChannels * info.wBitsPerSample / 8;
    unsigned long sum = 0;
    for (unsigned long first = 0; first < info.dwTotalSamples; first += kFrames) {
        const unsigned long n = std::min<unsigned long>(kFrames, info.dwTotalSamples - first);
        unsigned char* data = nullptr;
        if (corMediaReadAudio(&info, first, n, &data, session) != 1) break;
        for (size_t i = 0; i < size_t(n) * block; i += 64) sum += data[i];
    }
    corMediaReadAudioEnd(&info, session);
    corMediaFreeFileInfo(&info);
    *frames = info.dwTotalSamples + (sum & 0); // keeps the touch
    return bench::now() - t0;
}

LRESULT CALLBACK noteProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProcA(w, m, wp, lp);
}

HWND helperWindow(WNDPROC proc) {
    static int n = 0;
    const std::string name = "EnvelopeBench" + std::to_string(++n);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = name.c_str();
    RegisterClassA(&wc);
    return CreateWindowA(name.c_str(), "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

double envelope(const char* path, int columns) {
    static HWND wnd = helperWindow(noteProc);
    CuClipEnvelope env;
    const double t0 = bench::now();
    const DWORD id = env.fnRequest(path, columns, wnd, kNote);
    if (!id) return -1;
    std::vector<WORD> peaks;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == kNote && msg.hwnd == wnd) {
            BOOL done = FALSE;
            env.fnRead(static_cast<DWORD>(msg.wParam), peaks, &done);
            if (done) return bench::now() - t0;
            continue;
        }
        DispatchMessageA(&msg);
    }
    return -1;
}

int timeMode(const char* path, int reps) {
    std::vector<double> env, bare, ratio;
    unsigned long frames = 0;
    const int columns = 429; // the clip dialog's track
    for (int r = 0; r < reps; ++r) {
        double e, b;
        newWriteTime(path);
        if (r % 2) {
            b = bareDecode(path, &frames);
            e = envelope(path, columns);
        } else {
            e = envelope(path, columns);
            b = bareDecode(path, &frames);
        }
        if (e < 0 || b < 0) {
            std::printf("error could_not_decode\n");
            return 1;
        }
        env.push_back(e);
        bare.push_back(b);
        ratio.push_back(e / b);
    }
    std::printf("envelope_seconds %.4f\ndecode_seconds %.4f\nratio %.3f\nframes %lu\n", bench::median(env),
                bench::median(bare), bench::median(ratio), frames);
    return 0;
}

// The loop measure: a thread posts kTick with the post time every 4 ms; the
// window's procedure, run by the dialog's own modal loop, records the wait,
// and once the slider holds the whole envelope it closes the dialog.
std::vector<double> g_waits;
CuAdvanceAudioDlg* g_dialog = nullptr;
double g_ready = -1;
LRESULT CALLBACK tickProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m != kTick) return DefWindowProcA(w, m, wp, lp);
    LARGE_INTEGER posted, f, t;
    posted.LowPart = static_cast<DWORD>(wp);
    posted.HighPart = static_cast<LONG>(lp);
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    if (!g_dialog || g_ready >= 0) return 0;
    g_waits.push_back(double(t.QuadPart - posted.QuadPart) / double(f.QuadPart));
    CuvPreviewSlider& s = g_dialog->m_slider;
    if (s.fnHasEnvelope() && s.fnEnvelopeReady() == static_cast<int>(s.EnvelopeColumns().size())) {
        g_ready = bench::now();
        PostMessageA(g_dialog->m_hWnd, WM_COMMAND, IDC_CLIP_CANCEL, 0);
    }
    return 0;
}

struct Poster {
    HWND target;
    std::atomic<bool> stop{false};
    static DWORD WINAPI run(void* p) {
        auto* self = static_cast<Poster*>(p);
        while (!self->stop.load()) {
            LARGE_INTEGER t;
            QueryPerformanceCounter(&t);
            PostMessageA(self->target, kTick, t.LowPart, t.HighPart);
            Sleep(4);
        }
        return 0;
    }
};

int loopMode(const char* path, int reps) {
    HWND ticks = helperWindow(tickProc);
    std::vector<double> longest, p99, ready;
    size_t samples = 0;
    int columns = 0;
    for (int r = 0; r < reps; ++r) {
        newWriteTime(path);
        g_waits.clear();
        g_dialog = nullptr;
        g_ready = -1;
        Poster poster{ticks};
        HANDLE thread = CreateThread(nullptr, 0, Poster::run, &poster, 0, nullptr);
        _AUDIO_DATA_ clip = {};
        lstrcpynA(clip.szFileName, path, sizeof clip.szFileName);
        testsupport::ModalDriver driver("#32770", [&](HWND wnd) {
            g_dialog = static_cast<CuAdvanceAudioDlg*>(CWnd::FromHandlePermanent(wnd));
            if (g_dialog) columns = g_dialog->m_slider.fnEnvelopeColumns();
        }, 70000);
        const double t0 = bench::now();
        ulShowAdvanceAudioDB(&clip, nullptr, nullptr, 0);
        g_dialog = nullptr;
        poster.stop = true;
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        if (g_ready < 0 || g_waits.empty()) {
            std::printf("error no_envelope\n");
            return 1;
        }
        std::vector<double> w = g_waits;
        std::sort(w.begin(), w.end());
        longest.push_back(w.back());
        p99.push_back(w[std::min(w.size() - 1, w.size() * 99 / 100)]);
        ready.push_back(g_ready - t0);
        samples += w.size();
    }
    std::printf("longest_wait_seconds %.4f\np99_wait_seconds %.4f\ndialog_envelope_seconds %.4f\nposts %zu\n"
                "columns %d\n",
                bench::median(longest), bench::median(p99), bench::median(ready), samples, columns);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "envelope_bench time|loop FILE REPS\n");
        return 2;
    }
    const int reps = std::max(1, std::atoi(argv[3]));
    if (!std::strcmp(argv[1], "time")) return timeMode(argv[2], reps);
    if (!std::strcmp(argv[1], "loop")) return loopMode(argv[2], reps);
    return 2;
}

// Every dialog and the player opened and closed many times in one process,
// as a user would: the dialog's button is pressed from inside its own modal
// loop as soon as the dialog shows (the voice test once its meter has had a
// buffer), OK and Cancel in turn. The process's kernel handles, GDI
// objects, heap bytes and threads are sampled every `every` cycles; a count
// that keeps growing fails the subject.
#include "Probe.h"
#include "RunSupport.h"
#include <mmsystem.h>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include "ClipDialogRC.h"
#include "CuAdvanceAudioDlg.h"
#include "CuLibrarySelectDlg.h"
#include "CuVoiceTestDlg.h"
#include "MelvoxModule.h"
#include "MelvoxRC.h"
#include "PartnerFixture.h"
#include "ProcessCounts.h"
#include "afxwin.h"
#include "cormedia.h"

namespace reliability {
namespace {

// The user at the screen: presses `button` on the first visible dialog of
// this thread, seen through the messages its modal loop takes.
struct User {
    int button = IDOK;
    bool waitForWaveData = false;
    bool pressed = false;
    bool timedOut = false;
};
User g_user;
HHOOK g_hook = nullptr;
HHOOK g_shownHook = nullptr;

bool isDialog(HWND wnd, bool visible = true) {
    char name[16] = {};
    GetClassNameA(wnd, name, sizeof name);
    return lstrcmpA(name, "#32770") == 0 && (!visible || IsWindowVisible(wnd));
}

void press(HWND dialog) {
    g_user.pressed = true;
    HWND button = GetDlgItem(dialog, g_user.button);
    if (button)
        PostMessageA(button, BM_CLICK, 0, 0);
    else
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(g_user.button, BN_CLICKED), 0);
}

// The dialog is being shown (its modal loop shows it once its queue is
// empty): the click waits in that queue for the loop.
LRESULT CALLBACK onShown(int code, WPARAM wp, LPARAM lp) {
    const CWPRETSTRUCT* m = reinterpret_cast<const CWPRETSTRUCT*>(lp);
    if (code == HC_ACTION && !g_user.pressed && !g_user.waitForWaveData && m->message == WM_SHOWWINDOW &&
        m->wParam && isDialog(m->hwnd, false))
        press(m->hwnd);
    return CallNextHookEx(g_shownHook, code, wp, lp);
}

// The voice test's meter has had its first buffer.
LRESULT CALLBACK onGetMessage(int code, WPARAM wp, LPARAM lp) {
    const MSG* m = reinterpret_cast<const MSG*>(lp);
    if (code == HC_ACTION && !g_user.pressed && g_user.waitForWaveData && m->message == MM_WIM_DATA &&
        m->hwnd && isDialog(m->hwnd, true))
        press(m->hwnd);
    return CallNextHookEx(g_hook, code, wp, lp);
}

BOOL CALLBACK closeDialogs(HWND wnd, LPARAM) {
    if (isDialog(wnd)) PostMessageA(wnd, WM_CLOSE, 0, 0);
    return TRUE;
}

// A dialog that never got pressed is closed, so a fault cannot hang the run.
void CALLBACK onWatchdog(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    g_user.timedOut = true;
    EnumThreadWindows(GetCurrentThreadId(), closeDialogs, 0);
}

// One modal run with the user pressing `button`; the dialog's result.
int runModal(int button, bool waitForWaveData, const std::function<int()>& show) {
    g_user = User{};
    g_user.button = button;
    g_user.waitForWaveData = waitForWaveData;
    const UINT_PTR watchdog = SetTimer(nullptr, 0, 15000, onWatchdog);
    const int result = show();
    KillTimer(nullptr, watchdog);
    return result;
}

// What opens a wave device once a cycle.
enum class Device { none, input, output };

struct Subject {
    const char* name;
    Device device;
    // One cycle; false when it went wrong (a wrong result, nobody pressed).
    std::function<bool(int cycle)> cycle;
};

// Wine's winmm keeps a few bytes of the heap for every wave device opened
// and closed (8 here), whoever opens it: measured on a bare open, prepare,
// queue, reset, unprepare and close, so that a subject's own growth shows
// apart from the platform's.
double platformBytesPerOpen(Device device) {
    if (device == Device::none) return 0;
    WAVEFORMATEX f = {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    static char data[17640];
    auto cycle = [&] {
        WAVEHDR h = {};
        h.lpData = data;
        h.dwBufferLength = sizeof data;
        if (device == Device::input) {
            HWAVEIN in = nullptr;
            if (waveInOpen(&in, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) return;
            waveInPrepareHeader(in, &h, sizeof h);
            waveInAddBuffer(in, &h, sizeof h);
            waveInReset(in);
            waveInUnprepareHeader(in, &h, sizeof h);
            waveInClose(in);
        } else {
            HWAVEOUT out = nullptr;
            if (waveOutOpen(&out, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) return;
            waveOutPrepareHeader(out, &h, sizeof h);
            waveOutWrite(out, &h, sizeof h);
            waveOutReset(out);
            waveOutUnprepareHeader(out, &h, sizeof h);
            waveOutClose(out);
        }
    };
    for (int i = 0; i < 100; ++i)
        cycle();
    const long long before = testsupport::countHeapBytes();
    for (int i = 0; i < 1000; ++i)
        cycle();
    return double(testsupport::countHeapBytes() - before) / 1000;
}

struct Sample {
    int cycle;
    testsupport::ProcessCounts counts;
    long ourThreads;
};

Sample sample(int cycle) {
    Sample s{cycle, testsupport::countProcess(), testsupport::countCrtThreads()};
    return s;
}

// Growth that does not settle: the last sample above the first by more than
// `slack` and a rise in at least four of five intervals.
bool steadyGrowth(const std::vector<double>& v, double step, double slack) {
    if (v.size() < 3) return false;
    int rises = 0;
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i] - v[i - 1] > step) ++rises;
    return v.back() - v.front() > slack && rises * 5 >= int(v.size() - 1) * 4;
}

bool report(const char* name, const std::vector<Sample>& samples, double platformPerCycle, int failures) {
    std::printf("subject %s\n", name);
    std::printf("  %8s %8s %8s %12s %8s %8s\n", "cycle", "handles", "gdi", "heap_bytes", "threads", "ours");
    for (const Sample& s : samples)
        std::printf("  %8d %8ld %8ld %12lld %8ld %8ld\n", s.cycle, s.counts.handles, s.counts.gdiObjects,
                    s.counts.heapBytes, s.counts.threads, s.ourThreads);
    struct Series {
        const char* what;
        std::vector<double> v;
        double step, slack;
    };
    std::vector<Series> series = {{"handles", {}, 0, 2},      {"gdi", {}, 0, 2},
                                  {"heap_bytes", {}, 512, 8192}, {"threads", {}, 0, 1},
                                  {"ours", {}, 0, 1}};
    for (const Sample& s : samples) {
        series[0].v.push_back(s.counts.handles);
        series[1].v.push_back(s.counts.gdiObjects);
        series[2].v.push_back(double(s.counts.heapBytes) - platformPerCycle * s.cycle);
        series[3].v.push_back(s.counts.threads);
        series[4].v.push_back(s.ourThreads);
    }
    bool ok = failures == 0;
    const double span = samples.size() > 1 ? samples.back().cycle - samples.front().cycle : 1;
    for (const Series& s : series) {
        const bool grows = steadyGrowth(s.v, s.step, s.slack);
        std::printf("  growth_per_1000 %s %.1f%s\n", s.what, (s.v.back() - s.v.front()) / span * 1000,
                    grows ? " (steady growth)" : "");
        if (grows) ok = false;
    }
    if (platformPerCycle)
        std::printf("  heap_bytes above: less %.1f bytes a cycle that Wine's winmm keeps for any wave device "
                    "opened (%.0f per 1000)\n", platformPerCycle, platformPerCycle * 1000);
    std::printf("  cycles_failed %d\n", failures);
    std::printf("  verdict %s %s\n", name, ok ? "pass" : "FAIL");
    return ok;
}

} // namespace

int runCycles(const std::vector<std::string>& wanted, int cycles, int every, const std::string& clipPath) {
    g_hook = SetWindowsHookExA(WH_GETMESSAGE, onGetMessage, nullptr, GetCurrentThreadId());
    g_shownHook = SetWindowsHookExA(WH_CALLWNDPROCRET, onShown, nullptr, GetCurrentThreadId());
    if (!g_hook || !g_shownHook) {
        std::printf("error no_hook\n");
        return 1;
    }
    const tWAVEFORMATEX stereo = {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    auto okOrCancel = [](int cycle) { return cycle % 2 ? IDCANCEL : IDOK; };

    // The partner's waiting panel over a partner whose window never shows.
    partnertest::SharedStateLock partnerLock;
    partnertest::RegistryScratch reg;
    partnertest::TempFolder library("reliability panel");
    partnertest::HostWindow host;
    bool partnerReady = false;

    VIDDATA clipInfo{};
    clipInfo.dwSize = sizeof clipInfo;
    lstrcpynA(clipInfo.szPath, clipPath.c_str(), sizeof clipInfo.szPath);
    const bool clipDescribed = corMediaGetFileInfo(&clipInfo) > 0;

    std::vector<Subject> subjects = {
        {"voicetest", Device::input,
         [&](int c) {
             // Most are closed as soon as they show; every 200th once its
             // meter has had sound (the monitor takes a second or two to start).
             const int button = okOrCancel(c);
             return runModal(button, c % 200 == 0, [&] { return ulShowVoiceTestDlg(stereo, 0); }) == button &&
                    !g_user.timedOut;
         }},
        {"clip", Device::none,
         [&](int c) {
             _AUDIO_DATA_ clip = {};
             lstrcpynA(clip.szFileName, clipPath.c_str(), sizeof clip.szFileName);
             const int button = c % 2 ? IDC_CLIP_CANCEL : IDC_CLIP_OK;
             const int result =
                 runModal(button, false, [&] { return ulShowAdvanceAudioDB(&clip, nullptr, nullptr, 0); });
             return result == (c % 2 ? IDCANCEL : IDOK) && !g_user.timedOut;
         }},
        {"panel", Device::none,
         [&](int) {
             if (!partnerReady) {
                 partnertest::scriptFake(partnertest::fakePartnerFolder(), "silent");
                 partnertest::installPartner(reg, partnertest::fakePartnerFolder(), library.path());
                 partnerReady = true;
             }
             std::vector<CString> files;
             runModal(IDCANCEL, false, [&] {
                 return int(fnRunSelection(&host.wnd, &files, MVX_SELECT_MUSIC, nullptr, nullptr));
             });
             return g_user.pressed && !g_user.timedOut && files.empty();
         }},
        {"resource", Device::none,
         [&](int c) {
             const int button = okOrCancel(c);
             CDialog dialog(IDD_MELVOXRC_PROBE);
             return runModal(button, false, [&] { return ufnDoModalInResourceModule(&dialog); }) == button &&
                    !g_user.timedOut;
         }},
        {"player", Device::output,
         [&](int) {
             if (!clipDescribed) return false;
             void* player = nullptr;
             if (!corMediaPlayBeginEx(&clipInfo, nullptr, nullptr, &player, 0x44)) return false;
             const bool played =
                 corMediaPlayAction(&clipInfo, CORMEDIA_PLAY_RANGE, 0, clipInfo.dwTotalSamples, 0, player) != 0;
             return corMediaPlayEnd(&clipInfo, player) && played;
         }},
    };

    bool allOk = true;
    for (const Subject& s : subjects) {
        if (!wanted.empty()) {
            bool pick = false;
            for (const std::string& w : wanted)
                pick = pick || w == s.name;
            if (!pick) continue;
        }
        const double platformPerCycle = platformBytesPerOpen(s.device);
        std::vector<Sample> samples;
        int failures = 0;
        const double start = now();
        for (int c = 1; c <= cycles; ++c) {
            if (!s.cycle(c)) ++failures;
            // The first `every` cycles warm the process up (first-use
            // allocations of the system's own); growth counts from there.
            if (c % every == 0) {
                samples.push_back(sample(c));
                // As it goes, for a run that is cut short.
                const Sample& n = samples.back();
                std::printf("sample %s %d handles %ld gdi %ld heap_bytes %lld threads %ld ours %ld\n", s.name,
                            n.cycle, n.counts.handles, n.counts.gdiObjects, n.counts.heapBytes, n.counts.threads,
                            n.ourThreads);
                std::fflush(stdout);
            }
        }
        const double seconds = now() - start;
        std::printf("cycles %s %d in %.1f s (%.1f ms each)\n", s.name, cycles, seconds, seconds * 1000 / cycles);
        allOk = report(s.name, samples, platformPerCycle, failures) && allOk;
        std::fflush(stdout);
    }
    if (clipDescribed) corMediaFreeFileInfo(&clipInfo);
    UnhookWindowsHookEx(g_hook);
    UnhookWindowsHookEx(g_shownHook);
    return allOk ? 0 : 1;
}

} // namespace reliability

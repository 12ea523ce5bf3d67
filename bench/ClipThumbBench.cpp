// The clip dialog's thumb against the sound heard while it plays:
// clip_thumb_bench RATE SAMPLES. The real dialog plays a file of noise at
// RATE (any 50 ms of it names its place); at random moments the thumb is
// grabbed with the mouse, which pauses playback at once, and let go again,
// which plays on. What the thumb showed at the grab is set against the tick
// heard last before the pause, found by cross-correlating the monitor's
// recording (at the file's rate) with the noise (tests/cormedia/HeardTick.h).
// Prints "key value" lines: the errors in ms (thumb minus heard; the thumb
// lags the sound by up to one 67 ms timer period by design), their median,
// p99 and worst of the absolute values, and the player's own share.
#include "BenchClock.h"
#include "ClipDialogRC.h"
#include "CuAdvanceAudioDlg.h"
#include "HeardTick.h"
#include "ModalDriver.h"
#include "cormedia.h"
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

CWinApp theApp("Melvox clip thumb bench");

void pump(HWND dialog) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (CWnd::WalkPreTranslateTree(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Keeps the dialog's messages flowing until `fact` or `timeoutMs`.
template <class Fact> bool waitFor(HWND dialog, Fact fact, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        pump(dialog);
        if (fact()) return true;
        if (GetTickCount() - start >= timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

struct Sample {
    int thumb;         // units the thumb showed at the grab
    DWORD pausedTick;  // the player's position once paused
};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * (v.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: clip_thumb_bench RATE SAMPLES\n");
        return 2;
    }
    const uint32_t rate = std::strtoul(argv[1], nullptr, 10);
    const int wanted = std::atoi(argv[2]);
    const std::string path = mediatest::tempPath("clip_thumb_bench_" + std::to_string(rate) + ".wav");
    mediatest::makeWav(path, 1, rate, 16, rate * 90, playertest::noise);

    _AUDIO_DATA_ clip = {};
    lstrcpynA(clip.szFileName, path.c_str(), sizeof clip.szFileName);
    playertest::MonitorRecorder rec(rate);
    if (!rec.waitUntilFlowing()) {
        std::printf("error the monitor delivers nothing\n");
        return 1;
    }
    std::vector<Sample> samples;
    std::string failure;
    std::mt19937 random(rate);
    testsupport::ModalDriver driver("#32770", [&](HWND w) {
        auto* d = static_cast<CuAdvanceAudioDlg*>(CWnd::FromHandlePermanent(w));
        HWND slider = GetDlgItem(w, IDC_CLIP_SLIDER);
        SetFocus(w);
        SendMessageA(w, WM_COMMAND, IDC_CLIP_PLAY, 0);
        if (!d || d->m_nPlayState != 1) failure = "the preview does not play";
        while (failure.empty() && int(samples.size()) < wanted) {
            const DWORD wait = std::uniform_int_distribution<DWORD>(250, 900)(random);
            const DWORD from = GetTickCount();
            waitFor(w, [&] { return GetTickCount() - from >= wait; }, wait + 100);
            if (d->m_nPlayState != 1) break;
            const RECT thumb = d->m_slider.ThumbRect();
            const LPARAM at = MAKELPARAM((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
            const int shown = static_cast<int>(d->m_slider.fnGetPos());
            SendMessageA(slider, WM_LBUTTONDOWN, MK_LBUTTON, at); // grabbed: paused
            DWORD tick = 0;
            corMediaPlayAction(d->m_pInfo, CORMEDIA_PLAY_POSITION, DWORD_PTR(&tick), 0, 0,
                               reinterpret_cast<void*>(DWORD_PTR(d->m_hPlay)));
            samples.push_back({shown, tick});
            if (!waitFor(w, [&] { return rec.quietFor(250); }, 3000)) failure = "the pause was not heard";
            const size_t released = rec.frames();
            SendMessageA(slider, WM_LBUTTONUP, 0, at); // let go: plays on
            if (!waitFor(w, [&] { return rec.heardSince(released); }, 3000)) failure = "it did not play on";
        }
        testsupport::pressButton(w, IDC_CLIP_CANCEL);
    }, 20000 + 2000 * wanted);
    ulShowAdvanceAudioDB(&clip, nullptr, nullptr, 0);
    rec.waitQuiet(300);
    const std::vector<int16_t> s = rec.stop();
    if (!failure.empty() || samples.empty()) {
        std::printf("error %s\n", failure.empty() ? "no samples" : failure.c_str());
        return 1;
    }

    std::vector<double> thumbErr, absErr, playerErr;
    size_t from = 0;
    for (const Sample& m : samples) {
        size_t on = from;
        while (on < s.size() && std::abs(s[on]) < 3000) ++on;
        const size_t gap = playertest::nextPause(s, on, rate);
        if (gap >= s.size()) break;
        const int64_t heard = playertest::tickHeardBefore(s, gap, m.pausedTick, rate / 4);
        from = gap;
        if (heard < 0) continue;
        const double thumbTicks = double(m.thumb) * rate / 100;
        thumbErr.push_back((thumbTicks - heard) * 1000.0 / rate);
        absErr.push_back(std::fabs(thumbErr.back()));
        playerErr.push_back((double(m.pausedTick) - heard) * 1000.0 / rate);
    }
    std::printf("rate %u\nsamples %zu\n", rate, absErr.size());
    std::printf("thumb_minus_heard_median_ms %+.1f\n", bench::median(thumbErr));
    std::printf("abs_median_ms %.1f\nabs_p99_ms %.1f\nabs_max_ms %.1f\n", bench::median(absErr),
                percentile(absErr, 0.99), percentile(absErr, 1.0));
    std::printf("player_minus_heard_median_ms %+.1f\n", bench::median(playerErr));
    return 0;
}

// The voice test dialog's two figures, measured in process against the real
// sound card:
//   latency   from a wave buffer carrying a loud signal arriving at the
//             dialog (MM_WIM_DATA entering its window procedure) to the
//             meter's pixels changed; also from the moment the buffer was
//             posted (the message's time stamp, whole milliseconds).
//   firstpaint  from calling ulShowVoiceTestDlg to the dialog and all its
//             controls painted for the first time.
// Prints `key value` lines. Run under the harness: voicetest_bench.exe
// [SECONDS] [RUNS].
#include "FirstPaint.h"
#include "Melvox.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {
double fnNow() {
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / freq.QuadPart;
}

double fnMedian(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double fnPercentile(std::vector<double> v, double p) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * v.size()))];
}

WAVEFORMATEX fnStereo() {
    WAVEFORMATEX f = {};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 2;
    f.nSamplesPerSec = 44100;
    f.wBitsPerSample = 16;
    f.nBlockAlign = 4;
    f.nAvgBytesPerSec = 44100 * 4;
    return f;
}

// 100 ms of a loud tone, 100 ms of silence, over and over: a level change
// reaches the dialog every tenth of a second.
class PulsedTone {
public:
    PulsedTone() {
        const int rate = 44100;
        m_samples.resize(rate * 2);
        for (int i = 0; i < rate; ++i) {
            const bool on = (i / (rate / 10)) % 2 == 0;
            m_samples[2 * i] = m_samples[2 * i + 1] =
                on ? static_cast<short>(29000 * std::sin(2 * 3.14159265358979 * 441 * i / rate)) : 0;
        }
        WAVEFORMATEX f = fnStereo();
        if (waveOutOpen(&m_out, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
            m_out = nullptr;
            return;
        }
        m_hdr.lpData = reinterpret_cast<LPSTR>(m_samples.data());
        m_hdr.dwBufferLength = static_cast<DWORD>(m_samples.size() * 2);
        m_hdr.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
        m_hdr.dwLoops = 10000;
        waveOutPrepareHeader(m_out, &m_hdr, sizeof m_hdr);
        waveOutWrite(m_out, &m_hdr, sizeof m_hdr);
    }
    ~PulsedTone() {
        if (!m_out) return;
        waveOutReset(m_out);
        waveOutUnprepareHeader(m_out, &m_hdr, sizeof m_hdr);
        waveOutClose(m_out);
    }
    bool playing() const { return m_out != nullptr; }

private:
    HWAVEOUT m_out = nullptr;
    WAVEHDR m_hdr = {};
    std::vector<short> m_samples;
};

// The dialog, timing each buffer whose levels change a high cell of the meter.
class TimedDialog : public CuVoiceTestDlg {
public:
    std::vector<double> handled, sincePosted;
    double endAt = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != MM_WIM_DATA) return CuVoiceTestDlg::WindowProc(message, wParam, lParam);
        const double arrived = fnNow();
        const DWORD posted = static_cast<DWORD>(GetMessageTime());
        const LRESULT result = CuVoiceTestDlg::WindowProc(message, wParam, lParam);
        // The 12th cell of the right channel: lit only by a loud signal.
        HDC dc = ::GetDC(m_hWnd);
        const COLORREF now = ::GetPixel(dc, m_rcMeter.left + 134 + 7 * 11 + 3, m_rcMeter.top + 19);
        ::ReleaseDC(m_hWnd, dc);
        const double done = fnNow();
        if (m_haveLast && now != m_last && !m_bClosing) {
            handled.push_back((done - arrived) * 1000);
            sincePosted.push_back(static_cast<double>(GetTickCount() - posted));
        }
        m_last = now;
        m_haveLast = true;
        if (endAt > 0 && done > endAt && !m_bClosing) ::PostMessageA(m_hWnd, WM_COMMAND, IDOK, 0);
        return result;
    }

private:
    COLORREF m_last = 0;
    bool m_haveLast = false;
};

void fnLatency(double seconds) {
    PulsedTone tone;
    if (!tone.playing()) {
        std::printf("latency_error no_waveout\n");
        return;
    }
    TimedDialog dialog;
    dialog.fnInit(fnStereo(), 0);
    dialog.endAt = fnNow() + seconds + 2; // capture starts late
    dialog.DoModal();
    std::printf("latency_samples %u\n", static_cast<unsigned>(dialog.handled.size()));
    std::printf("latency_median_ms %.4f\n", fnMedian(dialog.handled));
    std::printf("latency_p90_ms %.4f\n", fnPercentile(dialog.handled, 0.9));
    std::printf("posted_to_pixels_median_ms %.1f\n", fnMedian(dialog.sincePosted));
    std::printf("posted_to_pixels_p90_ms %.1f\n", fnPercentile(dialog.sincePosted, 0.9));
}

// Opens the dialog RUNS times, each until its first complete paint.
void fnFirstPaint(int runs) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const double ms = bench::firstPaintMs([] { return ulShowVoiceTestDlg(fnStereo(), 0); });
        if (ms >= 0) times.push_back(ms);
    }
    std::printf("firstpaint_runs %u\n", static_cast<unsigned>(times.size()));
    std::printf("firstpaint_median_ms %.3f\n", fnMedian(times));
    std::printf("firstpaint_max_ms %.3f\n",
                times.empty() ? -1 : *std::max_element(times.begin(), times.end()));
}
} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 6;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 15;
    fnFirstPaint(runs);
    fnLatency(seconds);
    return 0;
}

// Hearing what the player played: the sound card's monitor (the default
// wave-input device) recorded on a thread of its own, and the recording cut
// into short windows with their level and the strongest of a few tones.
#pragma once
#include <windows.h>
#include <mmsystem.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace playertest {

constexpr uint32_t kMonitorRate = 44100;

class MonitorRecorder {
public:
    static constexpr int kBuffers = 10;
    // `rate`: another than the usual when what is measured needs the
    // player's own frames.
    explicit MonitorRecorder(uint32_t rate = kMonitorRate) : kFrames(rate / 20) { // 50 ms buffers
        m_event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        WAVEFORMATEX f{};
        f.wFormatTag = WAVE_FORMAT_PCM;
        f.nChannels = 1;
        f.nSamplesPerSec = rate;
        f.wBitsPerSample = 16;
        f.nBlockAlign = 2;
        f.nAvgBytesPerSec = rate * 2;
        if (waveInOpen(&m_in, WAVE_MAPPER, &f, DWORD_PTR(m_event), 0, CALLBACK_EVENT) != MMSYSERR_NOERROR) {
            m_in = nullptr;
            return;
        }
        m_data.assign(size_t(kBuffers) * kFrames, 0);
        for (int i = 0; i < kBuffers; ++i) {
            WAVEHDR& h = m_headers[i];
            h.lpData = reinterpret_cast<LPSTR>(&m_data[size_t(i) * kFrames]);
            h.dwBufferLength = kFrames * 2;
            waveInPrepareHeader(m_in, &h, sizeof h);
            waveInAddBuffer(m_in, &h, sizeof h);
        }
        m_thread = std::thread([this] { collect(); });
        waveInStart(m_in);
    }
    ~MonitorRecorder() { stop(); }
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    bool opened() const { return m_in != nullptr; }

    // Capture starts a second or so late: true once samples flow.
    bool waitUntilFlowing(DWORD timeoutMs = 8000) {
        for (DWORD waited = 0; waited < timeoutMs; waited += 20) {
            if (frames() >= kFrames * 4) return true;
            Sleep(20);
        }
        return false;
    }

    size_t frames() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_recorded.size();
    }

    // Facts to wait for, each bounded by its time-out; false when it passed.
    // The monitor has recorded `count` frames in all.
    bool waitForFrames(size_t count, DWORD timeoutMs = 8000) {
        return waitFor([&](const std::vector<int16_t>& r) { return r.size() >= count; }, timeoutMs);
    }
    // The monitor heard something at or after frame `from`.
    bool waitHeard(size_t from, DWORD timeoutMs = 5000) {
        return waitFor([&](const std::vector<int16_t>& r) { return heardIn(r, from); }, timeoutMs);
    }
    // The last `quietMs` the monitor recorded were quiet (every 10 ms of it).
    bool waitQuiet(DWORD quietMs = 150, DWORD timeoutMs = 5000) {
        return waitFor([&](const std::vector<int16_t>& r) { return quietIn(r, quietMs); }, timeoutMs);
    }
    // The same facts as they stand now, for a caller that waits in a loop of
    // its own (one that keeps a window's messages flowing).
    bool heardSince(size_t from) {
        std::lock_guard<std::mutex> g(m_lock);
        return heardIn(m_recorded, from);
    }
    bool quietFor(DWORD quietMs) {
        std::lock_guard<std::mutex> g(m_lock);
        return quietIn(m_recorded, quietMs);
    }
    // What has been recorded so far.
    std::vector<int16_t> recorded() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_recorded;
    }
    // What a play request leaves: the monitor heard it (from frame `from` on)
    // and has been quiet for `quietMs` since.
    bool waitHeardThenQuiet(size_t from, DWORD quietMs = 150, DWORD timeoutMs = 8000) {
        const DWORD start = GetTickCount();
        if (!waitHeard(from, timeoutMs)) return false;
        const DWORD spent = GetTickCount() - start;
        return waitQuiet(quietMs, timeoutMs > spent ? timeoutMs - spent : 0);
    }

    std::vector<int16_t> stop() {
        if (m_in) {
            m_stopping = true;
            waveInReset(m_in);
            SetEvent(m_event);
            if (m_thread.joinable()) m_thread.join();
            for (WAVEHDR& h : m_headers)
                waveInUnprepareHeader(m_in, &h, sizeof h);
            waveInClose(m_in);
            m_in = nullptr;
        }
        if (m_event) {
            CloseHandle(m_event);
            m_event = nullptr;
        }
        std::lock_guard<std::mutex> g(m_lock);
        return m_recorded;
    }

private:
    template <class Pred> bool waitFor(Pred fact, DWORD timeoutMs) {
        const DWORD start = GetTickCount();
        for (;;) {
            {
                std::lock_guard<std::mutex> g(m_lock);
                if (fact(m_recorded)) return true;
            }
            if (GetTickCount() - start >= timeoutMs) return false;
            Sleep(10);
        }
    }

    static bool heardIn(const std::vector<int16_t>& r, size_t from) { return firstLoud(r, from) != size_t(-1); }
    static bool quietIn(const std::vector<int16_t>& r, DWORD quietMs) {
        const size_t span = size_t(kMonitorRate) * quietMs / 1000;
        return r.size() >= span && firstLoud(r, r.size() - span) == size_t(-1);
    }

    // The first frame at or after `from` that starts a loud 10 ms, or -1.
    static size_t firstLoud(const std::vector<int16_t>& r, size_t from) {
        const size_t step = kMonitorRate / 100;
        for (size_t at = from; at + step <= r.size(); at += step) {
            double sum = 0;
            for (size_t i = at; i < at + step; ++i)
                sum += double(r[i]) * r[i];
            if (std::sqrt(sum / step) >= kQuietLevel) return at;
        }
        return size_t(-1);
    }
    static constexpr double kQuietLevel = 600; // as kQuietRms below

    // Buffers return in the order they were added; each is taken and given
    // back at once.
    void collect() {
        int next = 0;
        while (!m_stopping) {
            WaitForSingleObject(m_event, 100);
            while (!m_stopping && (m_headers[next].dwFlags & WHDR_DONE)) {
                WAVEHDR& h = m_headers[next];
                const int16_t* s = reinterpret_cast<const int16_t*>(h.lpData);
                {
                    std::lock_guard<std::mutex> g(m_lock);
                    m_recorded.insert(m_recorded.end(), s, s + h.dwBytesRecorded / 2);
                }
                h.dwFlags &= ~WHDR_DONE;
                waveInAddBuffer(m_in, &h, sizeof h);
                next = (next + 1) % kBuffers;
            }
        }
    }

    const uint32_t kFrames;
    HWAVEIN m_in = nullptr;
    HANDLE m_event = nullptr;
    WAVEHDR m_headers[kBuffers]{};
    std::vector<int16_t> m_data;
    std::atomic<bool> m_stopping{false};
    std::mutex m_lock;
    std::vector<int16_t> m_recorded;
    std::thread m_thread;
};

// One 50 ms window of a recording: its RMS and, among the candidate tones,
// the index of the strongest (-1 when the window is quiet).
struct Window {
    double rms;
    int tone;
};

inline double goertzelPower(const int16_t* s, size_t n, double hz, uint32_t rate) {
    const double w = 2 * 3.14159265358979323846 * hz / rate;
    const double k = 2 * std::cos(w);
    double a = 0, b = 0;
    for (size_t i = 0; i < n; ++i) {
        const double c = s[i] + k * a - b;
        b = a;
        a = c;
    }
    return a * a + b * b - k * a * b;
}

constexpr double kQuietRms = 600; // a 0.5-amplitude sine is about 11600

inline std::vector<Window> windows(const std::vector<int16_t>& rec, const std::vector<double>& tones,
                                   size_t frames = kMonitorRate / 20) {
    std::vector<Window> out;
    for (size_t at = 0; at + frames <= rec.size(); at += frames) {
        const int16_t* s = rec.data() + at;
        double sum = 0;
        for (size_t i = 0; i < frames; ++i)
            sum += double(s[i]) * s[i];
        Window w{std::sqrt(sum / frames), -1};
        if (w.rms >= kQuietRms) {
            double best = -1;
            for (size_t t = 0; t < tones.size(); ++t) {
                const double p = goertzelPower(s, frames, tones[t], kMonitorRate);
                if (p > best) {
                    best = p;
                    w.tone = int(t);
                }
            }
        }
        out.push_back(w);
    }
    return out;
}

// The heard story: runs of one tone or of silence (-1), runs shorter than
// `minWindows` (the edges between tones) dropped, neighbours of one kind
// merged, the silence before and after cut off.
inline std::vector<int> toneRuns(const std::vector<Window>& ws, size_t minWindows = 3) {
    std::vector<std::pair<int, size_t>> runs;
    for (const Window& w : ws) {
        if (!runs.empty() && runs.back().first == w.tone)
            ++runs.back().second;
        else
            runs.push_back({w.tone, 1});
    }
    std::vector<int> out;
    for (const auto& r : runs) {
        if (r.second < minWindows) continue;
        if (out.empty() || out.back() != r.first) out.push_back(r.first);
    }
    while (!out.empty() && out.front() == -1)
        out.erase(out.begin());
    while (!out.empty() && out.back() == -1)
        out.pop_back();
    return out;
}

inline double loudSeconds(const std::vector<Window>& ws) {
    return std::count_if(ws.begin(), ws.end(), [](const Window& w) { return w.rms >= kQuietRms; }) / 20.0;
}

// Index of the first loud window, or -1.
inline int onset(const std::vector<Window>& ws, double rms = kQuietRms) {
    for (size_t i = 0; i < ws.size(); ++i)
        if (ws[i].rms >= rms) return int(i);
    return -1;
}

} // namespace playertest

// The platform's floor for recording: four 64000-byte buffers aimed at a
// thread (CALLBACK_THREAD), each returned buffer written with WriteFile and
// queued again, nothing else.
//   waveinloop OUT.raw SECONDS [timer]
// With "timer" the thread also runs a 30 ms SetTimer, as a recording host's
// position timer does, to show what the timer alone costs under Wine.
// Prints the process's user+sys CPU time over the recording, per recorded second.
#include <windows.h>
#include <mmsystem.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
constexpr int kBuffers = 4;
constexpr DWORD kBytes = 64000;

double cpuSeconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto s = [](const FILETIME& f) {
        return double((ULONGLONG(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 1e7;
    };
    return s(kernel) + s(user);
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) return std::fprintf(stderr, "usage: waveinloop OUT.raw SECONDS [timer]\n"), 2;
    const bool timer = argc == 4 && std::string(argv[3]) == "timer";
    const double seconds = std::atof(argv[2]);
    WAVEFORMATEX wfx = {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    const ULONGLONG wanted = ULONGLONG(seconds * wfx.nAvgBytesPerSec);
    HANDLE out = CreateFileA(argv[1], GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) return std::printf("error cannot_create\n"), 1;

    MSG msg;
    PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE); // this thread's queue
    HWAVEIN in = nullptr;
    if (waveInOpen(&in, WAVE_MAPPER, &wfx, GetCurrentThreadId(), 0, CALLBACK_THREAD) != MMSYSERR_NOERROR)
        return std::printf("error cannot_open\n"), 1;
    static char data[kBuffers][kBytes];
    WAVEHDR hdr[kBuffers] = {};
    for (int i = 0; i < kBuffers; ++i) {
        hdr[i].lpData = data[i];
        hdr[i].dwBufferLength = kBytes;
        waveInPrepareHeader(in, &hdr[i], sizeof hdr[i]);
        waveInAddBuffer(in, &hdr[i], sizeof hdr[i]);
    }
    const double cpu0 = cpuSeconds();
    if (timer) SetTimer(nullptr, 0, 30, nullptr);
    waveInStart(in);
    ULONGLONG written = 0;
    while (written < wanted && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message != MM_WIM_DATA) continue;
        auto* h = reinterpret_cast<WAVEHDR*>(msg.lParam);
        DWORD done = 0;
        WriteFile(out, h->lpData, h->dwBytesRecorded, &done, nullptr);
        written += done;
        waveInAddBuffer(in, h, sizeof *h);
    }
    waveInReset(in);
    const double cpu = cpuSeconds() - cpu0;
    for (auto& h : hdr)
        waveInUnprepareHeader(in, &h, sizeof h);
    waveInClose(in);
    CloseHandle(out);
    const double recorded = double(written) / wfx.nAvgBytesPerSec;
    std::printf("recorded_seconds %.2f\ncpu_seconds %.4f\ncpu_per_second %.5f\n", recorded, cpu,
                cpu / recorded);
    return 0;
}

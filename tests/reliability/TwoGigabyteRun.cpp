// The 2 GB limit of a WAV file reached at disk speed: the wave-input table
// points at a device that hands each buffer back the moment the capture
// thread queues the next, filled with a frame counter (left = n & 0xFFFF,
// right = n >> 16) so that a reader can tell every frame's place.
#include "Probe.h"
#include "RunSupport.h"
#include <mmsystem.h>
#include <atomic>
#include <cstdio>
#include <deque>
#include <string>
#include "CuMCIAudioRecorder.h"
#include "VoiceRecording.h"
#include "WaveInApi.h"
#include "afxwin.h"
#include "corcomm.h"

namespace reliability {
namespace {
// fastOpen takes this id from its callback argument, and deliverNext posts each MM_WIM_DATA there.
DWORD g_thread = 0;
bool g_started = false;
std::deque<WAVEHDR*> g_queue;
// Atomic because runTwoGigabytes reads it while the capture thread is still adding to it.
std::atomic<unsigned long> g_frames{0}; // handed to the capture thread
unsigned long g_positions = 0;
unsigned long g_lastPosition = 0;

// The oldest queued buffer comes back full; the others wait their turn, so
// never more than one is done at a time (no overrun is ever reported).
void deliverNext(HWAVEIN h) {
    if (g_queue.empty()) return;
    WAVEHDR* hdr = g_queue.front();
    g_queue.pop_front();
    auto* frame = reinterpret_cast<unsigned short*>(hdr->lpData);
    // A frame is two 16-bit samples, 4 bytes. Frame 70000 is written as left 4464 and right 1,
    // since 70000 = 1 * 65536 + 4464.
    const unsigned long frames = hdr->dwBufferLength / 4;
    unsigned long n = g_frames.load();
    for (unsigned long i = 0; i < frames; ++i, ++n) {
        frame[2 * i] = static_cast<unsigned short>(n & 0xFFFF);
        frame[2 * i + 1] = static_cast<unsigned short>(n >> 16);
    }
    hdr->dwBytesRecorded = hdr->dwBufferLength;
    // Samples, length, flags and frame count are set before the post, since the receiver may take
    // the header as soon as the message is there.
    hdr->dwFlags = (hdr->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    g_frames = n;
    PostThreadMessageA(g_thread, MM_WIM_DATA, reinterpret_cast<WPARAM>(h), reinterpret_cast<LPARAM>(hdr));
}

MMRESULT WINAPI fastOpen(LPHWAVEIN phwi, UINT, LPCWAVEFORMATEX, DWORD_PTR thread, DWORD_PTR, DWORD) {
    g_thread = DWORD(thread);
    g_queue.clear();
    g_started = false;
    *phwi = reinterpret_cast<HWAVEIN>(0x2222);
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI fastPrepare(HWAVEIN, LPWAVEHDR hdr, UINT) {
    hdr->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI fastUnprepare(HWAVEIN, LPWAVEHDR hdr, UINT) {
    hdr->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI fastAdd(HWAVEIN h, LPWAVEHDR hdr, UINT) {
    hdr->dwFlags = (hdr->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    g_queue.push_back(hdr);
    // Before the start, buffers only collect. Afterwards each add releases one: with four queued,
    // fastStart returns the first, and re-adding it brings back the second while three wait.
    if (g_started) deliverNext(h);
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI fastStart(HWAVEIN h) {
    g_started = true;
    deliverNext(h);
    return MMSYSERR_NOERROR;
}
// Fills both the stop and the reset entry. With g_started false, a buffer added during shutdown
// stays queued instead of coming back and keeping the chain alive.
MMRESULT WINAPI fastStop(HWAVEIN) {
    g_started = false;
    return MMSYSERR_NOERROR;
}
// With a count of 0 the recorder would report that no capture device was found.
UINT WINAPI fastNumDevs() {
    return 1;
}
MMRESULT WINAPI fastClose(HWAVEIN) {
    return MMSYSERR_NOERROR;
}
// Answers in samples whatever format was asked for. The count is of frames handed over, which can
// be ahead of the file; 2 GB is about 537 million frames, well within 32 bits.
MMRESULT WINAPI fastPosition(HWAVEIN, LPMMTIME t, UINT) {
    t->wType = TIME_SAMPLES;
    t->u.sample = g_frames.load();
    return MMSYSERR_NOERROR;
}
void __cdecl onPosition(unsigned long frames) {
    ++g_positions;
    g_lastPosition = frames;
}
} // namespace

int runTwoGigabytes(const std::string& path) {
    WaveInApi& api = *mvxWaveInApi();
    const WaveInApi kept = api;
    api.getNumDevs = fastNumDevs;
    api.open = fastOpen;
    api.prepareHeader = fastPrepare;
    api.unprepareHeader = fastUnprepare;
    api.addBuffer = fastAdd;
    api.start = fastStart;
    api.stop = fastStop;
    api.reset = fastStop;
    api.close = fastClose;
    api.getPosition = fastPosition;

    NoticeWindow owner;
    char full[MAX_PATH] = {};
    // ulfnRecordVoice fails on a path that has no drive, so a relative one is completed first.
    GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    tWAVEFORMATEX wfx = {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    void* recorder = nullptr;
    if (ulfnRecordVoiceBegin(&recorder, CWnd::FromHandle(owner.hwnd())) != 1) {
        std::printf("error no_recorder\n");
        return 1;
    }
    DSRECORDVOICEDATA request;
    request.bVoiceTest = 0;
    request.hWnd = owner.hwnd();
    request.strFileName = full;
    request.pfnPosition = onPosition;
    const double start = now();
    if (ulfnRecordVoice(recorder, request, wfx) != 1) {
        CORERRINFO e = {};
        corGetDllErrInfo(&e);
        std::printf("error record_failed %d\n", e.nCode);
        return 1;
    }
    // Until the limit is reported, bounded by ten minutes.
    while (!owner.count(MVX_RECORDER_DISK_FULL) && now() - start < 600)
        pump(50);
    const double reached = now() - start;
    const unsigned long deliveredAtLimit = g_frames.load();
    const int ended = ulfnRecordVoiceEnd(recorder);
    // Lets notices and position callbacks still in the queue be counted before the figures are
    // printed.
    pump(100);
    // Only now, because ending the recorder still calls through the table; with the earlier
    // entries back it would pass them the made-up handle.
    api = kept;

    WIN32_FILE_ATTRIBUTE_DATA fa = {};
    GetFileAttributesExA(full, GetFileExInfoStandard, &fa);
    const unsigned long long size = (static_cast<unsigned long long>(fa.nFileSizeHigh) << 32) | fa.nFileSizeLow;
    // The WAV header takes 44 bytes. A full file holds about 2147456000 data bytes, which at
    // 176400 a second is 12174 s, or 3.38 hours.
    const double recordedSeconds = double(size - 44) / wfx.nAvgBytesPerSec;
    std::printf("limit_reported %d\n", owner.count(MVX_RECORDER_DISK_FULL) ? 1 : 0);
    std::printf("seconds_to_limit %.1f\n", reached);
    std::printf("file_bytes %llu\n", size);
    std::printf("data_bytes %llu\n", size - 44);
    std::printf("whole_buffers %llu\n", (size - 44) / MVX_CAPTURE_BUFFER_BYTES);
    std::printf("partial_buffer_bytes %llu\n", (size - 44) % MVX_CAPTURE_BUFFER_BYTES);
    std::printf("recorded_audio_hours %.2f\n", recordedSeconds / 3600);
    std::printf("faster_than_real_time %.0f\n", reached > 0 ? recordedSeconds / reached : 0.0);
    std::printf("write_mb_per_s %.0f\n", reached > 0 ? (size / 1e6) / reached : 0.0);
    std::printf("frames_delivered_at_limit %lu\n", deliveredAtLimit);
    std::printf("notices_disk_full %d\n", owner.count(MVX_RECORDER_DISK_FULL));
    std::printf("notices_other %d\n", owner.total() - owner.count(MVX_RECORDER_DISK_FULL));
    std::printf("position_callbacks %lu\n", g_positions);
    std::printf("last_position %lu\n", g_lastPosition);
    std::printf("end_result %d\n", ended);
    // The file must end on a whole buffer, less than two buffers below the limit. With 64000-byte
    // buffers, 33554 of them make 2147456044 bytes, which passes; one more would go past
    // 0x7FFFFFFF.
    const bool ok = ended == 1 && owner.count(MVX_RECORDER_DISK_FULL) && size <= 0x7FFFFFFFull &&
                    size > 0x7FFFFFFFull - 2 * MVX_CAPTURE_BUFFER_BYTES &&
                    (size - 44) % MVX_CAPTURE_BUFFER_BYTES == 0;
    return ok ? 0 : 1;
}

} // namespace reliability

/*
 * Records sound into a WAV file through CVoiceOver and reports level, losses and stalls on stdout
 * as it goes. fnRun parses the options, creates an unseen window for the recorder's notices,
 * starts the recorder and pumps messages until the length is reached, a stop is asked for or the
 * time limit passes. Position callbacks and notices update the position, the stall flag and the
 * notice counts, from which fnShowProgress builds its line. After the stop the finished file is
 * read back, so the summary's format, duration and peak describe what is on disk.
 */
#include "RecordCommand.h"
#include "ConsoleLine.h"
#include "VoiceOver.h"
#include "VoiceTestCommand.h"
#include "WavReader.h"
#include "Melvox.h"
#include "corcomm.h"
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Set from the console handler's and the Enter watcher's threads and polled by the loop in fnRun;
// it is the one thing those threads share with the recording.
volatile LONG g_stopAsked = 0;
constexpr DWORD kStallMs = 2000;
constexpr DWORD kProgressMs = 100;    // the live line on a console
constexpr DWORD kLogProgressMs = 1000; // a line of its own elsewhere

// Returning TRUE keeps the default handler from ending the process, so fnRun can still stop the
// recorder and finish the file. Other events, such as closing the console, are left to the
// default.
BOOL WINAPI fnOnConsoleBreak(DWORD type) {
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;
    InterlockedExchange(&g_stopAsked, 1);
    return TRUE;
}

// Enter on the console stops; the end of input (stdin from /dev/null) does not.
DWORD WINAPI fnWatchEnter(void*) {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    char c = 0;
    DWORD got = 0;
    // At the end of input ReadFile gives 0 bytes, so the loop ends and the thread leaves without
    // asking for a stop.
    while (ReadFile(in, &c, 1, &got, nullptr) && got == 1)
        if (c == '\n' || c == '\r') {
            InterlockedExchange(&g_stopAsked, 1);
            break;
        }
    return 0;
}

// Seconds from the performance counter, meaningful as differences. The frequency is fixed while
// the system runs, so it is queried once.
double fnNow() {
    static const LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) / double(freq.QuadPart);
}

double fnCpuSeconds() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    auto seconds = [](const FILETIME& f) {
        // FILETIME counts units of 100 ns, hence the division by 1e7.
        return double((ULONGLONG(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

std::string fnClock(double seconds) {
    char text[32];
    // 75.5 s gives 1 minute and 15.5 s left over: "01:15.5".
    const int minutes = int(seconds / 60);
    std::snprintf(text, sizeof text, "%02d:%04.1f", minutes, seconds - minutes * 60.0);
    return text;
}

double fnDb(int peak, int fullScale) {
    // Half of full scale, 16384 of 32768, gives about -6.0 dB. Silence has no logarithm, so it is
    // shown as -120.
    return peak > 0 ? 20.0 * std::log10(double(peak) / fullScale) : -120.0;
}

// The strongest sample of PCM bytes, and its full scale.
int fnPeak(const unsigned char* data, size_t bytes, WORD bits, int& fullScale) {
    int peak = 0;
    if (bits == 16) {
        fullScale = 32768;
        // Samples are little-endian and signed. Stopping at i + 1 < bytes leaves out an odd last
        // byte, and taking the absolute value as an int lets -32768 count as 32768, exactly full
        // scale.
        for (size_t i = 0; i + 1 < bytes; i += 2)
            peak = std::max(peak, std::abs(int(short(data[i] | (data[i + 1] << 8)))));
    } else if (bits == 8) {
        fullScale = 128;
        // 8-bit PCM is unsigned with silence at 128, so byte 0 is the strongest swing: 128 of 128.
        for (size_t i = 0; i < bytes; ++i)
            peak = std::max(peak, std::abs(int(data[i]) - 128));
    } else {
        // Other sample sizes are not measured: the peak stays 0, and a full scale of 1 keeps the
        // division in fnDb valid.
        fullScale = 1;
    }
    return peak;
}

void fnPrintPendingError() {
    const std::string text = fnPendingErrorText();
    fnLine("  %s", text.empty() ? "(no error was recorded)" : ("error: " + text).c_str());
}
} // namespace

BEGIN_MESSAGE_MAP(CRecordCommand, CWnd)
ON_MESSAGE(MVX_WM_RECORDER, OnRecorderNotice)
END_MESSAGE_MAP()

CRecordCommand::CRecordCommand() = default;

CRecordCommand::~CRecordCommand() = default;

bool CRecordCommand::fnParse(const std::vector<std::string>& args, Options& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that needs a value but comes last matches none of its branches and ends in the
        // final else, so it is refused as bad usage.
        const bool hasValue = i + 1 < args.size();
        if (a == "--timing") {
            options.timing = true;
        } else if (a == "--quiet") {
            options.quiet = true;
        } else if (a == "--voice-test") {
            options.voiceTest = true;
        } else if (a == "--auto") {
            options.autoAnswer = true;
        } else if (a == "--seconds" && hasValue) {
            options.seconds = std::atof(args[++i].c_str());
            if (options.seconds <= 0) return false;
        } else if (a == "--rate" && hasValue) {
            options.rate = std::strtoul(args[++i].c_str(), nullptr, 10);
        } else if (a == "--bits" && hasValue) {
            options.bits = WORD(std::atoi(args[++i].c_str()));
        } else if (a == "--channels" && hasValue) {
            // The first argument without "--" is the output path; a second one is refused.
            options.channels = WORD(std::atoi(args[++i].c_str()));
        } else if (a.compare(0, 2, "--") != 0 && options.path.empty()) {
            options.path = a;
        } else {
            return false;
        }
    }
    // Text that is not a number converts to 0, so this test also catches a bad --rate, --bits or
    // --channels.
    return !options.path.empty() && options.rate && options.channels && options.bits;
}

int CRecordCommand::fnRun(const std::vector<std::string>& args) {
    if (!fnParse(args, m_options)) {
        fnLine("usage: MelvoxHost record OUT.wav [--seconds N] [--rate 44100] [--bits 16] [--channels 2] "
               "[--timing] [--quiet] [--voice-test [--auto]]");
        return 2;
    }
    // The recorder names the file's disk for its free-space checks: a full path.
    char full[MAX_PATH] = {};
    // When the buffer is too small, GetFullPathNameA returns the size it needs instead of a
    // length, so n >= MAX_PATH means that full was not filled.
    const DWORD n = GetFullPathNameA(m_options.path.c_str(), MAX_PATH, full, nullptr);
    if (!n || n >= MAX_PATH) {
        fnLine("MelvoxHost: the path is too long: %s", m_options.path.c_str());
        return 2;
    }
    m_fullPath = full;
    DWORD mode = 0;
    // GetConsoleMode fails on a file or pipe, which tells whether the progress line can be
    // rewritten in place.
    m_console = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != FALSE;
    if (!CreateEx(0, "STATIC", "Melvox recording", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr)) {
        fnLine("MelvoxHost: cannot create the recording window");
        return 1;
    }

    const tWAVEFORMATEX wfx = fnPcmFormat(m_options.rate, m_options.bits, m_options.channels);
    fnLine("recording %s: PCM %lu Hz, %u bit, %u channel%s, %s", m_fullPath.c_str(), wfx.nSamplesPerSec,
           wfx.wBitsPerSample, wfx.nChannels, wfx.nChannels == 1 ? "" : "s",
           m_options.seconds > 0 ? (fnClock(m_options.seconds) + " of sound").c_str()
                                 : "until Enter or Ctrl+C");

    // Drop errors left from earlier, so that one printed after a failed start belongs to this
    // recording.
    corResetDllErrInfo();
    CVoiceOver voiceOver;
    int started;
    {
        if (m_options.voiceTest) fnLine("voice test first (bVoiceTest):");
        // Lives just for the duration of fnStart, where the voice test runs, and is enabled only
        // when both --voice-test and --auto were given.
        CVoiceTestAnswer answer(m_options.voiceTest && m_options.autoAnswer, "voicetest.png");
        started = voiceOver.fnStart(this, m_fullPath, wfx, m_options.voiceTest,
                                    [this](unsigned long frames) { fnOnPosition(frames); });
    }
    // Three ways not to record: no recorder, a cancelled voice test (0, with no error to print)
    // and any other result but 1.
    if (started == CVoiceOver::kBeginFailed) {
        fnLine("MelvoxHost: no recorder could be started");
        fnPrintPendingError();
        return 1;
    }
    if (started == 0) {
        fnLine("MelvoxHost: the voice test was cancelled: nothing recorded");
        return 1;
    }
    if (started != 1) {
        fnLine("MelvoxHost: recording did not start (result %d)", started);
        fnPrintPendingError();
        return 1;
    }
    // Taken after the voice test, so the processor time reported at the end leaves the test out.
    const double cpuAtStart = fnCpuSeconds();
    const DWORD startTick = GetTickCount();
    m_lastMovedTick = startTick;
    // Installed once recording runs; until here Ctrl+C ends the process in the usual way.
    SetConsoleCtrlHandler(fnOnConsoleBreak, TRUE);
    HANDLE watcher = CreateThread(nullptr, 0, fnWatchEnter, nullptr, 0, nullptr);
    // Closing the handle does not stop the thread, which runs on until Enter, the end of input or
    // the end of the process.
    if (watcher) CloseHandle(watcher);

    // The host's message loop: the position timer and the notices need it.
    const double targetFrames = m_options.seconds * wfx.nSamplesPerSec;
    // A device that stopped delivering never reaches the length asked for.
    const DWORD wallLimit = m_options.seconds > 0 ? DWORD(m_options.seconds * 1000) + 8000 : INFINITE;
    while (!g_stopAsked) {
        // Setting g_stopAsked sends no message, so the wait is cut at 50 ms to have the flag
        // looked at even when the queue is empty.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (m_options.seconds > 0 && m_position >= targetFrames) break;
        // Unsigned subtraction keeps the elapsed time right when the tick count wraps.
        if (GetTickCount() - startTick >= wallLimit) {
            fnShowProgress(true);
            fnEndLiveLine();
            fnLine("MelvoxHost: %s of sound did not arrive in %lu s: stopping",
                   fnClock(m_options.seconds).c_str(), wallLimit / 1000);
            break;
        }
    }
    fnShowProgress(true);
    fnEndLiveLine();
    // Give up the level meter's own handle before the recorder finishes the file.
    m_reader.reset();
    const double endStart = fnNow();
    const int ended = voiceOver.fnStop();
    const double endSeconds = fnNow() - endStart;
    const double cpu = fnCpuSeconds() - cpuAtStart;
    fnLine("ulfnRecordVoiceEnd returned %d after %.0f ms", ended, endSeconds * 1000);
    // A device that stopped delivering left its error pending as well.
    if (ended != 1 || m_noticeCount[MVX_RECORDER_DEVICE_STALLED]) fnPrintPendingError();
    // Notices posted while stopping.
    MSG msg;
    // Dispatching these raises m_noticeCount through OnRecorderNotice, so it must come before
    // fnSummary prints the counts.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    fnSummary();

    const WavFile wav = fnReadWav(m_fullPath);
    if (wav.ok && wav.rate && wav.blockAlign) {
        // 1,764,000 bytes at 4 bytes a frame and 44100 Hz make 10 s.
        const double recorded = double(wav.dataSize) / wav.blockAlign / wav.rate;
        fnLine("cpu:       %.3f s user+sys over %.1f s recorded: %.4f s per recorded second", cpu, recorded,
               recorded > 0 ? cpu / recorded : 0.0);
    }
    // More than two callbacks give at least two gaps. In the sorted list of 200 gaps, the median
    // is entry 100, p99 entry 198 and the worst entry 199.
    if (m_options.timing && m_callbackTimes.size() > 2) {
        std::vector<double> gaps;
        for (size_t i = 1; i < m_callbackTimes.size(); ++i)
            gaps.push_back((m_callbackTimes[i] - m_callbackTimes[i - 1]) * 1000);
        std::sort(gaps.begin(), gaps.end());
        fnLine("callbacks: %u intervals, median %.1f ms, p99 %.1f ms, worst %.1f ms", unsigned(gaps.size()),
               gaps[gaps.size() / 2], gaps[std::min(gaps.size() - 1, gaps.size() * 99 / 100)], gaps.back());
    }
    return ended == 1 && wav.ok ? 0 : 1;
}

// Called with the recorder's position while fnRun pumps messages; fnRun ends on the m_position
// stored here. An unchanged position is what reveals a stall, and the first one that differs ends
// it.
void CRecordCommand::fnOnPosition(unsigned long frames) {
    const DWORD now = GetTickCount();
    if (m_options.timing) m_callbackTimes.push_back(fnNow());
    m_position = frames;
    if (frames != m_lastMovedPosition) {
        if (m_stalled) {
            fnShowProgress(true);
            fnEndLiveLine();
            fnLine("  the device delivers again");
        }
        m_stalled = false;
        m_lastMovedPosition = frames;
        m_lastMovedTick = now;
    } else if (frames && !m_stalled && now - m_lastMovedTick >= kStallMs) {
        m_stalled = true;
        fnShowProgress(true);
        fnEndLiveLine();
        fnLine("  the device stopped delivering: the position has stood at %s for %lu s",
               fnClock(double(frames) / m_options.rate).c_str(), kStallMs / 1000);
    }
    if (m_options.quiet) return;
    fnUpdateLevel();
    fnShowProgress(false);
}

// The level of the last buffer written: the WAV's sizes on disk follow each
// buffer, so the file itself says where it ends.
void CRecordCommand::fnUpdateLevel() {
    // Once per buffer, not per callback.
    const DWORD blockAlign = DWORD(m_options.channels * ((m_options.bits + 7) / 8));
    // The multiplication is done in 64 bits: at 4 bytes a frame, the byte count would pass 32 bits
    // at 2^30 frames.
    const DWORD buffer = DWORD(ULONGLONG(m_position) * blockAlign / MVX_CAPTURE_BUFFER_BYTES);
    if (buffer == m_levelBuffer) return;
    m_levelBuffer = buffer;
    // Opened once and kept for later calls. Sharing for writing is required, as the recorder still
    // has the file open to write.
    if (!m_reader)
        m_reader.reset(CreateFileA(m_fullPath.c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, 0, nullptr));
    if (!m_reader) return;
    HANDLE f = m_reader.get();
    unsigned char head[44];
    DWORD got = 0;
    SetFilePointer(f, 0, nullptr, FILE_BEGIN);
    // Expects the plain 44-byte header: the "data" tag at 36, its size at 40 and the sound from 44
    // on. With any other layout the level keeps its last value.
    if (!ReadFile(f, head, sizeof head, &got, nullptr) || got != sizeof head ||
        std::memcmp(head + 36, "data", 4))
        return;
    DWORD dataSize;
    std::memcpy(&dataSize, head + 40, 4);
    // An unchanged size means that no further buffer has reached the file; the next try comes when
    // the position enters another buffer.
    if (dataSize == m_levelDataSize || !dataSize) return;
    m_levelDataSize = dataSize;
    const DWORD take = std::min<DWORD>(dataSize, MVX_CAPTURE_BUFFER_BYTES);
    std::vector<unsigned char> last(take);
    // Reads the last take bytes of sound. While the file holds less than one buffer, take equals
    // dataSize and the read starts at 44.
    SetFilePointer(f, LONG(44 + dataSize - take), nullptr, FILE_BEGIN);
    if (ReadFile(f, last.data(), take, &got, nullptr) && got == take) {
        int fullScale = 1;
        const int peak = fnPeak(last.data(), take, m_options.bits, fullScale);
        m_levelDb = fnDb(peak, fullScale);
    }
}

void CRecordCommand::fnShowProgress(bool force) {
    if (m_options.quiet) return;
    const DWORD now = GetTickCount();
    const int dropped = m_noticeCount[MVX_RECORDER_WRITE_FAILED] + m_noticeCount[MVX_RECORDER_DISK_FULL];
    const int lost = dropped + m_noticeCount[MVX_RECORDER_DATA_LOST];
    // Only a new loss or a change of the stalled flag alters this string, and that gets a line out
    // without waiting for the interval.
    const std::string state = std::to_string(lost) + (m_stalled ? " stalled" : "");
    const bool changed = state != m_lastState;
    if (!force && !changed && now - m_lastProgressTick < (m_console ? kProgressMs : kLogProgressMs)) return;
    // 30 steps over 60 dB.
    const int steps = std::max(0, std::min(30, int((m_levelDb + 60) / 2)));
    char bar[31];
    std::memset(bar, '#', steps);
    std::memset(bar + steps, '.', 30 - steps);
    bar[30] = '\0';
    char line[160];
    std::snprintf(line, sizeof line, "  %s  [%s] %6.1f dBFS  buffers lost %d%s",
                  fnClock(double(m_position) / m_options.rate).c_str(), bar, m_levelDb, lost,
                  m_stalled ? "  (stalled)" : "");
    // A log says a thing once: a forced line that repeats the last one is left out.
    if (!m_console && line == m_lastProgress) return;
    m_lastProgressTick = now;
    m_lastProgress = line;
    m_lastState = state;
    if (m_console) {
        // No newline follows, so the next progress line overwrites this one. fnEndLiveLine must
        // run before other text is printed.
        std::printf("\r%s", line);
        m_liveLineOpen = true;
    } else {
        std::printf("%s\n", line);
    }
    std::fflush(stdout);
}

// Does nothing when no live line is open, so callers need not know whether output goes to a
// console.
void CRecordCommand::fnEndLiveLine() {
    if (!m_liveLineOpen) return;
    std::printf("\n");
    std::fflush(stdout);
    m_liveLineOpen = false;
}

LRESULT CRecordCommand::OnRecorderNotice(WPARAM wParam, LPARAM) {
    // The reason is used as an index, so one outside the array is reported but not counted.
    // Counting first lets the progress line below already include this loss.
    if (wParam < sizeof m_noticeCount / sizeof *m_noticeCount) ++m_noticeCount[wParam];
    fnShowProgress(true);
    fnEndLiveLine();
    fnLine("  notice 1224, reason %u: %s", unsigned(wParam), fnRecorderReasonText(wParam));
    return 0;
}

void CRecordCommand::fnSummary() {
    const WavFile wav = fnReadWav(m_fullPath);
    fnLine("summary of %s:", m_fullPath.c_str());
    if (!wav.ok) {
        fnLine("  the file cannot be read: %s", wav.error.c_str());
        return;
    }
    const double seconds = wav.fnSeconds();
    int fullScale = 1;
    const int peak =
        wav.tag == WAVE_FORMAT_PCM ? fnPeak(wav.data.data(), wav.data.size(), wav.bits, fullScale) : 0;
    fnLine("  format:    %s, %lu Hz, %u bit, %u channel%s", wav.tag == WAVE_FORMAT_PCM ? "PCM" : "not PCM",
           wav.rate, wav.bits, wav.channels, wav.channels == 1 ? "" : "s");
    fnLine("  duration:  %.3f s (%lu bytes of sound, RIFF size %lu)", seconds, wav.dataSize, wav.riffSize);
    fnLine("  peak:      %d of %d (%.1f dBFS)", peak, fullScale, fnDb(peak, fullScale));
    // The losses come from the notices counted during this run, since the file itself does not
    // show where buffers are missing.
    fnLine("  dropped:   %d buffer%s for a full disk, %d not written or not handed back; %d overrun%s "
           "(all four buffers full)",
           m_noticeCount[MVX_RECORDER_DISK_FULL], m_noticeCount[MVX_RECORDER_DISK_FULL] == 1 ? "" : "s",
           m_noticeCount[MVX_RECORDER_WRITE_FAILED], m_noticeCount[MVX_RECORDER_DATA_LOST],
           m_noticeCount[MVX_RECORDER_DATA_LOST] == 1 ? "" : "s");
    if (m_noticeCount[MVX_RECORDER_DEVICE_STALLED])
        fnLine("  stalled:   the device stopped delivering sound; the file holds what came before");
}

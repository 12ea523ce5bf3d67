/*
 * Lets a test act as the recorder's host and judge the result from outside. request() hands over
 * the test's window and the onPosition callback. Notices from another thread reach the window's
 * reasons only while its creating thread handles messages, which is what pump() is for. Positions
 * go to one global list that SetUp empties, so a test reads just its own, and the pending error is
 * reset before and after each test. A finished recording is then measured by file size and through
 * a Python reader.
 */
#include "RecorderFixtures.h"
#include <gtest/gtest.h>
#include "PcmFormat.h"
#include "UnixCommand.h"
#include <cmath>
#include <sstream>

namespace rectest {

tWAVEFORMATEX pcm(WORD channels, DWORD rate, WORD bits) {
    return testsupport::pcmWaveFormat(channels, rate, bits);
}

CORERRINFO pendingError() {
    CORERRINFO info = {};
    // Whatever the failed call left in info is dropped, so callers can take nCode 0 to mean that
    // no error is pending.
    if (!corGetDllErrInfo(&info)) info = CORERRINFO{};
    return info;
}

void expectOwnError(const char* text, int funcIndex, int placeIndex) {
    const CORERRINFO e = pendingError();
    EXPECT_EQ(e.nCode, 5000) << e.szText;
    EXPECT_STREQ(e.szText, text);
    EXPECT_EQ(e.nSeverity, 2);
    EXPECT_EQ(e.nModuleId, 19072);
    EXPECT_EQ(e.nFuncIndex, funcIndex);
    EXPECT_EQ(e.nPlaceIndex, placeIndex);
}

std::vector<unsigned long> g_positions;
void __cdecl onPosition(unsigned long position) {
    g_positions.push_back(position);
}

void VoiceRecordingCase::SetUp() {
    corResetDllErrInfo();
    g_positions.clear();
}

void VoiceRecordingCase::TearDown() {
    corResetDllErrInfo();
}

DSRECORDVOICEDATA VoiceRecordingCase::request(const std::string& path) {
    DSRECORDVOICEDATA data;
    data.bVoiceTest = 0;
    data.hWnd = owner.hwnd();
    data.strFileName = path.c_str();
    data.pfnPosition = onPosition;
    return data;
}

std::string hostExe() {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path = self;
    // With "C:\t\tests.exe" the cut keeps "C:\t\". Without a backslash, npos + 1 wraps to 0 and
    // the bare program name is returned.
    return path.substr(0, path.find_last_of('\\') + 1) + "MelvoxHost.exe";
}

OwnerWindow::OwnerWindow() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "RecorderTestOwner";
    // The class outlives the window, so for a second OwnerWindow this call fails and
    // CreateWindowExA uses the first registration.
    RegisterClassA(&wc);
    m_hwnd = CreateWindowExA(0, wc.lpszClassName, "owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                             nullptr, wc.hInstance, this);
    // Messages sent during CreateWindowExA reach proc before this pointer is stored, hence the
    // null check there.
    SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

OwnerWindow::~OwnerWindow() {
    if (m_hwnd) DestroyWindow(m_hwnd);
}

int OwnerWindow::count(WPARAM reason) const {
    int n = 0;
    for (WPARAM r : reasons)
        n += r == reason;
    return n;
}

LRESULT CALLBACK OwnerWindow::proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == MVX_WM_RECORDER) {
        if (auto* self = reinterpret_cast<OwnerWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)))
            self->reasons.push_back(wParam);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void pump(DWORD ms) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms. The queue is drained before this check, so pump(0) still dispatches what is
        // waiting.
        const DWORD spent = GetTickCount() - start;
        if (spent >= ms) return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - spent, QS_ALLINPUT);
    }
}

TonePlayer::TonePlayer(double hertz, double amplitude, DWORD seconds) {
    const DWORD rate = 44100;
    WAVEFORMATEX f = {WAVE_FORMAT_PCM, 1, rate, rate * 2, 2, 16, 0};
    m_samples.resize(size_t(rate) * seconds);
    for (size_t i = 0; i < m_samples.size(); ++i)
        m_samples[i] = short(std::lround(32767.0 * amplitude *
                                         std::sin(2 * 3.14159265358979323846 * hertz * double(i) / rate)));
    if (waveOutOpen(&m_out, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        m_out = nullptr;
        return;
    }
    // The device reads straight from m_samples while it plays, so the vector must not be resized
    // or freed before the reset.
    m_hdr.lpData = reinterpret_cast<LPSTR>(m_samples.data());
    m_hdr.dwBufferLength = DWORD(m_samples.size() * 2);
    waveOutPrepareHeader(m_out, &m_hdr, sizeof m_hdr);
    waveOutWrite(m_out, &m_hdr, sizeof m_hdr);
}

TonePlayer::~TonePlayer() {
    if (!m_out) return;
    // The reset makes the device return the header; until then neither the unprepare nor the close
    // would succeed.
    waveOutReset(m_out);
    waveOutUnprepareHeader(m_out, &m_hdr, sizeof m_hdr);
    waveOutClose(m_out);
}

WavInfo readWav(const std::string& path) {
    using testsupport::runUnix;
    using testsupport::shellQuote;
    // The slice [::c] keeps the first channel. One rise from negative to non-negative is counted
    // per cycle, so 440 rises in 44100 samples at 44100 Hz give 440. Samples that are not 16 bits
    // wide leave peak and hz at 0.
    testsupport::UnixResult r =
        runUnix("/usr/bin/python3 -c " +
                shellQuote("import sys, wave, array\n"
                           "w = wave.open(sys.argv[1], 'rb')\n"
                           "n = w.getnframes()\n"
                           "d = w.readframes(n)\n"
                           "c, s = w.getnchannels(), w.getsampwidth()\n"
                           "peak, hz = 0, 0.0\n"
                           "if s == 2 and n:\n"
                           "    a = array.array('h', d)[::c]\n"
                           "    peak = max(abs(x) for x in a)\n"
                           "    z = sum(1 for i in range(1, len(a)) if a[i-1] < 0 <= a[i])\n"
                           "    hz = z * w.getframerate() / len(a)\n"
                           "print(c, s, w.getframerate(), n, peak, hz)\n") +
                " " + shellQuote(testsupport::unixPath(path)));
    WavInfo info;
    if (!r.ran || r.exitCode != 0) {
        info.error = r.output;
        return info;
    }
    std::istringstream in(r.output);
    in >> info.channels >> info.sampleWidth >> info.rate >> info.frames >> info.peak >> info.hertz;
    info.ok = !in.fail();
    if (!info.ok) info.error = r.output;
    return info;
}

long long fileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA fa = {};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &fa)) return -1;
    return (static_cast<long long>(fa.nFileSizeHigh) << 32) | fa.nFileSizeLow;
}

bool fileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string fullPath(const std::string& name) {
    char full[MAX_PATH] = {};
    GetFullPathNameA(name.c_str(), MAX_PATH, full, nullptr);
    return full;
}

} // namespace rectest

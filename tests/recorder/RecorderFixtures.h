// What the recorder tests share: a window that collects the recorder's
// notices, a message pump, a tone played into the sound card, a look at a WAV
// file through Python's wave module, and one swapped entry of the wave-input
// table for the length of a scope.
#pragma once
#include "ProcessCounts.h"
#include <windows.h>
#include <mmsystem.h>
#include "CuMCIAudioRecorder.h"
#include "VoiceRecording.h"
#include "WaveInApi.h"
#include "corcomm.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rectest {

tWAVEFORMATEX pcm(WORD channels, DWORD rate, WORD bits);

// The pending error of the common services library (all zero when none).
CORERRINFO pendingError();
// It is one of Melvox's own texts, recorded by the capture thread's module.
void expectOwnError(const char* text, int funcIndex, int placeIndex);
// MelvoxHost.exe beside the test program.
std::string hostExe();


// A hidden top-level window that records every 1224 it receives.
class OwnerWindow {
public:
    OwnerWindow();
    ~OwnerWindow();
    HWND hwnd() const { return m_hwnd; }
    std::vector<WPARAM> reasons;
    int count(WPARAM reason) const;

private:
    static LRESULT CALLBACK proc(HWND, UINT, WPARAM, LPARAM);
    HWND m_hwnd = nullptr;
};

// A case of the voice recording functions: the host's window, its request,
// and every position reported, in order; no error is pending around it.
extern std::vector<unsigned long> g_positions;
void __cdecl onPosition(unsigned long position);
class VoiceRecordingCase : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    DSRECORDVOICEDATA request(const std::string& path);
    OwnerWindow owner;
};

// Runs this thread's messages for `ms`.
void pump(DWORD ms);
// Pumps until `done` or `ms` passed; true when done.
template <class F> bool pumpUntil(F done, DWORD ms) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < ms;) {
        if (done()) return true;
        pump(10);
    }
    return done();
}

// A sine tone played into the sound card (its monitor is the microphone)
// until destroyed.
class TonePlayer {
public:
    TonePlayer(double hertz, double amplitude, DWORD seconds);
    ~TonePlayer();
    bool playing() const { return m_out != nullptr; }

private:
    HWAVEOUT m_out = nullptr;
    WAVEHDR m_hdr = {};
    std::vector<short> m_samples;
};

// A WAV file as Python's wave module reads it, with the strongest sample and
// the zero-crossing frequency of its first channel. ok is false when wave
// refuses it (error holds why).
struct WavInfo {
    bool ok = false;
    std::string error;
    int channels = 0, sampleWidth = 0, rate = 0;
    long frames = 0;
    int peak = 0;
    double hertz = 0;
};
WavInfo readWav(const std::string& path);

// Threads "of ours" are those the class library starts (through the C
// runtime's thread start); handles and heap bytes are the process's.
inline int crtStartedThreads() { return static_cast<int>(testsupport::countCrtThreads()); }
inline long processHandles() { return testsupport::countProcess().handles; }
inline long long heapBytesInUse() { return testsupport::countHeapBytes(); }

// The file's size in bytes, -1 when missing.
long long fileSize(const std::string& path);
bool fileExists(const std::string& path);
// A full Windows path in the test's folder.
std::string fullPath(const std::string& name);

// Swaps one entry of the wave-input table for a scope.
template <class Fn> class SwapEntry {
public:
    SwapEntry(Fn WaveInApi::*entry, Fn replacement) : m_entry(entry), m_old(mvxWaveInApi()->*entry) {
        mvxWaveInApi()->*entry = replacement;
    }
    ~SwapEntry() { mvxWaveInApi()->*m_entry = m_old; }
    SwapEntry(const SwapEntry&) = delete;
    SwapEntry& operator=(const SwapEntry&) = delete;

private:
    Fn WaveInApi::*m_entry;
    Fn m_old;
};
template <class Fn> SwapEntry<Fn> swapEntry(Fn WaveInApi::*entry, Fn replacement) {
    return SwapEntry<Fn>(entry, replacement);
}

// The stop pass's bound (5000 ms in the product) for a scope.
class PassBound {
public:
    explicit PassBound(DWORD ms) : m_old(mvxWaveInApi()->stopPassTimeoutMs) {
        mvxWaveInApi()->stopPassTimeoutMs = ms;
    }
    ~PassBound() { mvxWaveInApi()->stopPassTimeoutMs = m_old; }
    PassBound(const PassBound&) = delete;
    PassBound& operator=(const PassBound&) = delete;

private:
    DWORD m_old;
};

// The recorder's members, read as a host's derived class could.
struct RecorderAccess : CuMCIAudioRecorder {
    static HWAVEIN device(CuMCIAudioRecorder* r) { return r->*(&RecorderAccess::m_hWaveIn); }
    static HANDLE event(CuMCIAudioRecorder* r) { return (r->*(&RecorderAccess::m_hSyncEvent)).get(); }
    static bool anyBuffer(CuMCIAudioRecorder* r) {
        for (auto& b : r->*(&RecorderAccess::m_pCaptureBuf))
            if (b) return true;
        return false;
    }
    static CuAudioFile& file(CuMCIAudioRecorder* r) { return r->*(&RecorderAccess::m_audioFile); }
    static WAVEHDR* headers(CuMCIAudioRecorder* r) { return r->*(&RecorderAccess::m_waveHdr); }
    static const char* diskPath(CuMCIAudioRecorder* r) { return r->*(&RecorderAccess::m_szDiskPath); }
};

// The position of the file's next write, moved as a host's derived class could.
struct FileAccess : CuAudioFile {
    static LONG skipTo(CuAudioFile& f, LONG position) {
        return mmioSeek(f.*(&FileAccess::m_hmmio), position, SEEK_SET);
    }
};

} // namespace rectest

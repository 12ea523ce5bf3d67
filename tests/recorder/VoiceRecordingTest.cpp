// The voice recording functions as a host calls them: a tone played into the
// sound card is recorded through ulfnRecordVoiceBegin, ulfnRecordVoice and
// ulfnRecordVoiceEnd, and the WAV is read by readers nobody here wrote.
#include <gtest/gtest.h>
#include <cstdlib>
#include "ModalDriver.h"
#include "Melvox.h"
#include "RecorderFixtures.h"
#include "UnixCommand.h"
#include "corcomm.h"
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace rectest;
using testsupport::runUnix;
using testsupport::shellQuote;
using testsupport::unixPath;

namespace {

class VoiceRecording : public VoiceRecordingCase {};

// The main road: the tone is in the file, the file is as long as the
// recording, and the host hears the position only while recording runs.
TEST_F(VoiceRecording, ToneIsRecordedThroughTheExports) {
    TonePlayer tone(440, 0.5, 20);
    ASSERT_TRUE(tone.playing());
    const std::string path = fullPath("voice_tone.wav");
    DeleteFileA(path.c_str());

    void* handle = nullptr;
    ASSERT_EQ(ulfnRecordVoiceBegin(&handle, CWnd::FromHandle(owner.hwnd())), 1);
    ASSERT_NE(handle, nullptr);
    DSRECORDVOICEDATA data = request(path);
    ASSERT_EQ(ulfnRecordVoice(handle, data, pcm(2, 44100, 16)), 1) << pendingError().szText;
    EXPECT_TRUE(g_positions.empty()) << "the first position comes from the host's message loop";

    // Capture starts late here; record until three buffers' worth is in.
    ASSERT_TRUE(
        pumpUntil([] { return !g_positions.empty() && g_positions.back() > 3 * 16000 + 4000; }, 10000));
    const unsigned long lastBeforeEnd = g_positions.back();
    EXPECT_EQ(ulfnRecordVoiceEnd(handle), 1);
    const size_t calls = g_positions.size();
    pump(200);
    EXPECT_EQ(g_positions.size(), calls) << "no callback after the end";
    for (size_t i = 1; i < g_positions.size(); ++i)
        EXPECT_LE(g_positions[i - 1], g_positions[i]) << "the position never runs back";
    EXPECT_EQ(pendingError().nCode, 0) << pendingError().szText;
    EXPECT_TRUE(owner.reasons.empty());

    const WavInfo wav = readWav(path);
    ASSERT_TRUE(wav.ok) << wav.error;
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.sampleWidth, 2);
    EXPECT_EQ(wav.rate, 44100);
    // Within one buffer (16000 frames) of where the device was at the end.
    EXPECT_NEAR(double(wav.frames), double(lastBeforeEnd), 16000.0);
    EXPECT_GT(wav.peak, 12000) << "the tone is there";
    EXPECT_NEAR(wav.hertz, 440.0, 10.0);
    // The partly filled last buffer is written with exactly its bytes.
    EXPECT_EQ(fileSize(path), 44 + wav.frames * 4);
    EXPECT_NE(wav.frames % 16000, 0) << "stopped inside a buffer";

    const testsupport::UnixResult sox = runUnix("soxi -s " + shellQuote(unixPath(path)));
    EXPECT_EQ(sox.output, std::to_string(wav.frames) + "\n");
}

// The handle of another recorder, or none, stops nothing and leaves the
// running recording's position timer alone.
TEST_F(VoiceRecording, EndWithAnotherHandleLeavesTheRecordingAlone) {
    void* handle = nullptr;
    ASSERT_EQ(ulfnRecordVoiceBegin(&handle, CWnd::FromHandle(owner.hwnd())), 1);
    DSRECORDVOICEDATA data = request(fullPath("voice_other_handle.wav"));
    ASSERT_EQ(ulfnRecordVoice(handle, data, pcm(1, 22050, 16)), 1);
    ASSERT_TRUE(pumpUntil([] { return g_positions.size() >= 3; }, 2000));
    int other = 0;
    EXPECT_EQ(ulfnRecordVoiceEnd(&other), 0);
    EXPECT_EQ(ulfnRecordVoiceEnd(nullptr), 0);
    const size_t calls = g_positions.size();
    EXPECT_TRUE(pumpUntil([&] { return g_positions.size() >= calls + 5; }, 2000)) << "the timer still runs";
    EXPECT_EQ(ulfnRecordVoiceEnd(handle), 1) << "the recording itself went on";
    EXPECT_EQ(ulfnRecordVoiceEnd(handle), 0) << "an ended handle is not live";
}

// A failed attempt leaves no partial WAV behind: the recorder had already
// created the file when the path turned out to have no disk part.
TEST_F(VoiceRecording, FailedAttemptDeletesThePartialFile) {
    DeleteFileA("voice_relative.wav");
    void* handle = nullptr;
    ASSERT_EQ(ulfnRecordVoiceBegin(&handle, CWnd::FromHandle(owner.hwnd())), 1);
    DSRECORDVOICEDATA data = request("voice_relative.wav");
    EXPECT_EQ(ulfnRecordVoice(handle, data, pcm(2, 44100, 16)), -1);
    EXPECT_EQ(pendingError().nCode, 2005) << "the error stays for the host";
    EXPECT_FALSE(fileExists("voice_relative.wav"));
    pump(100);
    EXPECT_TRUE(g_positions.empty()) << "no timer is left";
    EXPECT_EQ(ulfnRecordVoiceEnd(handle), 0) << "the handle is gone";
}

UINT WINAPI noDevices() {
    return 0;
}

// A file the attempt never touched (the device failed before the file was
// opened) is the user's: it stays as it was.
TEST_F(VoiceRecording, FailedAttemptKeepsAFileItNeverTouched) {
    const std::string path = fullPath("voice_users_take.wav");
    { std::ofstream(path, std::ios::binary) << "an earlier take"; }
    auto devices = swapEntry(&WaveInApi::getNumDevs, noDevices);
    void* handle = nullptr;
    ASSERT_EQ(ulfnRecordVoiceBegin(&handle, CWnd::FromHandle(owner.hwnd())), 1);
    DSRECORDVOICEDATA data = request(path);
    EXPECT_EQ(ulfnRecordVoice(handle, data, pcm(2, 44100, 16)), -1);
    EXPECT_EQ(pendingError().nCode, 5000);
    EXPECT_STREQ(pendingError().szText, "No capture device found.");
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "an earlier take");
}

// With the voice test asked for, recording goes on after its OK (its own
// cases are with the voice test dialog's).
TEST_F(VoiceRecording, VoiceTestFlagGoesOnToRecord) {
    void* handle = nullptr;
    ASSERT_EQ(ulfnRecordVoiceBegin(&handle, CWnd::FromHandle(owner.hwnd())), 1);
    DSRECORDVOICEDATA data = request(fullPath("voice_test_flag.wav"));
    data.bVoiceTest = 1;
    testsupport::ModalDriver ok("#32770", [](HWND dialog) { testsupport::pressButton(dialog, IDOK); });
    ASSERT_EQ(ulfnRecordVoice(handle, data, pcm(2, 44100, 16)), 1);
    EXPECT_TRUE(ok.fired());
    EXPECT_EQ(ulfnRecordVoiceEnd(handle), 1);
}

MMRESULT WINAPI failingStop(HWAVEIN) {
    return MMSYSERR_ERROR;
}

// When stopping fails, End still ends what Begin made: the thread, the
// device, the timer; the handle is stale afterwards and the next recording
// works.
TEST_F(VoiceRecording, FailedEndStillEndsTheRecorderAndTheNextRecordingWorks) {
    const std::string path = fullPath("voice_failed_end.wav");
    const int threadsBefore = crtStartedThreads();
    ASSERT_GE(threadsBefore, 0);
    void* handle = nullptr;
    ASSERT_EQ(ulfnRecordVoiceBegin(&handle, CWnd::FromHandle(owner.hwnd())), 1);
    DSRECORDVOICEDATA data = request(path);
    ASSERT_EQ(ulfnRecordVoice(handle, data, pcm(2, 44100, 16)), 1);
    ASSERT_TRUE(pumpUntil([] { return !g_positions.empty() && g_positions.back() > 16000 + 2000; }, 10000));
    EXPECT_EQ(crtStartedThreads(), threadsBefore + 1);
    {
        auto stop = swapEntry(&WaveInApi::stop, failingStop);
        EXPECT_EQ(ulfnRecordVoiceEnd(handle), 0);
    }
    EXPECT_EQ(pendingError().nCode, 5000);
    EXPECT_STREQ(pendingError().szText, "An error occurred while interrupting the recording process.");
    EXPECT_EQ(crtStartedThreads(), threadsBefore) << "the recorder's thread ended";
    EXPECT_EQ(ulfnRecordVoiceEnd(handle), 0) << "the handle is gone";
    const size_t calls = g_positions.size();
    pump(200);
    EXPECT_EQ(g_positions.size(), calls) << "no timer";
    const WavInfo first = readWav(path);
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_GE(first.frames, 16000) << "the WAV is closed with what was written";

    corResetDllErrInfo();
    g_positions.clear();
    void* next = nullptr;
    ASSERT_EQ(ulfnRecordVoiceBegin(&next, CWnd::FromHandle(owner.hwnd())), 1);
    DSRECORDVOICEDATA again = request(fullPath("voice_after_failed_end.wav"));
    ASSERT_EQ(ulfnRecordVoice(next, again, pcm(2, 44100, 16)), 1) << pendingError().szText;
    ASSERT_TRUE(pumpUntil([] { return !g_positions.empty() && g_positions.back() > 16000 + 2000; }, 10000));
    EXPECT_EQ(ulfnRecordVoiceEnd(next), 1);
    EXPECT_TRUE(readWav(fullPath("voice_after_failed_end.wav")).ok);
}

// ---------------------------------------------------------------------------
// The host program, run as a host is

// A host killed from outside in the middle of a recording leaves a file that
// sox and Python's wave open, holding all but at most the last buffer.
TEST_F(VoiceRecording, HostKilledMidRecordingLeavesAReadableFile) {
    const std::string path = fullPath("voice_killed.wav");
    DeleteFileA(path.c_str());
    // Killed once the file on disk holds three buffers (64000 bytes each).
    const testsupport::UnixResult run = runUnix(
        "wine " + shellQuote(unixPath(hostExe())) + " record " + shellQuote(path) +
            " --seconds 30 >/dev/null 2>&1 </dev/null & pid=$!; f=" + shellQuote(unixPath(path)) +
            "; for i in $(seq 400); do [ \"$(stat -c %s \"$f\" 2>/dev/null || echo 0)\" -ge 192044 ] && break;"
            " sleep 0.05; done; size=$(stat -c %s \"$f\" 2>/dev/null); kill -KILL $pid; wait $pid;"
            " echo \"killed at $size\"",
        40000);
    ASSERT_TRUE(run.ran) << run.output;
    ASSERT_NE(std::string::npos, run.output.find("killed at ")) << run.output;
    EXPECT_GE(std::atoll(run.output.substr(run.output.find("killed at ") + 10).c_str()), 192044)
        << "the host was killed before three buffers were on disk";
    const WavInfo wav = readWav(path);
    ASSERT_TRUE(wav.ok) << wav.error;
    EXPECT_GE(wav.frames, 3 * 16000) << "several buffers were recorded";
    const long long size = fileSize(path);
    EXPECT_GE(wav.frames * 4, size - 44 - 64000) << "at most one buffer behind";
    EXPECT_LE(wav.frames * 4, size - 44);
    const testsupport::UnixResult sox = runUnix("soxi -s " + shellQuote(unixPath(path)) + " 2>&1");
    EXPECT_EQ(sox.output, std::to_string(wav.frames) + "\n");
}

// No sound server at all: no device, 40801, and no file.
TEST_F(VoiceRecording, HostWithoutASoundServerReportsNoDevice) {
    const std::string path = fullPath("voice_nodevice.wav");
    DeleteFileA(path.c_str());
    const testsupport::UnixResult run =
        runUnix("PULSE_SERVER=unix:/nonexistent wine " + shellQuote(unixPath(hostExe())) + " record " +
                shellQuote(path) + " --seconds 2 </dev/null 2>&1; echo exit=$?");
    ASSERT_TRUE(run.ran);
    EXPECT_NE(run.output.find("No capture device found. (code 5000, module 19072, function 3, place 0)"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("exit=1"), std::string::npos) << run.output;
    EXPECT_FALSE(fileExists(path));
}

} // namespace

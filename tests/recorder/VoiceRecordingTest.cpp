// The voice recording functions as a host calls them: a tone played into the
// sound card is recorded through ulfnRecordVoiceBegin, ulfnRecordVoice and
// ulfnRecordVoiceEnd, and the WAV is read by readers nobody here wrote.
#include <gtest/gtest.h>
#include "Melvox.h"
#include "RecorderFixtures.h"
#include "UnixCommand.h"
#include "corcomm.h"
#include <string>
#include <vector>

using namespace rectest;
using testsupport::runUnix;
using testsupport::shellQuote;
using testsupport::unixPath;

namespace {

std::vector<unsigned long> g_positions;
void __cdecl onPosition(unsigned long position) {
    g_positions.push_back(position);
}

CORERRINFO pendingError() {
    CORERRINFO info = {};
    if (!corGetDllErrInfo(&info)) info = CORERRINFO{};
    return info;
}

class VoiceRecording : public ::testing::Test {
protected:
    void SetUp() override {
        corResetDllErrInfo();
        g_positions.clear();
    }
    void TearDown() override { corResetDllErrInfo(); }

    DSRECORDVOICEDATA request(const std::string& path) {
        DSRECORDVOICEDATA data;
        data.bVoiceTest = 0;
        data.hWnd = owner.hwnd();
        data.strFileName = path.c_str();
        data.pfnPosition = onPosition;
        return data;
    }
    OwnerWindow owner;
};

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

} // namespace

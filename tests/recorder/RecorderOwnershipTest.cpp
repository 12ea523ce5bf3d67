// What a host holds across calls of the recorder: handles are checked before
// anything is touched, a running recording cannot be taken over, and every
// recorder made is ended with its thread. Driven through the exports as a
// host calls them; threads, handles and heap are counted from outside.
#include <gtest/gtest.h>
#include "Melvox.h"
#include "RecorderFixtures.h"
#include "corcomm.h"
#include <string>
#include <vector>

using namespace rectest;

namespace {

class RecorderOwnership : public VoiceRecordingCase {
protected:
    void SetUp() override {
        VoiceRecordingCase::SetUp();
        threadsBefore = crtStartedThreads();
        ASSERT_GE(threadsBefore, 0) << "threads cannot be counted here";
    }
    void* begin() {
        void* handle = nullptr;
        EXPECT_EQ(ulfnRecordVoiceBegin(&handle, CWnd::FromHandle(owner.hwnd())), 1);
        return handle;
    }
    // Recording, with the position past a buffer and a half.
    void* record(const std::string& path) {
        void* handle = begin();
        DSRECORDVOICEDATA data = request(path);
        EXPECT_EQ(ulfnRecordVoice(handle, data, pcm(2, 44100, 16)), 1) << pendingError().szText;
        EXPECT_TRUE(pumpUntil([] { return !g_positions.empty() && g_positions.back() > 24000; }, 10000));
        return handle;
    }
    bool timerRuns() {
        const size_t calls = g_positions.size();
        return pumpUntil([&] { return g_positions.size() >= calls + 5; }, 2000);
    }
    void expectPending(const char* text, int funcIndex, int placeIndex) {
        expectOwnError(text, funcIndex, placeIndex);
        corResetDllErrInfo();
    }
    int threadsBefore = 0;
};

const char* const kRunning = "A recording is already in progress.";
const char* const kNotValid = "The recorder handle is not valid.";

// A second Begin while a recording runs is refused: the first keeps its
// device, its timer and its file, and its own End stops it cleanly.
TEST_F(RecorderOwnership, BeginWhileRecordingIsRefusedAndTheFirstStaysStoppable) {
    const std::string path = fullPath("own_first.wav");
    void* first = record(path);
    void* second = reinterpret_cast<void*>(1);
    EXPECT_EQ(ulfnRecordVoiceBegin(&second, CWnd::FromHandle(owner.hwnd())), 0);
    EXPECT_EQ(second, nullptr);
    expectPending(kRunning, 10, 0);
    EXPECT_EQ(crtStartedThreads(), threadsBefore + 1) << "no second recorder thread";
    EXPECT_TRUE(timerRuns());
    EXPECT_EQ(ulfnRecordVoiceEnd(first), 1);
    EXPECT_EQ(crtStartedThreads(), threadsBefore);
    const WavInfo wav = readWav(path);
    ASSERT_TRUE(wav.ok) << wav.error;
    EXPECT_GE(wav.frames, 24000);
    EXPECT_EQ(fileSize(path), 44 + wav.frames * 4);
}

// Record on a handle that records already is refused with its own error and
// touches nothing: the same path is not deleted, the take goes on growing.
TEST_F(RecorderOwnership, RecordOnARecordingHandleIsRefusedAndTouchesNothing) {
    const std::string path = fullPath("own_twice.wav");
    void* handle = record(path);
    const long long sizeBefore = fileSize(path);
    DSRECORDVOICEDATA again = request(path);
    EXPECT_EQ(ulfnRecordVoice(handle, again, pcm(1, 8000, 8)), -1);
    expectPending(kRunning, 11, 1);
    EXPECT_TRUE(fileExists(path));
    EXPECT_TRUE(timerRuns());
    EXPECT_TRUE(pumpUntil([&] { return fileSize(path) >= sizeBefore + 64000; }, 5000)) << "still recording";
    EXPECT_EQ(ulfnRecordVoiceEnd(handle), 1);
    const WavInfo wav = readWav(path);
    ASSERT_TRUE(wav.ok) << wav.error;
    EXPECT_EQ(wav.channels, 2) << "in the first call's format";
    EXPECT_EQ(fileSize(path), 44 + wav.frames * 4);
}

// Handles that are not live, whatever they are: refused before anything is
// touched. Record says why (-1, a pending error); End answers 0.
enum class Handle { Null, MadeUp, Ended, RawRecorder, Superseded };
struct StaleCase {
    const char* name;
    Handle handle;
    int place; // of the pending error after Record
};
std::ostream& operator<<(std::ostream& os, const StaleCase& c) {
    return os << c.name;
}
const StaleCase kStaleCases[] = {
    {"Null", Handle::Null, 0},
    {"MadeUp", Handle::MadeUp, 0},
    {"Ended", Handle::Ended, 0},
    {"RawRecorder", Handle::RawRecorder, 0},
    {"Superseded", Handle::Superseded, 2},
};

class RecorderStaleHandle : public RecorderOwnership, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(RecorderStaleHandle, IsRefusedWithAReason) {
    const StaleCase& c = GetParam();
    const std::string path = fullPath(std::string("own_stale_") + c.name + ".wav");
    DeleteFileA(path.c_str());
    void* handle = nullptr;
    void* later = nullptr;
    CuMCIAudioRecorder* raw = nullptr;
    switch (c.handle) {
    case Handle::Null:
        break;
    case Handle::MadeUp:
        handle = reinterpret_cast<void*>(0x30011234);
        break;
    case Handle::Ended:
        handle = begin();
        ASSERT_EQ(ulfnRecordVoiceEnd(handle), 1);
        break;
    case Handle::RawRecorder:
        raw = ufnCreateMCIAudioRecorder();
        handle = raw;
        break;
    case Handle::Superseded:
        handle = begin();
        later = begin();
        break;
    }
    corResetDllErrInfo();
    DSRECORDVOICEDATA data = request(path);
    EXPECT_EQ(ulfnRecordVoice(handle, data, pcm(2, 44100, 16)), -1);
    expectPending(kNotValid, 11, c.place);
    EXPECT_FALSE(fileExists(path));
    EXPECT_EQ(ulfnRecordVoiceEnd(handle), 0);
    EXPECT_EQ(ufnDestroyMCIAudioRecorder(static_cast<CuMCIAudioRecorder*>(handle)), raw ? 1 : 0)
        << "only what ufnCreateMCIAudioRecorder made";
    if (later) {
        // The later Begin's recorder is the one that records.
        DSRECORDVOICEDATA ok = request(path);
        EXPECT_EQ(ulfnRecordVoice(later, ok, pcm(2, 44100, 16)), 1) << pendingError().szText;
        EXPECT_EQ(ulfnRecordVoiceEnd(later), 1);
    }
    EXPECT_EQ(crtStartedThreads(), threadsBefore) << "every recorder made is ended";
}

INSTANTIATE_TEST_SUITE_P(Cases, RecorderStaleHandle, ::testing::ValuesIn(kStaleCases),
                         [](const ::testing::TestParamInfo<StaleCase>& info) { return info.param.name; });

// End frees what Begin made, recording or not, superseded or not.
TEST_F(RecorderOwnership, EndFreesWhatBeginMade) {
    void* idle = begin();
    EXPECT_EQ(crtStartedThreads(), threadsBefore + 1);
    EXPECT_EQ(ulfnRecordVoiceEnd(idle), 1) << "a Begin without Record";
    EXPECT_EQ(crtStartedThreads(), threadsBefore);

    void* a = begin();
    void* b = begin();
    EXPECT_NE(a, b);
    EXPECT_EQ(crtStartedThreads(), threadsBefore + 2);
    EXPECT_EQ(ulfnRecordVoiceEnd(a), 1) << "the superseded one";
    EXPECT_EQ(ulfnRecordVoiceEnd(b), 1);
    EXPECT_EQ(crtStartedThreads(), threadsBefore);
    EXPECT_EQ(pendingError().nCode, 0) << pendingError().szText;
}

} // namespace

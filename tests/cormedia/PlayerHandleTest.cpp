// The player's exports with no player behind them, and files it cannot play.
#include "MediaFixtures.h"
#include "MediaRecord.h"
#include "PlayerSound.h"
#include <tlhelp32.h>
#include <memory>
#include <set>
#include <gtest/gtest.h>

using namespace mediatest;

namespace {

// These tests cover the player's exports at the edges of a player's life: no handle, a handle
// already ended, and files or arguments from which no player can begin. The longest one plays a
// tone in two rounds, ending the player once while it sounds and once while paused, and checks its
// thread, its handle and the recorded sound. It finds the thread by comparing the process's
// threads before and after the begin, so that order must hold. The recording is judged after both
// rounds, from the frame positions noted at each end.
struct NullCase {
    const char* name;
    int action;
    DWORD_PTR v2, v3;
};

class PlayerWithoutHandle : public ::testing::TestWithParam<NullCase> {};

TEST_P(PlayerWithoutHandle, IsHarmless) {
    const NullCase& c = GetParam();
    VIDDATA info{};
    info.dwSize = sizeof info;
    DWORD word = 1234;
    // The position action takes a pointer to its result here; the others get a plain number.
    const DWORD_PTR v1 = c.action == CORMEDIA_PLAY_POSITION ? DWORD_PTR(&word) : 1000;
    EXPECT_EQ(0, corMediaPlayAction(&info, c.action, v1, c.v2, c.v3, nullptr));
    // 1234 is a marker: asking for a position without a player must still write 0, while the other
    // actions must leave the word alone.
    EXPECT_EQ(c.action == CORMEDIA_PLAY_POSITION ? 0u : 1234u, word);
    EXPECT_EQ(0, corMediaPlayAction(nullptr, c.action, v1, c.v2, c.v3, nullptr));
}

INSTANTIATE_TEST_SUITE_P(, PlayerWithoutHandle,
                         ::testing::Values(NullCase{"Play", CORMEDIA_PLAY_RANGE, 44100, 0},
                                           NullCase{"Stop", CORMEDIA_PLAY_STOP, 0, 0},
                                           NullCase{"Pause", CORMEDIA_PLAY_PAUSE, 0, 0},
                                           NullCase{"Position", CORMEDIA_PLAY_POSITION, 0, 0},
                                           NullCase{"FadeOut", CORMEDIA_PLAY_FADEOUT, 44100, 0},
                                           NullCase{"FadeIn", CORMEDIA_PLAY_FADEIN, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerEnd, OfNoPlayerOrAnEndedOneIsHarmless) {
    VIDDATA info{};
    EXPECT_EQ(0, corMediaPlayEnd(&info, nullptr));
    EXPECT_EQ(0, corMediaPlayEnd(nullptr, nullptr));

    const std::string path = makeWav(tempPath("player_short.wav"), 1, 22050, 16, 22050, sine(440, 22050, 16));
    MediaRecord m(path);
    ASSERT_GT(m.result, 0);
    void* h = nullptr;
    ASSERT_NE(0, corMediaPlayBeginEx(&m.v, nullptr, nullptr, &h, 0x44));
    ASSERT_NE(nullptr, h);
    // `h` keeps its value after this call, so the calls below pass a handle that was once valid,
    // not a null one.
    EXPECT_NE(0, corMediaPlayEnd(&m.v, h));
    // The host's copy of the handle is stale now.
    DWORD t = 1234;
    EXPECT_EQ(0, corMediaPlayAction(&m.v, CORMEDIA_PLAY_POSITION, DWORD_PTR(&t), 0, 0, h));
    EXPECT_EQ(0u, t);
    EXPECT_EQ(0, corMediaPlayAction(&m.v, CORMEDIA_PLAY_RANGE, 0, 22050, 0, h));
    EXPECT_EQ(0, corMediaPlayEnd(&m.v, h));
}

std::set<DWORD> threadsOfThisProcess() {
    std::set<DWORD> ids;
    // A thread snapshot covers the whole system whatever process id is passed, hence the owner
    // check in the loop.
    const HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snap == INVALID_HANDLE_VALUE) return ids;
    THREADENTRY32 e{};
    // Thread32First fails unless the size is set beforehand.
    e.dwSize = sizeof e;
    for (BOOL ok = Thread32First(snap, &e); ok; ok = Thread32Next(snap, &e))
        if (e.th32OwnerProcessID == GetCurrentProcessId()) ids.insert(e.th32ThreadID);
    CloseHandle(snap);
    return ids;
}

// The module a thread's start routine lives in.
HMODULE startModule(HANDLE thread) {
    using Query = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    static const Query query =
        reinterpret_cast<Query>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationThread")));
    void* start = nullptr;
    const int kWin32StartAddress = 9;
    // A null result means the start address couldn't be had; callers must therefore not compare it
    // with a null module.
    if (!query || query(thread, kWin32StartAddress, &start, sizeof start, nullptr) != 0) return nullptr;
    HMODULE m = nullptr;
    // The flags make the call take an address instead of a name and leave the module's reference
    // count as it was, so there is nothing to release.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<LPCSTR>(start), &m);
    return m;
}

// Owns one thread handle. Copying is barred because two owners would close the same handle twice.
struct OpenThreadHandle {
    HANDLE h = nullptr;
    OpenThreadHandle() = default;
    OpenThreadHandle(const OpenThreadHandle&) = delete;
    OpenThreadHandle& operator=(const OpenThreadHandle&) = delete;
    ~OpenThreadHandle() {
        if (h) CloseHandle(h);
    }
};

// The threads begun since `before` that start in `runtime`: the player's
// refill thread, whatever threads Wine's audio adds meanwhile.
std::vector<std::unique_ptr<OpenThreadHandle>> runtimeThreadsSince(const std::set<DWORD>& before, HMODULE runtime) {
    std::vector<std::unique_ptr<OpenThreadHandle>> out;
    for (DWORD id : threadsOfThisProcess()) {
        if (before.count(id)) continue;
        auto t = std::make_unique<OpenThreadHandle>();
        // SYNCHRONIZE is for the caller's waits, the query right for startModule. The open handle
        // keeps the thread object waitable after the thread has ended.
        t->h = OpenThread(SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, id);
        if (t->h && startModule(t->h) == runtime) out.push_back(std::move(t));
    }
    return out;
}

// Builds text for a failure message only; a thread whose module can't be found shows as "?".
std::string newThreadModules(const std::set<DWORD>& before) {
    std::string out;
    for (DWORD id : threadsOfThisProcess()) {
        if (before.count(id)) continue;
        HANDLE h = OpenThread(THREAD_QUERY_INFORMATION, FALSE, id);
        char name[MAX_PATH] = "?";
        if (HMODULE m = h ? startModule(h) : nullptr) GetModuleFileNameA(m, name, MAX_PATH);
        if (h) CloseHandle(h);
        out += std::string(" ") + name;
    }
    return out;
}

// Ending a player that plays or is paused silences the sound card at once
// (a paused device still holds queued audio), ends the player's thread and
// leaves its handle stale.
TEST(PlayerEnd, WhilePlayingOrPausedStopsAndFrees) {
    // Five seconds outlast the stretch checked after each end, so the silence can't come from the
    // file simply running out.
    const std::string path =
        makeWav(tempPath("player_long.wav"), 2, 48000, 16, 48000 * 5, sine(440, 48000, 16));
    // The refill thread starts in the library itself (it holds the library
    // loaded while it runs); Wine's own threads start in its DLLs.
    HMODULE runtime = GetModuleHandleA("cormedia.dll");
    // A null module here would match threads whose start module is unknown.
    ASSERT_NE(nullptr, runtime);
    // One recording spans both rounds, so positions from rec.frames() can be compared across them.
    playertest::MonitorRecorder rec;
    ASSERT_TRUE(rec.waitUntilFlowing());
    constexpr size_t kWindow = playertest::kMonitorRate / 20;
    std::vector<size_t> endedAt;
    for (bool pause : {false, true}) {
        MediaRecord m(path);
        void* h = nullptr;
        // Taken after the record is opened, so threads begun by then are not counted as the
        // player's.
        const std::set<DWORD> before = threadsOfThisProcess();
        ASSERT_NE(0, corMediaPlayBeginEx(&m.v, nullptr, nullptr, &h, 0x44));
        // Wine records a thread's start routine once the thread runs.
        auto refill = runtimeThreadsSince(before, runtime);
        // Polls every 5 ms for up to 2 seconds; the unsigned subtraction stays right when the tick
        // count wraps.
        for (DWORD start = GetTickCount(); refill.empty() && GetTickCount() - start < 2000; Sleep(5))
            refill = runtimeThreadsSince(before, runtime);
        ASSERT_EQ(1u, refill.size()) << "the player's refill thread; new threads start in:" << newThreadModules(before);
        const size_t playFrom = rec.frames();
        ASSERT_NE(0, corMediaPlayAction(&m.v, CORMEDIA_PLAY_RANGE, 0, 48000 * 5, 0, h));
        ASSERT_TRUE(rec.waitHeard(playFrom)) << "the monitor never heard the tone";
        ASSERT_TRUE(rec.waitForFrames(rec.frames() + 4 * kWindow)) << "200 ms of the tone";
        if (pause) {
            EXPECT_NE(0, corMediaPlayAction(&m.v, CORMEDIA_PLAY_PAUSE, 0, 0, 0, h));
            EXPECT_TRUE(rec.waitQuiet(150, 1500)) << "the paused player went on sounding";
        }
        // A zero timeout only probes: WAIT_TIMEOUT means the thread still runs, which gives the
        // same probe after the end its meaning.
        EXPECT_EQ(DWORD(WAIT_TIMEOUT), WaitForSingleObject(refill[0]->h, 0)) << "it runs while the player lives";
        // Noted before the end call, so time spent inside that call counts towards the 0.3 s
        // allowance below.
        endedAt.push_back(rec.frames());
        EXPECT_NE(0, corMediaPlayEnd(&m.v, h));
        // No waiting is allowed here: the thread must be gone by the time corMediaPlayEnd returns.
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(refill[0]->h, 0)) << "the refill thread ended with the player";
        DWORD t = 1234;
        EXPECT_EQ(0, corMediaPlayAction(&m.v, CORMEDIA_PLAY_POSITION, DWORD_PTR(&t), 0, 0, h));
        EXPECT_EQ(0u, t);
        EXPECT_EQ(0, corMediaPlayAction(&m.v, CORMEDIA_PLAY_RANGE, 0, 48000 * 5, 0, h));
        // What the checks below read: 1.3 s of the monitor after the end.
        ASSERT_TRUE(rec.waitForFrames(endedAt.back() + 27 * kWindow));
    }
    const std::vector<playertest::Window> ws = playertest::windows(rec.stop(), {440});
    // Loud before each end (the paused one up to its pause), silent from
    // 0.3 s after it on (what the monitor still had in its buffers).
    for (size_t k = 0; k < endedAt.size(); ++k) {
        const size_t w = endedAt[k] / (playertest::kMonitorRate / 20);
        // The end falls in window w and the recording ran at least 27 windows further, so window w
        // + 26 should be complete.
        ASSERT_LT(w + 26, ws.size());
        size_t loud = 0;
        // Looks back up to 12 windows, or 600 ms, stopping at 0 because w is unsigned. One loud
        // window is enough, as the paused round is already quiet just before its end.
        for (size_t i = w >= 12 ? w - 12 : 0; i < w; ++i)
            loud += ws[i].rms >= playertest::kQuietRms;
        EXPECT_GT(loud, 0u) << "it played before end " << k;
        // Twenty windows of 50 ms: from 300 ms up to 1300 ms after the end.
        for (size_t i = w + 6; i < w + 26; ++i)
            EXPECT_LT(ws[i].rms, playertest::kQuietRms) << "sound " << (i - w) * 50 << " ms after end " << k;
    }
}

struct BadFile {
    const char* name;
    std::vector<uint8_t> bytes; // empty: no file at all
};

class PlayerBeginFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(PlayerBeginFile, FailsForAFileItCannotDecode) {
    const BadFile& c = GetParam();
    const std::string path = tempPath(std::string("player_bad_") + c.name + ".wav");
    // A file left by an earlier run would spoil the case that needs none.
    DeleteFileA(path.c_str());
    if (!c.bytes.empty()) {
        ASSERT_TRUE(writeFile(path, c.bytes));
    }
    VIDDATA info{};
    info.dwSize = sizeof info;
    lstrcpynA(info.szPath, path.c_str(), sizeof info.szPath);
    corMediaGetFileInfo(&info); // the host may or may not have learnt anything
    // A non-null start value shows that the failing call itself clears the handle.
    void* h = reinterpret_cast<void*>(1);
    EXPECT_EQ(0, corMediaPlayBeginEx(&info, nullptr, nullptr, &h, 0x44));
    EXPECT_EQ(nullptr, h);
    corMediaFreeFileInfo(&info);
}

std::vector<uint8_t> textBytes() {
    const char* s = "this is not a sound file at all, only some words";
    return std::vector<uint8_t>(s, s + strlen(s));
}

// The tag 0x1234 sits in an otherwise ordinary WAV with data, so the codec is what has to be
// refused.
std::vector<uint8_t> unknownCodec() {
    WavBytes w;
    w.fmt = fmtChunk(0x1234, 2, 44100, 16, 4, 0);
    w.data.assign(44100, 0);
    return w.build();
}

INSTANTIATE_TEST_SUITE_P(, PlayerBeginFile,
                         ::testing::Values(BadFile{"Missing", {}}, BadFile{"Text", textBytes()},
                                           BadFile{"UnknownCodec", unknownCodec()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerBegin, RefusesMissingArguments) {
    const std::string path = makeWav(tempPath("player_args.wav"), 1, 22050, 16, 2205, sine(440, 22050, 16));
    MediaRecord m(path);
    EXPECT_EQ(0, corMediaPlayBeginEx(&m.v, nullptr, nullptr, nullptr, 0x44));
    void* h = reinterpret_cast<void*>(1);
    EXPECT_EQ(0, corMediaPlayBeginEx(nullptr, nullptr, nullptr, &h, 0x44));
    EXPECT_EQ(nullptr, h);
    // A path that fills its 260 bytes without an end is no path.
    VIDDATA full = m.v;
    // Only the path of this copy is spoilt, leaving no terminating zero; the other fields stay as
    // the opened record has them.
    memset(full.szPath, 'a', sizeof full.szPath);
    EXPECT_EQ(0, corMediaPlayBeginEx(&full, nullptr, nullptr, &h, 0x44));
}

} // namespace

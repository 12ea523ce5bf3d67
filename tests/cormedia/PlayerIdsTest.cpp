// A player handle is an id: once ended it names nothing, even when the next
// player takes the old one's memory; ten thousand players come and go with
// nothing left behind. A live player keeps the library loaded under a host
// that frees it.
#include "MediaFixtures.h"
#include "MediaRecord.h"
#include "ProcessCounts.h"
#include <UnixCommand.h>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

using namespace mediatest;

namespace {

int position(VIDDATA* v, void* h, DWORD* tick) {
    return corMediaPlayAction(v, CORMEDIA_PLAY_POSITION, DWORD_PTR(tick), 0, 0, h);
}

TEST(PlayerIds, AnEndedHandleNeverReachesTheNextPlayer) {
    const std::string path = makeWav(tempPath("ids_player.wav"), 1, 22050, 16, 22050 * 4, sine(440, 22050, 16));
    MediaRecord m(path);
    ASSERT_GT(m.result, 0);
    for (int round = 0; round < 20; ++round) {
        void* old = nullptr;
        ASSERT_NE(0, corMediaPlayBeginEx(&m.v, nullptr, nullptr, &old, 0x44));
        ASSERT_NE(0, corMediaPlayEnd(&m.v, old));
        void* now = nullptr;
        ASSERT_NE(0, corMediaPlayBeginEx(&m.v, nullptr, nullptr, &now, 0x44));
        ASSERT_NE(0, corMediaPlayAction(&m.v, CORMEDIA_PLAY_RANGE, 0, 22050 * 4, 0, now));
        // The stale handle plays, pauses, stops and ends nothing.
        DWORD tick = 1234;
        EXPECT_EQ(0, position(&m.v, old, &tick)) << "round " << round;
        EXPECT_EQ(0u, tick);
        EXPECT_EQ(0, corMediaPlayAction(&m.v, CORMEDIA_PLAY_PAUSE, 0, 0, 0, old));
        EXPECT_EQ(0, corMediaPlayAction(&m.v, CORMEDIA_PLAY_STOP, 0, 0, 0, old));
        EXPECT_EQ(0, corMediaPlayEnd(&m.v, old));
        EXPECT_EQ(1, position(&m.v, now, &tick)) << "the live player still plays, round " << round;
        EXPECT_NE(0, corMediaPlayEnd(&m.v, now));
    }
}

// Each cycle opens the sound card and starts a thread; the last few dozen
// ended handles are probed after each. Four hosts' threads at once, which
// the table must take too, and which keeps the run short.
TEST(PlayerIds, TenThousandPlayersLeaveNothingBehind) {
    const std::string path = makeWav(tempPath("ids_cycles.wav"), 1, 8000, 16, 800, sine(440, 8000, 16));
    MediaRecord m(path);
    ASSERT_GT(m.result, 0);
    const HMODULE library = GetModuleHandleA("cormedia.dll");
    std::atomic<int> failures{0};
    auto cycles = [&](int n) {
        std::vector<void*> stale;
        for (int i = 0; i < n && failures == 0; ++i) {
            void* h = nullptr;
            if (!corMediaPlayBeginEx(&m.v, nullptr, nullptr, &h, 0x44)) ++failures;
            for (void* s : stale) {
                DWORD tick = 0;
                if (position(&m.v, s, &tick) != 0 || corMediaPlayEnd(&m.v, s) != 0) ++failures;
            }
            if (!corMediaPlayEnd(&m.v, h)) ++failures;
            stale.push_back(h);
            if (stale.size() > 32) stale.erase(stale.begin());
        }
    };
    auto onFourThreads = [&](int each) {
        std::vector<std::thread> hosts;
        for (int t = 0; t < 4; ++t)
            hosts.emplace_back(cycles, each);
        for (std::thread& t : hosts)
            t.join();
    };
    onFourThreads(300); // the table's slots, the sound system's first opens
    const testsupport::ProcessCounts before = testsupport::countProcess(library);
    onFourThreads(2500);
    const testsupport::ProcessCounts after = testsupport::countProcess(library);
    EXPECT_EQ(0, failures.load()) << "a begin or end failed, or a stale handle acted";
    EXPECT_GT(before.handles, 0) << "the handle count works";
    // The sound system opens the odd handle of its own on the way; one of
    // ours (an event, a thread) would leak once a cycle.
    EXPECT_LE(after.handles, before.handles + 4) << before.handles << " -> " << after.handles;
    EXPECT_EQ(0, before.threadsInModule);
    EXPECT_EQ(0, after.threadsInModule);
    // One player holds more than 5 KB of buffers alone: a leaked one would
    // show as 50 MB. What remains is the sound system's own bookkeeping.
    EXPECT_LT(after.heapBytes, before.heapBytes + 65536) << before.heapBytes << " -> " << after.heapBytes;
}

TEST(PlayerIds, TheRefillThreadIsCountedAsTheLibrarys) {
    const std::string path = makeWav(tempPath("ids_thread.wav"), 1, 8000, 16, 800, sine(440, 8000, 16));
    MediaRecord m(path);
    const HMODULE library = GetModuleHandleA("cormedia.dll");
    void* h = nullptr;
    ASSERT_NE(0, corMediaPlayBeginEx(&m.v, nullptr, nullptr, &h, 0x44));
    EXPECT_EQ(1, testsupport::countThreadsStartedIn(library));
    ASSERT_NE(0, corMediaPlayEnd(&m.v, h));
    EXPECT_EQ(0, testsupport::countThreadsStartedIn(library));
}

std::string programFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of("\\/"));
}

struct UnloadCase {
    const char* mode;
    const char* mapped; // what the child finds after its FreeLibrary
};

class PlayerUnload : public ::testing::TestWithParam<UnloadCase> {};

// The host frees the library; a player still playing keeps it mapped, so
// its refill thread goes on running in code that is still there. An ended
// player lets it go.
TEST_P(PlayerUnload, ALivePlayerKeepsTheLibraryLoaded) {
    const UnloadCase& c = GetParam();
    const std::string path = makeWav(tempPath("ids_unload.wav"), 2, 44100, 16, 44100 * 5, sine(440, 44100, 16));
    const testsupport::UnixResult r =
        testsupport::runUnix("cd " + testsupport::shellQuote(testsupport::unixPath(programFolder())) +
                             " && wine PlayerUnloadChild.exe " + c.mode + " " + testsupport::shellQuote(path));
    ASSERT_TRUE(r.ran) << r.output;
    EXPECT_EQ(0, r.exitCode) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("alive")) << r.output;
    EXPECT_NE(std::string::npos, r.output.find(std::string("mapped after free: ") + c.mapped)) << r.output;
}

INSTANTIATE_TEST_SUITE_P(, PlayerUnload,
                         ::testing::Values(UnloadCase{"live", "1"}, UnloadCase{"ended", "0"}),
                         [](const auto& info) { return std::string(info.param.mode); });

} // namespace

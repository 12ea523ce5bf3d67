// Without any output device the player cannot begin. The sound server is
// taken away from a child run of this test program only: its environment
// points the audio driver at a server that does not exist.
#include "MediaFixtures.h"
#include "MediaRecord.h"
#include "UnixCommand.h"
#include <mmsystem.h>
#include <gtest/gtest.h>
#include <string>

using namespace mediatest;
using namespace testsupport;

namespace {

// Run only as the child below.
TEST(PlayerNoDevice, DISABLED_BeginFailsInThisProcess) {
    ASSERT_EQ(0u, waveOutGetNumDevs()) << "the child still has a sound server";
    const std::string path =
        makeWav(tempPath("player_nodevice.wav"), 1, 22050, 16, 22050, sine(440, 22050, 16));
    MediaRecord m(path);
    ASSERT_GT(m.result, 0) << "the file itself is fine";
    void* h = reinterpret_cast<void*>(1);
    EXPECT_EQ(0, corMediaPlayBeginEx(&m.v, nullptr, nullptr, &h, 0x44));
    EXPECT_EQ(nullptr, h);
}

// Wine gives a child the Unix environment of its parent whatever its
// Windows environment says, so the child starts from a Unix shell.
UnixResult runChild(const std::string& filter) {
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    return runUnix("PULSE_SERVER=unix:/nonexistent/pulse wine " + shellQuote(unixPath(exe)) +
                   " --gtest_also_run_disabled_tests --gtest_filter=" + filter);
}

// The child is judged by its own summary: a filter that matched nothing
// would end with code 0 too.
TEST(PlayerNoDevice, BeginFailsWithoutAnOutputDevice) {
    const UnixResult r = runChild("PlayerNoDevice.DISABLED_BeginFailsInThisProcess");
    EXPECT_EQ(0, r.exitCode) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("[       OK ] PlayerNoDevice.DISABLED_BeginFailsInThisProcess"))
        << r.output;
    EXPECT_NE(std::string::npos, r.output.find("[  PASSED  ] 1 test.")) << r.output;
}

} // namespace

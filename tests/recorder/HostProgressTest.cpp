// MelvoxHost record's progress as a log or a terminal gets it: written to a
// file, one line a second (and on each change of state), no carriage
// returns; on a terminal, the one live line rewritten in place.
#include <gtest/gtest.h>
#include "RecorderFixtures.h"
#include "UnixCommand.h"
#include <sstream>
#include <string>
#include <vector>

using namespace rectest;
using testsupport::runUnix;
using testsupport::shellQuote;
using testsupport::unixPath;

namespace {

// Carriage returns that do not end a line (a Windows program's text output
// ends its lines with CR LF).
size_t bareReturns(const std::string& text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++i)
        n += text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n') ? 1 : 0;
    return n;
}

std::string hostExe() {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path = self;
    return path.substr(0, path.find_last_of('\\') + 1) + "MelvoxHost.exe";
}

std::string record(const std::string& wav) {
    return "wine " + shellQuote(unixPath(hostExe())) + " record " + shellQuote(wav) + " --seconds 3";
}

TEST(HostProgress, ALogGetsALineASecond) {
    const std::string wav = fullPath("host_progress_log.wav");
    const DWORD start = GetTickCount();
    const testsupport::UnixResult run = runUnix(record(wav) + " </dev/null 2>/dev/null", 40000);
    const double seconds = (GetTickCount() - start) / 1000.0;
    ASSERT_TRUE(run.ran) << run.output;
    ASSERT_EQ(0, run.exitCode) << run.output;
    EXPECT_EQ(0u, bareReturns(run.output)) << "no line rewritten in a log:\n" << run.output;
    std::istringstream lines(run.output);
    std::string line;
    std::vector<std::string> progress;
    while (std::getline(lines, line))
        if (line.find("dBFS  buffers lost") != std::string::npos) progress.push_back(line);
    ASSERT_GE(progress.size(), 2u) << run.output;
    // One a second of the run, a first and a last, and no state changed.
    EXPECT_LE(static_cast<double>(progress.size()), seconds + 2) << run.output;
    EXPECT_NE(progress.back().find("00:03"), std::string::npos) << "the last line says where it ended";
    DeleteFileA(wav.c_str());
}

// Run on a terminal (script gives it one), the host keeps its live line.
TEST(HostProgress, ATerminalGetsTheLiveLine) {
    if (runUnix("command -v script").exitCode != 0) GTEST_FAIL() << "script (util-linux) is not installed";
    const std::string wav = fullPath("host_progress_tty.wav");
    const testsupport::UnixResult run =
        runUnix("script -qec " + shellQuote(record(wav) + " </dev/null 2>/dev/null") + " /dev/null", 40000);
    ASSERT_TRUE(run.ran) << run.output;
    ASSERT_EQ(0, run.exitCode) << run.output;
    EXPECT_GE(bareReturns(run.output), 5u) << "the progress is rewritten in place on a terminal:\n" << run.output;
    DeleteFileA(wav.c_str());
}

} // namespace

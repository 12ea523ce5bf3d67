// A host that frees Melvox while a recorder's thread runs: the module stays
// loaded for the thread (no code runs unmapped) and goes with it.
#include <windows.h>
#include <gtest/gtest.h>
#include <UnixCommand.h>
#include <string>

namespace {

using testsupport::runUnix;
using testsupport::shellQuote;
using testsupport::unixPath;

std::string programFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of("\\/"));
}

TEST(RecorderUnload, MelvoxStaysLoadedWhileARecorderThreadRuns) {
    const testsupport::UnixResult child = runUnix("cd " + shellQuote(unixPath(programFolder())) +
                                                  " && WINEDEBUG=+seh wine RecorderUnloadChild.exe 2>&1");
    ASSERT_TRUE(child.ran) << child.output;
    EXPECT_EQ(0, child.exitCode) << child.output;
    EXPECT_EQ(std::string::npos, child.output.find(":seh:dispatch_exception code=")) << child.output;
    EXPECT_NE(std::string::npos, child.output.find("resource module: the imported one")) << child.output;
    EXPECT_NE(std::string::npos, child.output.find("after FreeLibrary: Melvox loaded")) << child.output;
    EXPECT_NE(std::string::npos, child.output.find("thread ended: yes")) << child.output;
    EXPECT_NE(std::string::npos, child.output.find("after the thread: Melvox unloaded")) << child.output;
}

} // namespace

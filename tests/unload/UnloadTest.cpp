// Every DLL of ours loads and frees in a fresh process without raising a
// single exception. Wine's loader swallows a fault in detach code or in a
// static destructor (FreeLibrary still succeeds), so the child runs with
// Wine's exception log on, and the log is what is checked.
#include <windows.h>
#include <gtest/gtest.h>
#include <UnixCommand.h>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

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

// The compiler's runtime ships beside our DLLs but is not ours.
bool isRuntime(const std::string& name) {
    static const char* const runtime[] = {"libstdc++-6.dll", "libgcc_s_dw2-1.dll", "libwinpthread-1.dll",
                                          "libssp-0.dll"};
    return std::any_of(std::begin(runtime), std::end(runtime),
                       [&](const char* r) { return lstrcmpiA(r, name.c_str()) == 0; });
}

std::vector<std::string> ourDlls() {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((programFolder() + "\\*.dll").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!isRuntime(found.cFileName)) names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

struct Unload {
    testsupport::UnixResult child;
    std::vector<std::string> exceptions; // Wine's log line of each exception raised
};

Unload loadAndFree(const std::string& dll) {
    Unload u;
    u.child = runUnix("cd " + shellQuote(unixPath(programFolder())) +
                      " && WINEDEBUG=+seh wine LoadFree.exe " + shellQuote(dll));
    std::istringstream lines(u.child.output);
    for (std::string line; std::getline(lines, line);)
        if (line.find(":seh:dispatch_exception code=") != std::string::npos) u.exceptions.push_back(line);
    return u;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines)
        text += l + "\n";
    return text;
}

TEST(Unload, EveryDllOfOursLoadsAndFreesWithoutAnException) {
    const std::vector<std::string> dlls = ourDlls();
    for (const char* core : {"classlib.dll", "corcomm.dll", "cormedia.dll", "MelvoxRC.dll", "Melvox.dll"})
        EXPECT_NE(dlls.end(), std::find(dlls.begin(), dlls.end(), core))
            << core << " is not beside the tests";
    for (const std::string& dll : dlls) {
        SCOPED_TRACE(dll);
        const Unload u = loadAndFree(dll);
        ASSERT_TRUE(u.child.ran) << u.child.output;
        EXPECT_EQ(0, u.child.exitCode) << u.child.output;
        EXPECT_NE(std::string::npos, u.child.output.find("freed " + dll)) << u.child.output;
        EXPECT_TRUE(u.exceptions.empty()) << "raised while loading or freeing:\n" << joined(u.exceptions);
    }
}

// The check sees what the loader hides: a DLL whose detach code faults.
TEST(Unload, AFaultInDetachCodeIsSeenThoughFreeLibrarySucceeds) {
    const Unload u = loadAndFree(std::string("Z:") + DETACH_FAULT_PROBE);
    ASSERT_TRUE(u.child.ran) << u.child.output;
    EXPECT_NE(std::string::npos, u.child.output.find("freed ")) << u.child.output;
    ASSERT_FALSE(u.exceptions.empty()) << u.child.output;
    EXPECT_NE(std::string::npos, u.exceptions[0].find("code=c0000005")) << u.exceptions[0];
}

// A host that frees Melvox while a recorder's thread runs: the module stays
// loaded for the thread (no code runs unmapped) and goes with it.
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

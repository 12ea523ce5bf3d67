// A DLL of ours with a delayed import (delay_fixture.dll, winmm) in a child
// process: the import loads only at the first call and from the system
// folder even with a namesake beside the program; a system DLL that cannot
// load ends the process with a message that names it and the function, not
// with an unhandled exception.
#include <gtest/gtest.h>
#include <UnixCommand.h>
#include <windows.h>
#include <string>

namespace {
using testsupport::runUnix;
using testsupport::shellQuote;

std::string fnFolderOf(const std::string& path) {
    return path.substr(0, path.rfind('/') + 1);
}

std::string fnProgramFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder = path;
    return folder.substr(0, folder.rfind('\\'));
}

struct Case {
    const char* name;
    const char* environment; // before `wine`
    bool plantBeside;        // a winmm.dll beside the probe
    int exitCode;
    const char* expected[3]; // lines the output holds
};

TEST(DelayLoad, LoadsAtFirstCallFromTheSystemFolderOrFailsClearly) {
    const std::string probe = DELAY_PROBE;
    const std::string planted = fnFolderOf(probe) + "winmm.dll";
    std::string system(MAX_PATH, '\0');
    system.resize(GetSystemDirectoryA(&system[0], MAX_PATH));
    const std::string fromSystem = system + "\\winmm.dll";
    const std::string notLoaded =
        "the system library winmm.dll could not be loaded (error 126), so timeGetTime is not available.";
    const Case cases[] = {
        {"as installed", "", false, 0, {"before=0", "after=1 ", "called=1"}},
        {"a winmm.dll beside the program", "", true, 0, {"before=0", "called=1", "after=1 "}},
        {"winmm.dll cannot load", "WINEDLLOVERRIDES=winmm= ", false, ERROR_MOD_NOT_FOUND,
         {"before=0", notLoaded.c_str(), "delay_fixture.dll cannot run"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.plantBeside) {
            ASSERT_EQ(0, runUnix("cp " + shellQuote(PLANTED_MODULE) + " " + shellQuote(planted)).exitCode);
        }
        // The compiler's runtime from the tests' folder, through the search path.
        const auto r = runUnix("WINEPATH=" + shellQuote(fnProgramFolder()) + " " + c.environment + "wine " +
                               shellQuote(probe) + " 2>&1");
        if (c.plantBeside) {
            EXPECT_NE(0, runUnix("test -e " + shellQuote(planted + ".loaded")).exitCode) << "the namesake loaded";
            runUnix("rm -f " + shellQuote(planted) + " " + shellQuote(planted + ".loaded"));
        }
        ASSERT_TRUE(r.ran) << r.output;
        EXPECT_EQ(c.exitCode, r.exitCode) << r.output;
        for (const char* line : c.expected)
            EXPECT_NE(std::string::npos, r.output.find(line)) << "missing: " << line << "\n" << r.output;
        if (c.exitCode == 0) {
            const size_t at = r.output.find("after=1 ");
            ASSERT_NE(std::string::npos, at) << r.output;
            const std::string from = r.output.substr(at + 8, r.output.find_first_of("\r\n", at) - at - 8);
            EXPECT_EQ(0, lstrcmpiA(from.c_str(), fromSystem.c_str())) << from;
        }
        EXPECT_EQ(std::string::npos, r.output.find("nhandled")) << r.output;
    }
}
} // namespace

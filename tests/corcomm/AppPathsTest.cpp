/*
 * Checks the two library calls that tell a program where its settings live: one settles on a bare
 * ini file name, the other builds the per-user or all-users data folder and can create it.
 * Expected values come from the running exe's name and the shell's own folder paths, so they fit
 * whichever machine runs the tests. Buffers filled with a known byte show whether a refused call
 * wrote past the size it was given.
 */
#include <gtest/gtest.h>
#include "corcomm.h"
#include <shlobj.h>
#include <cstring>
#include <string>

namespace {

bool isFolder(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// The create flag has the shell make a missing base folder, which leaves only the suite's folder
// below it to the library.
std::string systemFolder(int csidl) {
    char path[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

// The range is half open: with 8 and 300, bytes 8 to 299 must still be '#', while the first 8
// belong to the call under test.
bool guardIntact(const char* bytes, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
        if (bytes[i] != '#') return false;
    return true;
}

TEST(AppIni, IsABareNameForTheAppDataFolder) {
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string host(exe);
    // Without a backslash the search gives npos, and npos + 1 wraps to 0, so the whole name is
    // kept.
    host = host.substr(host.find_last_of('\\') + 1);
    ASSERT_EQ(".exe", host.substr(host.size() - 4));
    host.replace(host.size() - 4, 4, ".ini");
    // A plain name is kept; an empty one, or one with a folder, a drive or dots, gives way to the
    // exe's name with .ini.
    const struct {
        const char* proposed;
        std::string expected;
    } cases[] = {
        {"DSKAUTH.ini", "DSKAUTH.ini"}, {"", host},        {"..\\..\\evil.ini", host},
        {"C:\\Windows\\win.ini", host}, {"D:x.ini", host}, {"..", host},
    };
    for (const auto& c : cases) {
        char ini[260] = {};
        // The buffer carries the proposal in and the answer out, so each case starts with a fresh
        // one.
        lstrcpynA(ini, c.proposed, sizeof ini);
        EXPECT_NE(0, corGetAppIni(ini, sizeof ini)) << c.proposed;
        EXPECT_EQ(c.expected, ini) << c.proposed;
    }
}

TEST(AppIni, TooSmallBufferIsRefusedNotOverrun) {
    char ini[300];
    memset(ini, '#', sizeof ini);
    EXPECT_EQ(0, corGetAppIni(ini, 8));
    EXPECT_STREQ("", ini);
    EXPECT_TRUE(guardIntact(ini, 8, sizeof ini));
    EXPECT_EQ(0, corGetAppIni(nullptr, 260));
    EXPECT_EQ(0, corGetAppIni(ini, 0));
}

std::string suiteFolder(int csidl) {
    return systemFolder(csidl) + "\\Korvane Systems\\";
}

TEST(AppDataFolder, PerUserIsTheSuitesFolderBelowTheUsersAppData) {
    // Other tests keep their settings here: this one never removes it.
    char folder[260];
    EXPECT_NE(0, corGetAppDataFolder(folder, sizeof folder, 1, 1));
    EXPECT_EQ(suiteFolder(CSIDL_APPDATA), folder);
    EXPECT_TRUE(isFolder(folder));
    EXPECT_NE(0, corGetAppDataFolder(folder, sizeof folder, 0, 1));
    EXPECT_EQ(suiteFolder(CSIDL_APPDATA), folder);
    // A settings file is joined to it.
    std::string ini = std::string(folder) + "corcomm_tests.ini";
    ASSERT_TRUE(WritePrivateProfileStringA("BGM_INFO", "FadeInTime", "1500", ini.c_str()));
    EXPECT_EQ(1500u, GetPrivateProfileIntA("BGM_INFO", "FadeInTime", 1000, ini.c_str()));
    DeleteFileA(ini.c_str());
}

// The all-users folder is this test's alone, so it may take it away.
TEST(AppDataFolder, AllUsersIsCreatedOnlyWhenAskedAndFailsWhenBlocked) {
    const std::string expected = suiteFolder(CSIDL_COMMON_APPDATA);
    // This removes an empty folder only; if files are in it, the assertion below ends the test
    // before anything else is touched.
    RemoveDirectoryA(expected.c_str());
    ASSERT_FALSE(isFolder(expected));
    char folder[260];
    EXPECT_NE(0, corGetAppDataFolder(folder, sizeof folder, 0, 0));
    EXPECT_EQ(expected, folder);
    EXPECT_FALSE(isFolder(expected));

    EXPECT_NE(0, corGetAppDataFolder(folder, sizeof folder, 1, 0));
    EXPECT_EQ(expected, folder);
    EXPECT_TRUE(isFolder(expected));
    EXPECT_NE(0, corGetAppDataFolder(folder, sizeof folder, 1, 0)) << "already there";

    // A file where the folder should be: it cannot be made.
    ASSERT_TRUE(RemoveDirectoryA(expected.c_str()));
    // The trailing backslash has to go, since the blocker is a file of the folder's own name.
    std::string blocker = expected.substr(0, expected.size() - 1);
    HANDLE file = CreateFileA(blocker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
    memset(folder, 'x', sizeof folder);
    EXPECT_EQ(0, corGetAppDataFolder(folder, sizeof folder, 1, 0));
    EXPECT_STREQ("", folder);
    DeleteFileA(blocker.c_str());
}

TEST(AppDataFolderLimits, TooSmallBufferIsRefusedNotOverrun) {
    char folder[300];
    memset(folder, '#', sizeof folder);
    // The suite's part alone takes 17 characters with its backslashes, so 12 bytes are too few for
    // any user's path.
    EXPECT_EQ(0, corGetAppDataFolder(folder, 12, 1, 1));
    EXPECT_STREQ("", folder);
    EXPECT_TRUE(guardIntact(folder, 12, sizeof folder));
    EXPECT_EQ(0, corGetAppDataFolder(nullptr, 260, 1, 1));
}

} // namespace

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

std::string systemFolder(int csidl) {
    char path[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

bool guardIntact(const char* bytes, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
        if (bytes[i] != '#') return false;
    return true;
}

TEST(AppIni, IsTheHostsPathWithIni) {
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string expected(exe);
    ASSERT_EQ(".exe", expected.substr(expected.size() - 4));
    expected.replace(expected.size() - 4, 4, ".ini");
    char ini[260];
    EXPECT_NE(0, corGetAppIni(ini, sizeof ini));
    EXPECT_EQ(expected, ini);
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

struct FolderCase {
    int perUser;
    int csidl;
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << (c.perUser ? "per user" : "all users");
}

class AppDataFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(AppDataFolder, IsTheSuitesFolderBelowAppData) {
    std::string expected = systemFolder(GetParam().csidl);
    ASSERT_FALSE(expected.empty());
    expected += "\\Korvane Systems\\";
    // Asking without create does not make it (other tests may keep files in
    // it, then it stays).
    bool removed = RemoveDirectoryA(expected.c_str()) != 0;
    char folder[260];
    EXPECT_NE(0, corGetAppDataFolder(folder, sizeof folder, 0, GetParam().perUser));
    EXPECT_EQ(expected, folder);
    if (removed) {
        EXPECT_FALSE(isFolder(folder));
    }

    EXPECT_NE(0, corGetAppDataFolder(folder, sizeof folder, 1, GetParam().perUser));
    EXPECT_EQ(expected, folder);
    EXPECT_TRUE(isFolder(folder));
    // Already there is fine too.
    EXPECT_NE(0, corGetAppDataFolder(folder, sizeof folder, 1, GetParam().perUser));
    // A settings file can be joined to it.
    std::string ini = std::string(folder) + "corcomm_tests.ini";
    ASSERT_TRUE(WritePrivateProfileStringA("BGM_INFO", "FadeInTime", "1500", ini.c_str()));
    EXPECT_EQ(1500u, GetPrivateProfileIntA("BGM_INFO", "FadeInTime", 1000, ini.c_str()));
    DeleteFileA(ini.c_str());
}

INSTANTIATE_TEST_SUITE_P(Scopes, AppDataFolder,
                         ::testing::Values(FolderCase{1, CSIDL_APPDATA},
                                           FolderCase{0, CSIDL_COMMON_APPDATA}));

TEST(AppDataFolderLimits, TooSmallBufferIsRefusedNotOverrun) {
    char folder[300];
    memset(folder, '#', sizeof folder);
    EXPECT_EQ(0, corGetAppDataFolder(folder, 12, 1, 1));
    EXPECT_STREQ("", folder);
    EXPECT_TRUE(guardIntact(folder, 12, sizeof folder));
    EXPECT_EQ(0, corGetAppDataFolder(nullptr, 260, 1, 1));
}

} // namespace

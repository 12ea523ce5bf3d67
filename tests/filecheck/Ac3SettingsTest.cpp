// The AC3 switches land in the application's ini file in the suite's
// application-data folder, never in a relative file of the Windows folder.
#include "FileCheckFixtures.h"
#include "FileChecks.h"
#include "corcomm.h"
#include <gtest/gtest.h>

namespace {

using namespace filecheck;

// The file the clip dialog reads BGM_INFO from, composed as it composes it.
std::string applicationIni() {
    char folder[MAX_PATH] = {}, name[MAX_PATH] = "DSKAUTH.ini";
    EXPECT_NE(0, corGetAppDataFolder(folder, MAX_PATH, 1, 1));
    EXPECT_NE(0, corGetAppIni(name, MAX_PATH));
    return std::string(folder) + name;
}

int switchOf(const std::string& ini, const char* key) {
    return static_cast<int>(GetPrivateProfileIntA("VIODRIVER", key, -1, ini.c_str()));
}

TEST(Ac3Settings, GoToTheApplicationIni) {
    const std::string ini = applicationIni();
    char appData[MAX_PATH] = {};
    ASSERT_NE(0u, GetEnvironmentVariableA("APPDATA", appData, MAX_PATH));
    EXPECT_EQ(std::string(appData) + "\\Korvane Systems\\DSKAUTH.ini", ini);
    DeleteFileA(ini.c_str());
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    const std::string stray = std::string(windows) + "\\DSKAUTH.ini";
    DeleteFileA(stray.c_str());

    ufnWriteAC3Settings(7);
    for (const char* key : {"KorvaneAC3Encode", "DecodeAC3", "PlayAC3"}) EXPECT_EQ(7, switchOf(ini, key)) << key;

    // The audio check writes its value before it looks at the file.
    const std::string wav = make("ac3.wav", "/usr/bin/sox -n -r 22050 -c 1 -b 16 {out} synth 0.2 sine 440");
    ASSERT_FALSE(wav.empty());
    EXPECT_TRUE(ufnCheckAudioFile(nullptr, wav.c_str(), 1, FALSE));
    EXPECT_EQ(1, switchOf(ini, "DecodeAC3"));
    EXPECT_FALSE(ufnCheckAudioFile(nullptr, pathOf("none.wav").c_str(), 0, FALSE));
    for (const char* key : {"KorvaneAC3Encode", "DecodeAC3", "PlayAC3"}) EXPECT_EQ(0, switchOf(ini, key)) << key;

    // Nothing reached the Windows folder: neither a file of that name nor win.ini.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(stray.c_str()));
    char text[16] = "unset";
    GetProfileStringA("VIODRIVER", "DecodeAC3", "", text, sizeof text);
    EXPECT_STREQ("", text);
}

} // namespace

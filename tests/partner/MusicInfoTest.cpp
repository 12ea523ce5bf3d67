// Music-info files (".CYM", that exact case) resolved to the audio file they
// name; what cannot be read is shown as shared message 4027.
#include <gtest/gtest.h>
#include "CuLibrarySelectDlg.h"
#include "PartnerFixture.h"
#include "corcomm.h"

using namespace partnertest;

namespace {
// Builds the expected text from the same shared string the message uses, so the test does not
// depend on its wording. The 2048-byte buffer keeps long texts whole, and the comparison below
// does the cutting.
std::string fnMessage4027(const std::string& path) {
    char format[520] = {};
    corGetString(CORSTR_FILE_READ, format, sizeof format);
    char text[2048] = {};
    snprintf(text, sizeof text, format, path.c_str());
    return text;
}

TEST(MusicInfo, ResolvesToTheAudioFileItNames) {
    TempFolder folder("cym");
    const std::string song = folder.writeWav("song.wav");
    folder.makeFolder("info");
    // 3 + 300 + 4 gives 307 characters, well over MAX_PATH (260). The last case expects the
    // message to show only the first 261 of them.
    const std::string longPath = "C:\\" + std::string(300, 'm') + ".wav";
    struct Case {
        const char* name;
        std::string in;
        BOOL result;
        std::string out;     // when resolved
        std::string message; // empty: none
    };
    // The files are written while the table is built, so they all exist before the first case
    // runs. A relative path counts from the info file's own folder: info\b.CYM with ..\song.wav
    // must give the plain path of song.wav, without the dots. Lower-case .cym is passed through as
    // if it were audio.
    const Case cases[] = {
        {"an audio file is itself", song, TRUE, song, ""},
        {"a music-info file",
         folder.write("a.CYM", "[MusicInfo]\r\nTitle=A\r\nMusicFilePath=" + song + "\r\n"), TRUE, song, ""},
        {"its path relative to the info file",
         folder.write("info\\b.CYM", "[MusicInfo]\r\nMusicFilePath=..\\song.wav\r\n"), TRUE, song, ""},
        {"lower-case .cym is not one", folder.write("c.cym", "[MusicInfo]\r\nMusicFilePath=" + song + "\r\n"),
         TRUE, folder.path() + "c.cym", ""},
        {"no MusicFilePath", folder.write("d.CYM", "[MusicInfo]\r\nTitle=D\r\n"), FALSE, "",
         fnMessage4027("")},
        {"a MusicFilePath that is gone",
         folder.write("e.CYM", "[MusicInfo]\r\nMusicFilePath=" + folder.path() + "gone.wav\r\n"), FALSE, "",
         fnMessage4027(folder.path() + "gone.wav")},
        {"the info file itself gone", folder.path() + "f.CYM", FALSE, "",
         fnMessage4027(folder.path() + "f.CYM")},
        {"a path too long to be handed on",
         folder.write("g.CYM", "[MusicInfo]\r\nMusicFilePath=" + longPath + "\r\n"), FALSE, "",
         fnMessage4027(longPath.substr(0, 261))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The output starts with other text, so a success that wrote nothing would fail the
        // comparison.
        CString in(c.in.c_str()), out("untouched");
        PartnerUser user({});
        EXPECT_EQ(ufnResolveMusicInfo(nullptr, &in, &out), c.result);
        if (c.result) {
            EXPECT_STREQ(out, c.out.c_str());
        }
        if (c.message.empty()) {
            EXPECT_TRUE(user.messages.empty());
        } else {
            // The count is asserted first because messages[0] must exist before it is read.
            ASSERT_EQ(user.messages.size(), 1u);
            // The 520-character message buffer holds 519 of a longer text.
            EXPECT_EQ(user.messages[0], c.message.substr(0, 519));
        }
    }
    // No PartnerUser is alive here, so the null arguments have to be refused without a message box
    // that somebody would need to answer.
    CString in(song.c_str()), out;
    EXPECT_FALSE(ufnResolveMusicInfo(nullptr, nullptr, &out));
    EXPECT_FALSE(ufnResolveMusicInfo(nullptr, &in, nullptr));
}
} // namespace

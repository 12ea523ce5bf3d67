// The exported partner functions end to end: the real library window picked
// as a user picks, music-info files resolved, the files checked before they
// are handed back, and nothing at all without a parent.
#include <gtest/gtest.h>
#include <functional>
#include "MelvoxPartner.h"
#include "PartnerFixture.h"

using namespace partnertest;

namespace {
// The seven calls share path, list and array by reference, so the checks after the loop cover them
// all. A write by one call would show there even if that call returned 0.
TEST(PartnerEntryPoints, ANullParentOpensNothing) {
    SharedStateLock lock;
    TempFolder folder("null");
    // The library holds a file, so a window that did open would have something for the "*" user to
    // choose.
    folder.writeWav("a.wav");
    RegistryScratch reg;
    installPartner(reg, realPartnerFolder(), folder.path());
    char path[260] = "kept";
    std::vector<CString> list;
    CArray<CString, CString> array;
    const std::pair<const char*, std::function<int()>> calls[] = {
        {"audio", [&] { return ulShowZYNSelectAudioDB(nullptr, path); }},
        {"video", [&] { return ulShowZYNSelectVideoDB(nullptr, path); }},
        {"image", [&] { return ulShowZYNSelectImageDB(nullptr, path); }},
        {"multi audio", [&] { return ulShowZYNSelectMultiAudioDB(nullptr, list); }},
        {"multi video", [&] { return ulShowZYNSelectMultiVideoDB(nullptr, list); }},
        {"multi image", [&] { return ulShowZYNSelectMultiImageDB(nullptr, list); }},
        {"audio array", [&] { return ulGetZYNMultiAudioFileArray(nullptr, array); }},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.first);
        // A new user for each call starts with empty captions, so a title or caption found
        // afterwards belongs to the call named in the trace.
        PartnerUser user({"*"});
        EXPECT_EQ(call.second(), 0);
        EXPECT_TRUE(user.panelTitle.empty());
        EXPECT_TRUE(user.libraryCaption.empty());
    }
    EXPECT_STREQ(path, "kept");
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(array.GetSize(), 0);
}

TEST(PartnerEntryPoints, OneFilePickedInTheLibraryWindow) {
    SharedStateLock lock;
    TempFolder folder("one");
    const std::string song = folder.writeWav("song.wav");
    // The info file lies in the library folder beside the track, so the window can list both. It
    // names the track by its full path, and the audio case below must get that path back instead
    // of the path of the .CYM it picked.
    folder.write("Song Info.CYM", "[MusicInfo]\r\nTitle=Song\r\nMusicFilePath=" + song + "\r\n");
    const std::string picture = folder.writeBmp("picture.bmp");
    RegistryScratch reg;
    installPartner(reg, realPartnerFolder(), folder.path());
    HostWindow host;
    {
        SCOPED_TRACE("audio: the music-info file gives its audio file");
        char path[260] = {};
        PartnerUser user({"Song Info.CYM"});
        EXPECT_EQ(ulShowZYNSelectAudioDB(&host.wnd, path), 1);
        EXPECT_EQ(user.libraryCaption, "ZYN Craftory - Music Library");
        EXPECT_STREQ(path, song.c_str());
        EXPECT_TRUE(user.messages.empty());
    }
    {
        SCOPED_TRACE("image");
        char path[260] = {};
        PartnerUser user({"picture.bmp"});
        EXPECT_EQ(ulShowZYNSelectImageDB(&host.wnd, path), 1);
        EXPECT_EQ(user.libraryCaption, "ZYN Craftory - Picture Library");
        EXPECT_STREQ(path, picture.c_str());
    }
    {
        SCOPED_TRACE("video");
        const std::string video = folder.writeAvi("clip.avi");
        // writeAvi gives an empty string when the tool fails. Stopping here keeps the later
        // comparison from running against an empty path.
        ASSERT_FALSE(video.empty());
        char path[260] = {};
        PartnerUser user({"clip.avi"});
        EXPECT_EQ(ulShowZYNSelectVideoDB(&host.wnd, path), 1);
        EXPECT_EQ(user.libraryCaption, "ZYN Craftory - Video Library");
        EXPECT_STREQ(path, video.c_str());
    }
    {
        SCOPED_TRACE("Cancel in the library window");
        char path[260] = "kept";
        // The picture is still selected before Cancel is pressed, so this shows that a selection
        // without OK neither returns 1 nor touches the caller's buffer.
        PartnerUser user({"picture.bmp"}, /*pressOk=*/false);
        EXPECT_EQ(ulShowZYNSelectImageDB(&host.wnd, path), 0);
        EXPECT_STREQ(path, "kept");
    }
}

TEST(PartnerEntryPoints, SeveralFilesPickedInTheLibraryWindow) {
    SharedStateLock lock;
    TempFolder folder("several");
    // Pictures and music share one folder, and each case relies on its window listing its own
    // kind: "*" gives the picture case two files out of the four.
    const std::string a = folder.writeBmp("a.bmp"), b = folder.writeBmp("b.bmp");
    const std::string song = folder.writeWav("song.wav");
    const std::string info = folder.write("x.CYM", "[MusicInfo]\r\nMusicFilePath=" + song + "\r\n");
    RegistryScratch reg;
    installPartner(reg, realPartnerFolder(), folder.path());
    HostWindow host;
    {
        SCOPED_TRACE("pictures appended after what the list held");
        // One earlier entry plus a.bmp and b.bmp makes 3. The new paths start at index 1, which
        // shows that the list is extended and not replaced.
        std::vector<CString> list = {CString("earlier")};
        PartnerUser user({"*"});
        EXPECT_EQ(ulShowZYNSelectMultiImageDB(&host.wnd, list), 1);
        ASSERT_EQ(list.size(), 3u);
        EXPECT_STREQ(list[1], a.c_str());
        EXPECT_STREQ(list[2], b.c_str());
    }
    {
        SCOPED_TRACE("music as the partner wrote it: a music-info file is no audio file");
        std::vector<CString> list;
        PartnerUser user({"*"});
        // The result is 0 although the list is filled: both picked paths stay in it as picked,
        // with x.CYM unresolved. A caller must go by the return value and not by the list's size.
        EXPECT_EQ(ulShowZYNSelectMultiAudioDB(&host.wnd, list), 0);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_STREQ(list[0], song.c_str());
        EXPECT_STREQ(list[1], info.c_str());
        ASSERT_EQ(user.messages.size(), 1u);
        // Only the path is looked for, so the wording around it may change without breaking the
        // test.
        EXPECT_NE(user.messages[0].find(info), std::string::npos) << user.messages[0];
    }
    {
        SCOPED_TRACE("a track alone passes");
        std::vector<CString> list;
        PartnerUser user({"song.wav"});
        EXPECT_EQ(ulShowZYNSelectMultiAudioDB(&host.wnd, list), 1);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_STREQ(list[0], song.c_str());
        EXPECT_TRUE(user.messages.empty());
    }
    {
        SCOPED_TRACE("music resolved into the array");
        CArray<CString, CString> array;
        PartnerUser user({"*"});
        // The same two picks as in the list case now succeed, because x.CYM is replaced by the
        // track it names. song.wav therefore appears twice: once for itself and once through
        // x.CYM, with no duplicates removed.
        EXPECT_EQ(ulGetZYNMultiAudioFileArray(&host.wnd, array), 1);
        ASSERT_EQ(array.GetSize(), 2);
        EXPECT_STREQ(array[0], song.c_str());
        EXPECT_STREQ(array[1], song.c_str());
    }
    {
        SCOPED_TRACE("nothing chosen: Cancel");
        std::vector<CString> list;
        PartnerUser user({"*"}, false);
        EXPECT_EQ(ulShowZYNSelectMultiVideoDB(&host.wnd, list), 0);
        // The caption proves that the window was opened, so the 0 comes from Cancel and not from a
        // call that never got that far.
        EXPECT_EQ(user.libraryCaption, "ZYN Craftory - Video Library");
        EXPECT_TRUE(list.empty());
    }
}

TEST(PartnerEntryPoints, MusicEntriesHandedOverByThePartner) {
    SharedStateLock lock;
    TempFolder folder("entries");
    const std::string first = folder.writeWav("first.wav"), second = folder.writeWav("second.wav");
    const std::string info = folder.write("second.CYM", "[MusicInfo]\r\nMusicFilePath=" + second + "\r\n");
    // gone.wav is never written, so this info file can be read but leads nowhere.
    const std::string broken =
        folder.write("broken.CYM", "[MusicInfo]\r\nMusicFilePath=" + folder.path() + "gone.wav\r\n");
    RegistryScratch reg;
    // The scripted partner stands in here, because these cases need hand-over contents that
    // picking in the window would not give. Each case rewrites h.ini and scripts the fake again
    // before it calls.
    installPartner(reg, fakePartnerFolder(), folder.path());
    HostWindow host;
    {
        SCOPED_TRACE("two entries for one audio file: the last one counts");
        // LastData is the index of the last entry and not a count: 1 goes with entries 0 and 1, 2
        // with three entries, and -1 with none.
        scriptFake(
            fakePartnerFolder(), "handover",
            folder.write("h.ini", "[SelectFile]\r\nLastData=1\r\n0=" + first + "\r\n1=" + info + "\r\n"));
        char path[260] = {};
        PartnerUser user({});
        EXPECT_EQ(ulShowZYNSelectAudioDB(&host.wnd, path), 1);
        // Entry 1 is second.CYM, so the expected path shows two things at once: the later entry
        // wins over first.wav, and it is resolved to second.wav.
        EXPECT_STREQ(path, second.c_str());
    }
    {
        SCOPED_TRACE("the second of three cannot be resolved: one message, the first kept");
        scriptFake(fakePartnerFolder(), "handover",
                   folder.write("h.ini", "[SelectFile]\r\nLastData=2\r\n0=" + first + "\r\n1=" + broken +
                                             "\r\n2=" + second + "\r\n"));
        CArray<CString, CString> array;
        // The user has no file to choose, but must still exist to answer the message box, which
        // would otherwise hold up the call.
        PartnerUser user({});
        EXPECT_EQ(ulGetZYNMultiAudioFileArray(&host.wnd, array), 0);
        EXPECT_EQ(user.messages.size(), 1u);
        // Work stops at the entry that fails: first.wav was added before it, while second.wav is
        // missing although the file exists. The array is not emptied on failure, so a result of 0
        // can come with entries.
        ASSERT_EQ(array.GetSize(), 1);
        EXPECT_STREQ(array[0], first.c_str());
    }
    {
        SCOPED_TRACE("an empty selection");
        scriptFake(fakePartnerFolder(), "handover", folder.write("h.ini", "[SelectFile]\r\nLastData=-1\r\n"));
        // The marker text shows that an empty hand-over leaves the buffer alone, just as Cancel
        // does.
        char path[260] = "kept";
        PartnerUser user({});
        EXPECT_EQ(ulShowZYNSelectVideoDB(&host.wnd, path), 0);
        EXPECT_STREQ(path, "kept");
        EXPECT_TRUE(user.messages.empty());
    }
}
} // namespace

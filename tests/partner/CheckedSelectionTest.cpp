// Files picked in the real library window that the suite cannot use: made by
// ffmpeg, sox and ImageMagick, refused by the real checks, reported in the
// checks' own message boxes, and the names the user chose never lost.
#include <gtest/gtest.h>
#include <functional>
#include "FileChecksRC.h"
#include "MelvoxRC.h"
#include "MelvoxPartner.h"
#include "PartnerFixture.h"
#include "ResourceMessage.h"

using namespace partnertest;

namespace {
const std::string kFfmpeg = "/usr/bin/ffmpeg -nostdin -y -loglevel error ";
const std::string kSoundOnlyAvi = kFfmpeg + "-f lavfi -i sine=frequency=440:duration=0.5 -c:a pcm_s16le -f avi {out}";

std::string fnName(const std::string& path) {
    return path.substr(path.rfind('\\') + 1);
}

// A file whose bytes after the first `keep` are gone, as a copy that broke off.
std::string cutShort(TempFolder& folder, const std::string& made, const std::string& name, size_t keep) {
    HANDLE f = CreateFileA(made.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return "";
    std::string bytes(keep, '\0');
    DWORD read = 0;
    const BOOL ok = ReadFile(f, &bytes[0], static_cast<DWORD>(keep), &read, nullptr);
    CloseHandle(f);
    DeleteFileA(made.c_str());
    if (!ok || read != keep) return "";
    return folder.write(name, bytes);
}

TEST(PartnerCheckedFiles, AVideoThatFailsItsCheckStaysInThePath) {
    SharedStateLock lock;
    TempFolder folder("refused video");
    struct Case {
        const char* file;
        std::string command;
        UINT message;
    };
    const Case cases[] = {
        {"sound only.avi", kSoundOnlyAvi, IDS_CHECK_VIDEO_UNUSABLE},
        {"mpeg4.avi", kFfmpeg + "-f lavfi -i testsrc=size=64x48:rate=10 -t 0.5 -c:v mpeg4 -an {out}",
         IDS_CHECK_VIDEO_NO_CODEC},
        {"wide.avi", kFfmpeg + "-f lavfi -i color=c=blue:size=1600x16:rate=5 -t 0.4 -c:v rawvideo -pix_fmt bgr24 {out}",
         IDS_CHECK_VIDEO_REFUSED},
    };
    for (const Case& c : cases) ASSERT_FALSE(folder.make(c.file, c.command).empty()) << c.file;
    RegistryScratch reg;
    installPartner(reg, realPartnerFolder(), folder.path());
    HostWindow host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string chosen = folder.path() + c.file;
        char path[260] = "kept";
        PartnerUser user({c.file});
        EXPECT_EQ(ulShowZYNSelectVideoDB(&host.wnd, path), 0);
        EXPECT_FALSE(user.timedOut);
        EXPECT_EQ(user.libraryCaption, "ZYN Craftory - Video Library");
        EXPECT_STREQ(path, chosen.c_str());
        EXPECT_EQ(user.messages, std::vector<std::string>{resourceMessage(c.message, chosen)});
    }
}

// Three files chosen, the second one unusable (the third too, for the kinds
// that say so): the first failure ends the checks, with the check's one
// message (none for pictures), and every name stays where the caller's list
// got it.
TEST(PartnerCheckedFiles, TheSecondOfThreeFailing) {
    SharedStateLock lock;
    TempFolder folder("second fails");
    const std::string convert = "/usr/bin/convert ";
    const std::string sox = "/usr/bin/sox -n -r 22050 -c 1 -b 16 {out} synth 0.4 sine 440";
    const std::string picA = folder.writeBmp("a.bmp");
    // The header holds, the pixels break off half way.
    const std::string whole = folder.make("whole.png", convert + "rose: PNG24:{out}");
    ASSERT_FALSE(whole.empty());
    const std::string picB = cutShort(folder, whole, "b.png", 1600);
    const std::string picC = folder.make("c.png", convert + "-size 30x20 gradient:red-blue PNG24:{out}");
    const std::string vidA = folder.writeAvi("1 first.avi");
    const std::string vidB = folder.make("2 sound only.avi", kSoundOnlyAvi);
    const std::string vidC = folder.make("3 sound only too.avi", kSoundOnlyAvi);
    // A track cut off after its header: the header still claims the sound.
    const std::string track = folder.make("track.wav", sox);
    ASSERT_FALSE(track.empty());
    const std::string sndA = folder.make("1 first.wav", sox);
    const std::string sndB = cutShort(folder, track, "2 cut.wav", 44);
    const std::string sndC = cutShort(folder, folder.make("track2.wav", sox), "3 cut too.wav", 44);
    for (const std::string* made : {&picA, &picB, &picC, &vidA, &vidB, &vidC, &sndA, &sndB, &sndC})
        ASSERT_FALSE(made->empty());
    RegistryScratch reg;
    installPartner(reg, realPartnerFolder(), folder.path());
    HostWindow host;

    using Multi = std::function<int(std::vector<CString>&)>;
    struct Case {
        const char* form;
        Multi call;
        std::vector<std::string> chosen;
        std::vector<std::string> messages;
        std::vector<std::string> passing; // chosen alone, these pass
    };
    const Case cases[] = {
        {"pictures", [&](std::vector<CString>& l) { return ulShowZYNSelectMultiImageDB(&host.wnd, l); },
         {picA, picB, picC}, {}, {picA, picC}},
        {"videos", [&](std::vector<CString>& l) { return ulShowZYNSelectMultiVideoDB(&host.wnd, l); },
         {vidA, vidB, vidC}, {resourceMessage(IDS_CHECK_VIDEO_UNUSABLE, vidB)}, {vidA}},
        {"music", [&](std::vector<CString>& l) { return ulShowZYNSelectMultiAudioDB(&host.wnd, l); },
         {sndA, sndB, sndC}, {resourceMessage(IDS_CHECK_AUDIO_UNUSABLE, sndB)}, {sndA}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        std::vector<CString> list = {CString("earlier")};
        PartnerUser user({"*"});
        EXPECT_EQ(c.call(list), 0);
        EXPECT_FALSE(user.timedOut);
        std::vector<std::string> names;
        for (const CString& s : list) names.emplace_back(s);
        std::vector<std::string> expected = {"earlier"};
        expected.insert(expected.end(), c.chosen.begin(), c.chosen.end());
        EXPECT_EQ(names, expected);
        EXPECT_EQ(user.messages, c.messages);
        // What came before the second (and a good third) passes on its own.
        std::vector<std::string> picks;
        for (const std::string& p : c.passing) picks.push_back(fnName(p));
        std::vector<CString> rest;
        PartnerUser other(picks);
        EXPECT_EQ(c.call(rest), 1);
        EXPECT_EQ(rest.size(), c.passing.size());
        EXPECT_TRUE(other.messages.empty());
    }
    {
        SCOPED_TRACE("music into the array: what passed before the failure stays");
        CArray<CString, CString> array;
        array.Add(CString("earlier"));
        PartnerUser user({"*"});
        EXPECT_EQ(ulGetZYNMultiAudioFileArray(&host.wnd, array), 0);
        ASSERT_EQ(array.GetSize(), 2);
        EXPECT_STREQ(array[0], "earlier");
        EXPECT_STREQ(array[1], sndA.c_str());
        EXPECT_EQ(user.messages, std::vector<std::string>{resourceMessage(IDS_CHECK_AUDIO_UNUSABLE, sndB)});
    }
}
} // namespace

// One selection in the partner's library window: finding the module through
// the registry, the real ZYN Craftory window worked as a user works it, and a
// partner that misbehaves (refuses, never answers, hands over a broken file).
#include <gtest/gtest.h>
#include <functional>
#include "CuLibrarySelectDlg.h"
#include "ModuleCopy.h"
#include "PartnerFixture.h"

using namespace partnertest;

namespace {
// Runs whole selections with fnRunSelection against either the real partner module or the fake
// one, which reads its orders from a settings file beside it. The order is the same throughout:
// installPartner names the module in the registry, scriptFake tells the fake what to do, and a
// PartnerUser, where one is needed, exists before the call, because the call returns only when the
// selection is over. Registry keys, the fake's settings and the hand-over file are shared, so each
// test holds SharedStateLock. Results are judged by the list, the module being freed and the
// hand-over file being gone.
const char kTopMenu[] = "Software\\ZYN\\Craftory\\TopMenu";

// Copies the entries into std::string, so that whole lists can be compared with the expected ones
// and printed on failure.
std::vector<std::string> fnNames(const std::vector<CString>& list) {
    std::vector<std::string> names;
    for (const CString& s : list)
        names.push_back(static_cast<LPCSTR>(s));
    return names;
}

TEST(PartnerModule, FoundBesideTheLauncherTheRegistryNames) {
    SharedStateLock lock;
    const std::string defaultPath = "C:\\Program Files\\Craftory\\KWTopMenu.exe";
    struct Case {
        const char* name;
        std::function<void(RegistryScratch&)> store;
        BOOL found;
        const char* module;    // when found
        const char* pathAfter; // "Path" afterwards; null: as stored
    };
    // 317 characters in all, well past a 260-character buffer.
    const std::string tooLong = "C:\\" + std::string(300, 'd') + "\\KWTopMenu.exe";
    const std::string longFolder = "C:\\" + std::string(248, 'd') + "\\KWTopMenu.exe"; // + CYCommon.DLL > 259
    const Case cases[] = {
        {"no TopMenu key", [](RegistryScratch&) {}, FALSE, nullptr, nullptr},
        {"key without Path: the default launcher is written",
         [&](RegistryScratch& r) { r.create(HKEY_CURRENT_USER, kTopMenu); }, TRUE,
         "C:\\Program Files\\Craftory\\CYCommon.DLL", defaultPath.c_str()},
        {"a launcher path",
         [&](RegistryScratch& r) { r.setString(HKEY_CURRENT_USER, kTopMenu, "Path", "D:\\Zyn\\KW.exe"); },
         TRUE, "D:\\Zyn\\CYCommon.DLL", nullptr},
        {"relative path: never the search path",
         [&](RegistryScratch& r) { r.setString(HKEY_CURRENT_USER, kTopMenu, "Path", "KWTopMenu.exe"); },
         FALSE, nullptr, nullptr},
        {"too long for 260 characters: refused and kept",
         [&](RegistryScratch& r) { r.setString(HKEY_CURRENT_USER, kTopMenu, "Path", tooLong); }, FALSE,
         nullptr, nullptr},
        {"module path past 259 characters",
         [&](RegistryScratch& r) { r.setString(HKEY_CURRENT_USER, kTopMenu, "Path", longFolder); }, FALSE,
         nullptr, nullptr},
        {"a number, not a path: refused and kept",
         [&](RegistryScratch& r) { r.setDword(HKEY_CURRENT_USER, kTopMenu, "Path", 5); }, FALSE, nullptr,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegistryScratch reg;
        // Each case starts without the key, so nothing stored by the one before can help it.
        reg.removeNow(HKEY_CURRENT_USER, kTopMenu);
        c.store(reg);
        DWORD typeBefore = 0;
        // Taken after the case has stored its value and before the lookup, because the lookup
        // itself may write "Path".
        const std::string before = RegistryScratch::read(HKEY_CURRENT_USER, kTopMenu, "Path", &typeBefore);
        CString module("unchanged");
        EXPECT_EQ(fnFindPartnerModule(&module), c.found);
        if (c.found) {
            EXPECT_STREQ(module, c.module);
        }
        DWORD typeAfter = 0;
        const std::string after = RegistryScratch::read(HKEY_CURRENT_USER, kTopMenu, "Path", &typeAfter);
        if (c.pathAfter) {
            // The read gives the raw bytes, terminator included. Comparing with exactly one '\0'
            // added catches both a missing terminator and stray bytes after it.
            EXPECT_EQ(after, std::string(c.pathAfter) + '\0'); // a clean REG_SZ: the text and its terminator
            EXPECT_EQ(typeAfter, static_cast<DWORD>(REG_SZ));
        } else {
            // Except for the default launcher, the lookup must not write at all. The type is
            // compared too, so the number 5 has to stay a DWORD.
            EXPECT_EQ(after, before);
            EXPECT_EQ(typeAfter, typeBefore);
        }
    }
}

// One choice made in the real window: the files the user picks, whether OK or Cancel ends it, and
// what must be added to the list.
struct RealPick {
    const char* name;
    // The last decimal digit is the kind of media; MVX_SELECT_MULTI is added on top of it for
    // several files.
    int code;
    std::vector<std::string> choose;
    bool ok;
    std::vector<std::string> expected; // file names in the fixture folder
};

TEST(LibraryWindow, TheUsersChoiceComesBackThroughTheHandOverFile) {
    SharedStateLock lock;
    TempFolder folder("real");
    // Written with b before a, so the sorted order expected later cannot come from the order of
    // creation.
    folder.writeWav("b song.wav");
    folder.writeWav("a song.wav");
    // The selection must return the path of this .CYM file itself, not the music file named inside
    // it.
    folder.write("c notes.CYM", "[MusicInfo]\r\nMusicFilePath=C:\\none.wav\r\n");
    folder.writeBmp("photo.bmp");
    // The upper-case extension checks that pictures are recognised whatever the case of their
    // letters.
    folder.writeBmp("scan.BMP");
    folder.write("readme.txt", "not media");
    RegistryScratch reg;
    installPartner(reg, realPartnerFolder(), folder.path());
    // The second case picks "c notes.CYM" before "a song.wav" but expects a before c: the
    // library's order wins over the order of clicking. Cancel expects nothing added.
    const RealPick cases[] = {
        {"one song", MVX_SELECT_MUSIC, {"b song.wav"}, true, {"b song.wav"}},
        {"several songs, in the library's order",
         MVX_SELECT_MULTI + MVX_SELECT_MUSIC,
         {"c notes.CYM", "a song.wav"},
         true,
         {"a song.wav", "c notes.CYM"}},
        {"Cancel in the library window", MVX_SELECT_MUSIC, {"a song.wav"}, false, {}},
        {"one picture", MVX_SELECT_IMAGE, {"scan.BMP"}, true, {"scan.BMP"}},
        {"every picture", MVX_SELECT_MULTI + MVX_SELECT_IMAGE, {"*"}, true, {"photo.bmp", "scan.BMP"}},
    };
    HostWindow host;
    for (const RealPick& c : cases) {
        SCOPED_TRACE(c.name);
        // The entry already there proves that a selection appends to the caller's list instead of
        // replacing it.
        std::vector<CString> list = {CString("kept")};
        PartnerUser user(c.choose, c.ok);
        // The result is TRUE for Cancel as well, so a caller can tell whether something was chosen
        // only by looking at the list.
        EXPECT_EQ(fnRunSelection(&host.wnd, &list, c.code, nullptr, nullptr), TRUE);
        EXPECT_FALSE(user.timedOut);
        std::vector<std::string> expected = {"kept"};
        for (const std::string& n : c.expected)
            expected.push_back(folder.path() + n);
        EXPECT_EQ(fnNames(list), expected);
        EXPECT_TRUE(user.libraryHadOwnerPanel);
        EXPECT_EQ(user.panelTitle, "Waiting for the ZYN Craftory library");
        // The hand-over file must not outlive the selection, or a later one could read old choices
        // from it.
        EXPECT_FALSE(fileExists(handOverPath()));
        EXPECT_FALSE(moduleLoaded(realPartnerFolder()));
        // Taking the last digit treats single and multiple selection alike. The folder holds two
        // pictures and three music entries, and readme.txt must appear in neither listing.
        if (c.code % 10 == MVX_SELECT_IMAGE) {
            EXPECT_EQ(user.listed.size(), 2u);
            EXPECT_EQ(user.thumbnails, 2); // a thumbnail for each picture
        } else {
            EXPECT_EQ(user.listed, (std::vector<std::string>{"a song.wav", "b song.wav", "c notes.CYM"}));
        }
    }
}

TEST(LibraryWindow, ClosingThePanelEndsASelectionTheLibraryNeverAnswers) {
    SharedStateLock lock;
    TempFolder folder("never");
    folder.writeWav("song.wav");
    RegistryScratch reg;
    struct Case {
        const char* name;
        std::string partner;
    };
    // Written once before the loop, since only the fake reads it. The real module in the first
    // case is not affected.
    scriptFake(fakePartnerFolder(), "silent");
    const Case cases[] = {{"the real window left open", realPartnerFolder()},
                          {"a partner that opens nothing and never signals", fakePartnerFolder()}};
    HostWindow host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installPartner(reg, c.partner, folder.path());
        std::vector<CString> list;
        // Nobody answers in the library here, so closing the panel is the only way out of the
        // wait.
        PartnerUser user({"song.wav"}, true, /*cancelPanel=*/true);
        EXPECT_EQ(fnRunSelection(&host.wnd, &list, MVX_SELECT_MUSIC, nullptr, nullptr), TRUE);
        EXPECT_FALSE(user.timedOut);
        EXPECT_TRUE(list.empty());
        // Giving up must still free the module, even though the partner never signalled that it
        // was done.
        EXPECT_FALSE(moduleLoaded(c.partner));
        EXPECT_FALSE(fileExists(handOverPath()));
    }
}

TEST(LibraryWindow, APartnerThatCannotRunGivesNothing) {
    SharedStateLock lock;
    TempFolder folder("cannot");
    RegistryScratch reg;
    HostWindow host;
    // One list serves all the blocks, so the count at the end shows that none of the failures
    // added or removed an entry.
    std::vector<CString> list = {CString("kept")};
    {
        SCOPED_TRACE("the window refuses to open: Cancel, result 1, list unchanged");
        scriptFake(fakePartnerFolder(), "refuse");
        installPartner(reg, fakePartnerFolder(), folder.path());
        PartnerUser user({});
        // A partner that loads but refuses to open counts as a cancelled selection, TRUE. FALSE is
        // kept for a selection that could not start, as in the blocks below.
        EXPECT_EQ(fnRunSelection(&host.wnd, &list, MVX_SELECT_IMAGE, nullptr, nullptr), TRUE);
        EXPECT_EQ(list.size(), 1u);
        EXPECT_FALSE(moduleLoaded(fakePartnerFolder()));
    }
    {
        SCOPED_TRACE("no list");
        // The fake installed by the block before is still in the registry and would now answer,
        // which leaves the null list as the only reason to fail.
        scriptFake(fakePartnerFolder(), "handover");
        EXPECT_EQ(fnRunSelection(&host.wnd, nullptr, MVX_SELECT_IMAGE, nullptr, nullptr), FALSE);
        EXPECT_FALSE(moduleLoaded(fakePartnerFolder()));
    }
    {
        SCOPED_TRACE("a module without CloseLibraryWnd");
        scriptFake(fakePartnerNoCloseFolder(), "handover");
        installPartner(reg, fakePartnerNoCloseFolder(), folder.path());
        PartnerUser user({});
        EXPECT_EQ(fnRunSelection(&host.wnd, &list, MVX_SELECT_IMAGE, nullptr, nullptr), FALSE);
        // An empty title shows that the missing export is noticed before the panel opens, so the
        // user never sees a window for a partner that cannot be closed.
        EXPECT_TRUE(user.panelTitle.empty()); // nothing was shown
        EXPECT_FALSE(moduleLoaded(fakePartnerNoCloseFolder()));
    }
    {
        SCOPED_TRACE("no module in the launcher's folder");
        // The launcher is said to be in the test's own folder, which holds no CYCommon.DLL.
        installPartner(reg, folder.path(), folder.path());
        EXPECT_EQ(fnRunSelection(&host.wnd, &list, MVX_SELECT_IMAGE, nullptr, nullptr), FALSE);
    }
    EXPECT_EQ(list.size(), 1u);
}

TEST(LibraryWindow, WithoutItsTemplateThePanelCannotRunAndNothingIsTaken) {
    SharedStateLock lock;
    TempFolder folder("template");
    const std::string a = folder.writeWav("a.wav");
    RegistryScratch reg;
    // The registry and the fake's settings must be ready before the probe starts, because it is a
    // process of its own and finds its partner through them.
    installPartner(reg, fakePartnerFolder(), folder.path());
    scriptFake(fakePartnerFolder(), "handover",
               folder.write("source.ini", "[SelectFile]\r\nLastData=0\r\n0=" + a + "\r\n"));
    testsupport::ModuleCopy probe("partner probe", "partner_probe.exe");
    // Result, entries (one was there before), partner module still loaded,
    // the host's own window gone.
    EXPECT_EQ(probe.run(), 1000u + 100 + 20 + 0 + 0) << "with the template the partner's choice comes back";
    // An assertion, because with the template still in place the second run would only repeat the
    // first.
    ASSERT_TRUE(probe.removeResource("MelvoxRC.dll", RT_DIALOG, 28999));
    // 1110 against 1120 before: the result is still 1, and the list has one entry instead of two.
    EXPECT_EQ(probe.run(), 1000u + 100 + 10 + 0 + 0) << "without it: 1, the list as it was, the module freed";
    EXPECT_FALSE(fileExists(probe.folder() + "ZYNCYLIBRARY.ini"));
}

TEST(HandOverFile, OnlyWholePathsOfReadableFilesAreTaken) {
    SharedStateLock lock;
    TempFolder folder("handover");
    const std::string a = folder.writeWav("a.wav"), b = folder.writeWav("b.wav"),
                      c = folder.writeWav("c.wav");
    const std::string sub = folder.makeFolder("sub");
    // A file whose path is exactly 259 characters, and a longer entry that a
    // 260-character buffer would cut to it.
    const std::string longName = std::string(259 - folder.path().size() - 4, 'n') + ".wav";
    const std::string whole = folder.writeWav(longName);
    // Guards the sum above: folder, n's and ".wav" must make 259 characters, which with the
    // terminator fill a 260-byte buffer exactly.
    ASSERT_EQ(whole.size(), 259u);
    ASSERT_TRUE(fileExists(whole));
    struct Case {
        const char* name;
        std::string handOver; // the file's bytes; "-" writes no file
        std::vector<std::string> expected;
    };
    // LastData is passed as text so that cases can give words or numbers beyond int, and the keys
    // as pairs so that they can leave gaps.
    auto ini = [](const std::string& lastData, const std::vector<std::pair<std::string, std::string>>& keys) {
        std::string text = "[SelectFile]\r\nLastData=" + lastData + "\r\n";
        for (const auto& k : keys)
            text += k.first + "=" + k.second + "\r\n";
        return text;
    };
    // Reading goes from key 0 to one past LastData and stops at the first missing key. So LastData
    // 1 takes keys 0, 1 and 2, while LastData 2 without key 1 takes only key 0, although key 2
    // names a good file. A huge number therefore ends where the keys end, and a negative one takes
    // nothing. An entry that is present but unusable is only skipped: with LastData 4, keys 0 to 2
    // are passed over and key 3 is still taken.
    const Case cases[] = {
        {"LastData 2 with key 1 missing", ini("2", {{"0", a}, {"2", c}}), {a}},
        {"LastData 1 reads one key past it", ini("1", {{"0", a}, {"1", b}, {"2", c}}), {a, b, c}},
        {"LastData -1", ini("-1", {{"0", a}}), {}},
        {"LastData not a number counts as 0", ini("many", {{"0", a}, {"1", b}, {"2", c}}), {a, b}},
        {"LastData huge", ini("99999999999999999999", {{"0", a}, {"1", b}}), {a, b}},
        {"LastData below int", ini("-99999999999999999999", {{"0", a}}), {}},
        {"no LastData", ini("", {{"0", a}}), {}},
        {"missing, folder and relative entries skipped",
         ini("4", {{"0", folder.path() + "gone.wav"}, {"1", sub}, {"2", "a.wav"}, {"3", b}}),
         {b}},
        {"a 259-character path is whole", ini("0", {{"0", whole}}), {whole}},
        {"a longer one is never cut to another file", ini("1", {{"0", whole + "x.wav"}, {"1", a}}), {a}},
        {"an empty file", "", {}},
        {"a binary file", std::string("\x00\xff\x13[SelectFile\x00\x01LastData=\xfe\x00", 24), {}},
        {"no file written", "-", {}},
    };
    RegistryScratch reg;
    installPartner(reg, fakePartnerFolder(), folder.path());
    HostWindow host;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // "-" gives the fake no source, so it signals without writing anything. An empty hand-over
        // text is different: an empty file is copied and has to be read.
        const std::string source = k.handOver == "-" ? "" : folder.write("source.ini", k.handOver);
        scriptFake(fakePartnerFolder(), "handover", source);
        std::vector<CString> list;
        PartnerUser user({});
        EXPECT_EQ(fnRunSelection(&host.wnd, &list, MVX_SELECT_MUSIC + MVX_SELECT_MULTI, nullptr, nullptr),
                  TRUE);
        EXPECT_EQ(fnNames(list), k.expected);
        EXPECT_FALSE(fileExists(handOverPath()));
        // The fake signals from inside its open call, so these selections must end without anybody
        // pressing a button.
        EXPECT_FALSE(user.timedOut);
    }
    {
        SCOPED_TRACE("a file an earlier run left, and the partner writes none");
        scriptFake(fakePartnerFolder(), "handover");
        // The old file names a.wav, which exists and would be accepted. The list stays empty only
        // if the file is removed before the partner is opened.
        CopyFileA(folder.write("stale.ini", ini("0", {{"0", a}})).c_str(), handOverPath().c_str(), FALSE);
        std::vector<CString> list;
        PartnerUser user({});
        EXPECT_EQ(fnRunSelection(&host.wnd, &list, MVX_SELECT_MUSIC, nullptr, nullptr), TRUE);
        EXPECT_TRUE(list.empty());
    }
    {
        SCOPED_TRACE("the file locked while the partner signals");
        // The fake holds the file open without sharing until its signal has been handled, so
        // reading it at that moment fails.
        scriptFake(fakePartnerFolder(), "lock", folder.write("source.ini", ini("0", {{"0", a}})));
        std::vector<CString> list;
        PartnerUser user({});
        EXPECT_EQ(fnRunSelection(&host.wnd, &list, MVX_SELECT_MUSIC, nullptr, nullptr), TRUE);
        EXPECT_TRUE(list.empty());
        // The lock ends before the fake's open call returns. A delete tried during the signal
        // would fail, so the file has to be removed after that.
        EXPECT_FALSE(fileExists(handOverPath()));
    }
}

TEST(HandOverFile, SlideShowSettingsComeWithTheSelection) {
    SharedStateLock lock;
    TempFolder folder("slides");
    const std::string a = folder.writeWav("a.wav");
    RegistryScratch reg;
    installPartner(reg, fakePartnerFolder(), folder.path());
    const std::string slide = "Software\\ZYN\\Craftory\\CYSlideShow\\Slide";
    reg.removeNow(HKEY_CURRENT_USER, slide);
    reg.setString(HKEY_CURRENT_USER, slide, "BGMFile", "C:\\Music\\theme.wav");
    reg.setDword(HKEY_CURRENT_USER, slide, "WaitTime", 6);
    scriptFake(fakePartnerFolder(), "handover",
               folder.write("source.ini", "[SelectFile]\r\nLastData=0\r\n0=" + a + "\r\n"));
    HostWindow host;
    std::vector<CString> list;
    // Both outputs start with values that differ from the stored ones, so the checks show that
    // they were really written.
    char bgm[256] = "old";
    DWORD wait = 3;
    PartnerUser user({});
    EXPECT_EQ(fnRunSelection(&host.wnd, &list, MVX_SELECT_IMAGE, bgm, &wait), TRUE);
    EXPECT_STREQ(bgm, "C:\\Music\\theme.wav");
    // The stored 6 replaces the caller's 3.
    EXPECT_EQ(wait, 6u);

    // Without the values: the text is emptied, a wait time of 0 is not taken.
    reg.removeNow(HKEY_CURRENT_USER, slide);
    // Only the wait time is stored again; the music file stays missing after the key was removed.
    reg.setDword(HKEY_CURRENT_USER, slide, "WaitTime", 0);
    EXPECT_EQ(fnRunSelection(&host.wnd, &list, MVX_SELECT_IMAGE, bgm, &wait), TRUE);
    EXPECT_STREQ(bgm, "");
    // This 6 is left from the first selection. A caller has to set its own default before the
    // call, because a stored 0 does not overwrite it.
    EXPECT_EQ(wait, 6u);
}
} // namespace

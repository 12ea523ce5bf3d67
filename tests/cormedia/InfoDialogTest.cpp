// corMediaShowFileInfo as a user meets it: a modal box owned by the caller's
// window, showing the file's facts, closed with OK.
#include "MediaFixtures.h"
#include "MediaRecord.h"
#include "UnixCommand.h"
#include "ModalDriver.h"
#include "WindowShot.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <commctrl.h>
#include <vector>

using namespace mediatest;
using namespace testsupport;

namespace {

// Takes the direct children in z-order whatever their class, so the OK button's caption is in the
// list along with the statics; the check for "OK" relies on that.
std::vector<std::string> staticTexts(HWND dlg) {
    std::vector<std::string> texts;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        texts.push_back(windowText(c));
    return texts;
}

// Counts the texts that hold `part`, not its occurrences: a single text with `part` in it twice
// still adds 1.
size_t count(const std::vector<std::string>& texts, const std::string& part) {
    size_t n = 0;
    for (const auto& t : texts)
        n += t.find(part) != std::string::npos;
    return n;
}
bool contains(const std::vector<std::string>& texts, const std::string& part) {
    return count(texts, part) > 0;
}

// How the box is filled, as a user sees it: each static's text must fit its
// control, and the widest ends near the right margin (no empty band).
struct Fit {
    // Starts true and is only ever cleared, so a box without any static text would pass here;
    // emptyRight catches that case, because `right` then stays 0.
    bool allFit = true;
    int emptyRight = 0; // pixels between the widest text and the right margin
    // Client width less both side margins, in pixels; the tests hold emptyRight to a quarter of
    // it.
    int contentWidth = 0;
};

// Measures each non-empty static as one line in the font it is drawn with, and compares that with
// the control's width and the dialog's right margin.
Fit fit(HWND dlg) {
    Fit f;
    RECT client;
    GetClientRect(dlg, &client);
    // 7 is in dialog units. MapDialogRect turns it into pixels from the dialog's own font, so the
    // margin scales with the box.
    RECT margin = {7, 0, 0, 0};
    MapDialogRect(dlg, &margin);
    int right = 0;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[32] = {};
        GetClassNameA(c, cls, sizeof cls);
        const std::string t = windowText(c);
        if (lstrcmpiA(cls, "Static") != 0 || t.empty()) continue;
        RECT r;
        GetWindowRect(c, &r);
        // GetWindowRect answers in screen coordinates. Both corners are moved into the dialog's
        // client area so that `right` can be compared with client.right.
        MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
        HDC dc = GetDC(c);
        // A DC from GetDC starts with the default system font, which would give wrong widths, so
        // the control's font is selected first. The old one goes back before the DC is released.
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(c, WM_GETFONT, 0, 0)));
        SIZE size{};
        GetTextExtentPoint32A(dc, t.c_str(), int(t.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(c, dc);
        f.allFit = f.allFit && size.cx <= r.right - r.left;
        // The end of the text counts, not the edge of the control: a wide static with a short text
        // still leaves an empty band.
        right = std::max<int>(right, r.left + size.cx);
    }
    f.contentWidth = client.right - 2 * margin.left;
    // With a client width of 400, a margin of 14 and text ending at 300, contentWidth is 372 and
    // emptyRight 86, just under the limit of 93. Text running past the margin makes this negative.
    f.emptyRight = client.right - margin.left - right;
    return f;
}

// The tooltip the box gives its path control, and the text it shows.
std::string pathTooltip(HWND dlg) {
    HWND path = GetDlgItem(dlg, 301);
    // A tooltip is a top-level window, not a child of the dialog, so it is searched for among the
    // desktop's children and recognised by its class and its owner.
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        char cls[32] = {};
        GetClassNameA(w, cls, sizeof cls);
        if (lstrcmpiA(cls, TOOLTIPS_CLASSA) != 0 || GetWindow(w, GW_OWNER) != dlg) continue;
        // The ANSI message copies at most 80 bytes; the wide one all of it.
        wchar_t text[1024] = {};
        TOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.hwnd = dlg;
        // The tool is looked up by the pair hwnd and uId, here the dialog and the handle of the
        // path control. Both must match what the box registered, or no text comes back.
        ti.uId = reinterpret_cast<UINT_PTR>(path);
        ti.lpszText = text;
        SendMessageW(w, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&ti));
        char ansi[1024] = {};
        WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, sizeof ansi, nullptr, nullptr);
        return ansi;
    }
    return "";
}

TEST(InfoDialog, ShowsTheFileAndClosesWithOk) {
    // 48000 * 3 / 2 is 72000 frames, 1.5 seconds at 48000 Hz: the source of "72000 samples" and
    // "0:00:01.500" below.
    const std::string path =
        makeWav(tempPath("info_box.wav"), 2, 48000, 24, 48000 * 3 / 2, sine(440, 48000, 24));
    MediaRecord m(path);
    ASSERT_GT(m.result, 0);
    HWND owner = CreateWindowA("STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, owner);
    std::vector<std::string> texts;
    std::string caption, name, folder, tip;
    HWND seenOwner = nullptr;
    bool shot = false;
    Fit f;
    // corMediaShowFileInfo does not return until the box is closed, so the driver has to exist
    // before the call. Its callback copies everything while the controls still exist and presses
    // OK last; the checks run on the copies afterwards.
    ModalDriver driver("#32770", [&](HWND dlg) {
        caption = windowText(dlg);
        texts = staticTexts(dlg);
        name = windowText(GetDlgItem(dlg, 300));
        folder = windowText(GetDlgItem(dlg, 301));
        tip = pathTooltip(dlg);
        seenOwner = GetWindow(dlg, GW_OWNER);
        f = fit(dlg);
        shot = saveWindowPng(dlg, "info_dialog.png");
        pressButton(dlg, IDOK);
    });
    EXPECT_EQ(IDOK, corMediaShowFileInfo(owner, &m.v));
    EXPECT_TRUE(driver.fired());
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(owner, seenOwner);
    EXPECT_NE(std::string::npos, caption.find("info_box.wav")) << caption;
    EXPECT_EQ("info_box.wav", name);
    EXPECT_EQ(tempDir(), folder);
    EXPECT_EQ(path, tip);
    // Every fact once.
    EXPECT_EQ(1u, count(texts, "Wave audio"));
    EXPECT_EQ(1u, count(texts, "0:00:01.500"));
    // "0:00:01.500" itself contains "1.5", so a count of 1 means that no other text repeats the
    // duration.
    EXPECT_EQ(1u, count(texts, "1.5")) << "the duration is stated once";
    EXPECT_EQ(1u, count(texts, "72000 samples"));
    EXPECT_EQ(1u, count(texts, "PCM"));
    EXPECT_EQ(1u, count(texts, "48000")) << "the rate is stated once";
    EXPECT_EQ(1u, count(texts, "stereo"));
    EXPECT_TRUE(contains(texts, "24"));
    EXPECT_TRUE(contains(texts, "OK"));
    EXPECT_TRUE(f.allFit);
    EXPECT_LT(f.emptyRight, f.contentWidth / 4) << "an empty band on the right";
    EXPECT_TRUE(shot);
    DestroyWindow(owner);
}

// A path longer than the box keeps its start and its last folder, the file
// name heads the box whole, and the tooltip has the path in full.
TEST(InfoDialog, ALongPathIsElidedInTheMiddle) {
    std::string dir = tempDir();
    for (const char* part :
         {"\\A folder with a rather long name for recordings",
          "\\Another level of folders that the user made", "\\Project 2026 voice-over takes"}) {
        dir += part;
        // CreateDirectoryA makes only the last level of a path, hence one call per folder. The
        // result is ignored because the folders may remain from an earlier run.
        CreateDirectoryA(dir.c_str(), nullptr);
    }
    const std::string path = makeWav(dir + "\\final take of the narration, second version.wav", 1, 22050, 16,
                                     22050, sine(440, 22050, 16));
    // MAX_PATH is 260 with the terminating null, so 259 characters is the most a plain ANSI path
    // can have.
    ASSERT_LT(path.size(), 260u);
    MediaRecord m(path);
    ASSERT_GT(m.result, 0);
    std::string name, folder, tip;
    Fit f;
    ModalDriver driver("#32770", [&](HWND dlg) {
        name = windowText(GetDlgItem(dlg, 300));
        folder = windowText(GetDlgItem(dlg, 301));
        tip = pathTooltip(dlg);
        f = fit(dlg);
        saveWindowPng(dlg, "info_dialog_long_path.png");
        pressButton(dlg, IDOK);
    });
    EXPECT_EQ(IDOK, corMediaShowFileInfo(nullptr, &m.v));
    EXPECT_EQ("final take of the narration, second version.wav", name);
    const size_t dots = folder.find("...");
    // Must stop the test here: with npos, `dots + 3` would wrap round to 2 and the comparisons
    // below would mean nothing.
    ASSERT_NE(std::string::npos, dots) << folder;
    EXPECT_EQ(dir.substr(0, dots), folder.substr(0, dots)) << "the start of the path is kept";
    EXPECT_GE(dots, 3u);
    // Skips the three dots; what follows must be exactly the last folder with its backslash, with
    // no part of the middle one.
    EXPECT_EQ("\\Project 2026 voice-over takes", folder.substr(dots + 3)) << "and its last folder";
    EXPECT_EQ(path, tip);
    EXPECT_TRUE(f.allFit);
    EXPECT_LT(f.emptyRight, f.contentWidth / 4);
}

TEST(InfoDialog, VideoFilesShowTheirFrameSize) {
    if (!haveTool("/usr/bin/ffmpeg")) GTEST_SKIP() << "ffmpeg missing";
    const std::string avi = tempPath("info_box.avi");
    // One second at 25 fps gives the 25 frames expected below, and raw bgr24 video is what the box
    // names "RGB".
    ASSERT_EQ(
        0, runUnix("/usr/bin/ffmpeg -nostdin -y -loglevel error -f lavfi -i testsrc=size=320x240:rate=25 -f "
                   "lavfi -i sine -t 1 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le " +
                   unixPath(avi))
               .exitCode);
    MediaRecord m(avi);
    ASSERT_GT(m.result, 0);
    std::vector<std::string> texts;
    ModalDriver driver("#32770", [&](HWND dlg) {
        texts = staticTexts(dlg);
        saveWindowPng(dlg, "info_dialog_avi.png");
        // Posted rather than sent, so the callback returns before the box starts to close.
        PostMessageA(dlg, WM_CLOSE, 0, 0); // the close box answers like OK
    });
    EXPECT_EQ(IDOK, corMediaShowFileInfo(nullptr, &m.v));
    EXPECT_TRUE(contains(texts, "320 x 240, 25 fps, 25 frames"));
    EXPECT_TRUE(contains(texts, "AVI video"));
    EXPECT_EQ(1u, count(texts, "RGB")) << "the video codec is named once";
    EXPECT_EQ(0u, count(texts, "video codec")) << "no label repeated in its value";
}

TEST(InfoDialog, Mp3FilesNameTheirCodecOnce) {
    if (!haveTool("/usr/bin/ffmpeg")) GTEST_SKIP() << "ffmpeg missing";
    const std::string wav =
        makeWav(tempPath("info_box_src.wav"), 2, 44100, 16, 44100 * 2, sine(440, 44100, 16));
    const std::string mp3 = tempPath("info_box.mp3");
    ASSERT_EQ(0, runUnix("/usr/bin/ffmpeg -nostdin -y -loglevel error -i " + unixPath(wav) +
                         " -c:a libmp3lame -b:a 160k " + unixPath(mp3))
                     .exitCode);
    MediaRecord m(mp3);
    ASSERT_GT(m.result, 0);
    std::vector<std::string> texts;
    Fit f;
    ModalDriver driver("#32770", [&](HWND dlg) {
        texts = staticTexts(dlg);
        f = fit(dlg);
        saveWindowPng(dlg, "info_dialog_mp3.png");
        pressButton(dlg, IDOK);
    });
    EXPECT_EQ(IDOK, corMediaShowFileInfo(nullptr, &m.v));
    EXPECT_EQ(1u, count(texts, "MPEG audio"));
    EXPECT_EQ(1u, count(texts, "Layer-3, 160 kbit/s"));
    EXPECT_TRUE(contains(texts, "16 (decoded)"));
    // The 88200 source frames do not fill whole MP3 frames of 1152: 77 of them hold 88704, about
    // 2.011 seconds. An exact 2.000 therefore needs the encoder's padding left out.
    EXPECT_TRUE(contains(texts, "0:00:02.000"));
    EXPECT_TRUE(f.allFit);
}

TEST(InfoDialog, WithoutFileInformationNothingIsShown) {
    // No driver waits in this test, so a box shown by mistake would stay open and block the run.
    VIDDATA zero = {};
    EXPECT_EQ(-1, corMediaShowFileInfo(nullptr, &zero));
    EXPECT_EQ(-1, corMediaShowFileInfo(nullptr, nullptr));
}

} // namespace

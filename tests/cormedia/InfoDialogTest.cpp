// corMediaShowFileInfo as a user meets it: a modal box owned by the caller's
// window, showing the file's facts, closed with OK.
#include "MediaFixtures.h"
#include "MediaRecord.h"
#include "UnixCommand.h"
#include "ModalDriver.h"
#include "WindowShot.h"
#include <gtest/gtest.h>
#include <vector>

using namespace mediatest;
using namespace testsupport;

namespace {

std::vector<std::string> staticTexts(HWND dlg) {
    std::vector<std::string> texts;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        texts.push_back(windowText(c));
    return texts;
}

bool contains(const std::vector<std::string>& texts, const std::string& part) {
    for (const auto& t : texts)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

TEST(InfoDialog, ShowsTheFileAndClosesWithOk) {
    const std::string path =
        makeWav(tempPath("info_box.wav"), 2, 48000, 24, 48000 * 3 / 2, sine(440, 48000, 24));
    MediaRecord m(path);
    ASSERT_GT(m.result, 0);
    HWND owner = CreateWindowA("STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, owner);
    std::vector<std::string> texts;
    std::string caption;
    HWND seenOwner = nullptr;
    bool shot = false;
    ModalDriver driver("#32770", [&](HWND dlg) {
        caption = windowText(dlg);
        texts = staticTexts(dlg);
        seenOwner = GetWindow(dlg, GW_OWNER);
        shot = saveWindowPng(dlg, tempPath("info_dialog.png"));
        pressButton(dlg, IDOK);
    });
    EXPECT_EQ(IDOK, corMediaShowFileInfo(owner, &m.v));
    EXPECT_TRUE(driver.fired());
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(owner, seenOwner);
    EXPECT_NE(std::string::npos, caption.find("info_box.wav")) << caption;
    EXPECT_TRUE(contains(texts, path));
    EXPECT_TRUE(contains(texts, "Wave audio"));
    EXPECT_TRUE(contains(texts, "0:00:01.500"));
    EXPECT_TRUE(contains(texts, "48000 Hz"));
    EXPECT_TRUE(contains(texts, "24"));
    EXPECT_TRUE(contains(texts, "72000")); // samples
    EXPECT_TRUE(contains(texts, "OK"));
    EXPECT_TRUE(shot);
    DestroyWindow(owner);
}

TEST(InfoDialog, VideoFilesShowTheirFrameSize) {
    if (!haveTool("/usr/bin/ffmpeg")) GTEST_SKIP() << "ffmpeg missing";
    const std::string avi = tempPath("info_box.avi");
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
        saveWindowPng(dlg, tempPath("info_dialog_avi.png"));
        PostMessageA(dlg, WM_CLOSE, 0, 0); // the close box answers like OK
    });
    EXPECT_EQ(IDOK, corMediaShowFileInfo(nullptr, &m.v));
    EXPECT_TRUE(contains(texts, "320 x 240, 25 frames"));
    EXPECT_TRUE(contains(texts, "AVI video"));
}

TEST(InfoDialog, WithoutFileInformationNothingIsShown) {
    VIDDATA zero = {};
    EXPECT_EQ(-1, corMediaShowFileInfo(nullptr, &zero));
    EXPECT_EQ(-1, corMediaShowFileInfo(nullptr, nullptr));
}

} // namespace

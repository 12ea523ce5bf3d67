// The harness itself: the things every other test takes for granted.
#include <gtest/gtest.h>
#include <windows.h>
#include <mmsystem.h>
#include "ModalDriver.h"
#include "WindowShot.h"

// Checks the sound devices, the driving of modal boxes and the reading back of painted windows.
// MessageBoxA blocks its caller, so each ModalDriver is set up before the call, and its callback
// must press a button or the call would not return.
TEST(Platform, SoundCardHasInputAndOutput) {
    EXPECT_GE(waveInGetNumDevs(), 1u);
    EXPECT_GE(waveOutGetNumDevs(), 1u);
    EXPECT_GE(mixerGetNumDevs(), 1u);
}

TEST(Platform, MessageBoxIsDrivenFromItsOwnLoop) {
    std::string seen;
    testsupport::ModalDriver driver("#32770", [&](HWND box) {
        seen = testsupport::messageBoxText(box);
        testsupport::pressButton(box, IDNO);
    });
    int r = MessageBoxA(nullptr, "Keep the take?", "Melvox", MB_YESNO);
    EXPECT_TRUE(driver.fired());
    EXPECT_EQ(seen, "Keep the take?");
    EXPECT_EQ(r, IDNO);
}

TEST(Platform, WindowPaintingIsReadBack) {
    std::string shot;
    bool saved = false;
    COLORREF face = 0;
    testsupport::ModalDriver driver("#32770", [&](HWND box) {
        shot = "platform_messagebox.png";
        saved = testsupport::saveWindowPng(box, shot);
        RECT rc;
        GetClientRect(box, &rc);
        // A point near the lower left corner, clear of text and button, so only the background
        // colour is read.
        face = testsupport::clientPixel(box, 2, rc.bottom - 2);
        testsupport::pressButton(box, IDOK);
    });
    MessageBoxA(nullptr, "Level check", "Melvox", MB_OK);
    EXPECT_TRUE(saved);
    EXPECT_EQ(face, GetSysColor(COLOR_BTNFACE));
    WIN32_FILE_ATTRIBUTE_DATA fa{};
    // The size check catches a file that was created but holds no picture.
    ASSERT_TRUE(GetFileAttributesExA(shot.c_str(), GetFileExInfoStandard, &fa));
    EXPECT_GT(fa.nFileSizeLow, 100u);
}

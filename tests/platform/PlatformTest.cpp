// The harness itself: the things every other test takes for granted.
#include <gtest/gtest.h>
#include <windows.h>
#include <mmsystem.h>
#include "ModalDriver.h"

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

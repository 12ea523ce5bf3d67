// `MelvoxHost voicetest` as a user runs it: a process that has not touched
// the sound system before the dialog opens, so the microphone volume must
// still find the system's mixer (the sound DLL is loaded on first use).
#include "FileCheckFixtures.h"
#include "HostProgram.h"
#include "OwnDesktop.h"
#include <gtest/gtest.h>

namespace {

TEST(HostVoiceTest, TheMicrophoneVolumeIsOnTheSystemMixer) {
    const testsupport::HostRun run = testsupport::runHostProgram(
        "voicetest --auto --png host_voicetest.png", filecheck::folder(), testsupport::ownDesktopName(), 60000);
    const std::string& o = run.output;
    EXPECT_EQ(0u, run.exitCode) << o;
    EXPECT_NE(std::string::npos, o.find("ulShowVoiceTestDlg returned IDOK")) << o;
    EXPECT_NE(std::string::npos, o.find("microphone volume: slider on the system mixer")) << o;
    EXPECT_NE(std::string::npos, o.find("mixer volume ")) << o;
}

} // namespace

// A resource module without template 1000: the dialog cannot be created and
// ulShowVoiceTestDlg returns -1. Run in a child process that loads Melvox
// beside such a copy of MelvoxRC.dll.
#include <gtest/gtest.h>
#include <windows.h>
#include "ModuleCopy.h"

namespace {
TEST(VoiceTestTemplate, MissingTemplateGivesMinusOne) {
    testsupport::ModuleCopy probe("voicetest probe", "voicetest_probe.exe");
    EXPECT_EQ(100u + IDCANCEL, probe.run()) << "with the template the dialog comes up (and is cancelled)";
    ASSERT_TRUE(probe.removeResource("MelvoxRC.dll", RT_DIALOG, 1000));
    EXPECT_TRUE(probe.hasResource("MelvoxRC.dll", RT_BITMAP, 5001)); // only the template went
    EXPECT_EQ(100u - 1, probe.run());
}
} // namespace

// `MelvoxHost check` as a user runs it: a child process whose verdicts and
// message texts come back on its stdout.
#include "FileCheckFixtures.h"
#include "FileChecksRC.h"
#include "HostProgram.h"
#include <gtest/gtest.h>

namespace {

using namespace filecheck;

testsupport::HostRun runHost(const std::string& arguments) {
    return testsupport::runHostProgram("check " + arguments, folder());
}

TEST(HostCheck, PrintsVerdictsAndTheMessagesItAnswered) {
    const std::string wav = make("host.wav", "/usr/bin/sox -n -r 22050 -c 1 -e floating-point -b 32 {out} synth 0.2 sine 440");
    const std::string png = make("host.png", "/usr/bin/convert rose: PNG24:{out}");
    ASSERT_FALSE(wav.empty() || png.empty());

    // The float file is no use without AC3 decoding: one file refused, exit 1.
    const testsupport::HostRun shown = runHost("host.wav host.png");
    EXPECT_EQ(1u, shown.exitCode) << shown.output;
    EXPECT_NE(std::string::npos, shown.output.find("message: " + checkMessage(IDS_CHECK_AUDIO_AC3, wav)))
        << shown.output;
    const size_t pngAt = shown.output.find(png);
    ASSERT_NE(std::string::npos, pngAt) << shown.output;
    EXPECT_NE(std::string::npos, shown.output.find("  image:   usable", pngAt)) << shown.output;
    EXPECT_NE(std::string::npos, shown.output.find("  picture: PNG 70 x 46, 24 bits a pixel", pngAt)) << shown.output;

    const testsupport::HostRun quiet = runHost("host.wav --ac3 1 --quiet");
    EXPECT_EQ(0u, quiet.exitCode) << quiet.output;
    EXPECT_NE(std::string::npos, quiet.output.find("  audio:   usable")) << quiet.output;
    EXPECT_EQ(std::string::npos, quiet.output.find("message:")) << quiet.output;

    EXPECT_EQ(1u, runHost("missing.wav --quiet").exitCode);
    EXPECT_EQ(2u, runHost("host.wav --ac3 x").exitCode);
    EXPECT_EQ(2u, runHost("").exitCode);
}

} // namespace

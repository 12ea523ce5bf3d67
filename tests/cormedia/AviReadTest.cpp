// AVI files made by ffmpeg, read through AVIFile: video length and frame
// size, the audio stream described and decoded.
#include "MediaFixtures.h"
#include "MediaRecord.h"
#include <gtest/gtest.h>
#include <iostream>

using namespace mediatest;

namespace {

const char* kFfmpeg = "/usr/bin/ffmpeg";

struct AviCase {
    const char* name;
    const char* video; // ffmpeg video options, null: no video
    const char* audio; // ffmpeg audio options, null: no audio
};

class AviFiles : public ::testing::TestWithParam<AviCase> {};

TEST_P(AviFiles, Explore) {
    if (!haveTool(kFfmpeg)) GTEST_SKIP() << "ffmpeg missing";
    const AviCase c = GetParam();
    const std::string avi = tempPath(std::string(c.name) + ".avi");
    std::string cmd = std::string(kFfmpeg) + " -nostdin -y -loglevel error";
    if (c.video) cmd += " -f lavfi -i testsrc=size=320x240:rate=25";
    if (c.audio) cmd += " -f lavfi -i sine=frequency=440:sample_rate=44100";
    cmd += " -t 2";
    if (c.video) cmd += std::string(" ") + c.video;
    if (c.audio) cmd += std::string(" ") + c.audio;
    cmd += " " + unixPath(avi);
    ASSERT_EQ(0, runUnix(cmd));
    MediaRecord m(avi);
    char text[260] = {}, codec[260] = {};
    corMediaGetMiscData(&m.v, CORMEDIA_MISC_TEXT, text, sizeof text);
    m.v.dwInfoSelector = CORMEDIA_TEXT_VIDEOCODEC;
    corMediaGetMiscData(&m.v, CORMEDIA_MISC_TEXT, codec, sizeof codec);
    m.v.dwInfoSelector = 0;
    std::cout << c.name << ": r " << m.result << " fmt " << m.v.dwFileFormat << " sig " << m.v.dwFormatSig
              << " v " << m.v.wHasVideo << " a " << m.v.wHasAudio << " len " << m.v.dwVideoLength << " "
              << m.v.wWidth << "x" << m.v.wHeight << " total " << m.v.dwTotalSamples << " rate "
              << m.v.dwSamplesPerSec << " flags " << std::hex << m.v.dwFlags << std::dec << "\n  " << text
              << "\n  " << codec << "\n";
    if (m.v.wHasAudio) {
        ReadSession s(&m.v);
        std::cout << "  begun " << s.begun << " read " << (s.read(0, 1000) != nullptr) << "\n";
    }
}

INSTANTIATE_TEST_SUITE_P(Ffmpeg, AviFiles,
                         ::testing::Values(AviCase{"raw_pcm", "-c:v rawvideo -pix_fmt bgr24",
                                                   "-c:a pcm_s16le"},
                                           AviCase{"mjpeg_pcm", "-c:v mjpeg", "-c:a pcm_s16le"},
                                           AviCase{"cinepak_pcm", "-c:v cinepak", "-c:a pcm_s16le"},
                                           AviCase{"msvideo1_mp3", "-c:v msvideo1", "-c:a libmp3lame"},
                                           AviCase{"mpeg4_only", "-c:v mpeg4", nullptr},
                                           AviCase{"audio_only", nullptr, "-c:a pcm_s16le"}),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace

// AVI files made by ffmpeg, read through AVIFile: video length, frame size
// and codec, the audio stream described and decoded sample-exact.
#include "MediaFixtures.h"
#include "MediaRecord.h"
#include "UnixCommand.h"
#include <gtest/gtest.h>
#include <vfw.h>
#include <cstdlib>
#include <cstring>

using namespace mediatest;
using namespace testsupport;

namespace {

const char* kFfmpeg = "/usr/bin/ffmpeg";

// One row drives both the making of the file and the checks. With a null video the codec, depth
// and frame count are not compared; with a null audio the last three fields are not used.
struct AviCase {
    const char* name;
    const char* video; // ffmpeg video options, null: no video stream
    const char* audio; // ffmpeg audio options, null: no audio stream
    DWORD fourcc;      // the video codec the file names
    WORD depth;        // its bits per pixel
    DWORD frames;      // what ffmpeg writes for 2 s at 25 fps
    bool audioDecoded; // the audio can be decoded here
    int lag;           // our frame i is ffmpeg's frame i + lag (MPEG decoder delay)
    int tolerance;     // largest sample difference to ffmpeg's decode
};

class AviFiles : public ::testing::TestWithParam<AviCase> {};

// Encoding (cinepak above all) takes seconds: each file is made once per build.
std::string makeAvi(const AviCase& c) {
    std::string cmd = std::string(kFfmpeg) + " -nostdin -y -loglevel error";
    if (c.video) cmd += " -f lavfi -i testsrc=size=320x240:rate=25";
    if (c.audio) cmd += " -f lavfi -i sine=frequency=440:sample_rate=44100";
    // Placed after the inputs, the limit applies to the output; the generated picture and tone
    // would otherwise run on without end.
    cmd += " -t 2";
    if (c.video) cmd += std::string(" ") + c.video;
    if (c.audio) cmd += std::string(" ") + c.audio;
    return buildFixture(std::string(c.name) + ".avi", cmd + " -f avi OUT");
}

// Fetches one of the record's texts. The selector is passed inside the record itself, so the
// former value is put back afterwards and later calls see the record unchanged. A negative result
// becomes "(failed)", which shows up in the trace and in comparisons.
std::string text(VIDDATA& v, DWORD selector) {
    char t[260] = {};
    const DWORD keep = v.dwInfoSelector;
    v.dwInfoSelector = selector;
    const int n = corMediaGetMiscData(&v, CORMEDIA_MISC_TEXT, t, sizeof t);
    v.dwInfoSelector = keep;
    return n >= 0 ? t : "(failed)";
}

// Describes the file first, then checks the video fields against the row, and last reads the audio
// and compares it with ffmpeg's own decode. Files without audio leave the test early, after
// checking that they are reported as not readable.
TEST_P(AviFiles, AreDescribedAndTheirAudioDecoded) {
    if (!haveTool(kFfmpeg)) GTEST_SKIP() << "ffmpeg missing";
    const AviCase c = GetParam();
    const std::string avi = makeAvi(c);
    ASSERT_FALSE(avi.empty());
    MediaRecord m(avi);
    // Fatal, because everything below relies on the record having been filled.
    ASSERT_GT(m.result, 0);
    EXPECT_EQ(CORMEDIA_FMT_AVI, m.v.dwFileFormat);
    // Holds for the file with only an audio stream too: the signature follows the container, not
    // the streams found.
    EXPECT_EQ(CORMEDIA_SIG_VIDEO, m.v.dwFormatSig);
    const std::string streams = text(m.v, CORMEDIA_TEXT_STREAMS), codec = text(m.v, CORMEDIA_TEXT_VIDEOCODEC);
    // Adds both texts to each failure reported below, which tells what the reader made of the
    // file.
    SCOPED_TRACE(streams + " / " + codec);

    if (c.video) {
        EXPECT_EQ(1, m.v.wHasVideo);
        EXPECT_EQ(c.frames, m.v.dwVideoLength);
        EXPECT_EQ(320, m.v.wWidth);
        EXPECT_EQ(240, m.v.wHeight);
        // The "no decompressor" flag agrees with what the system offers.
        BITMAPINFOHEADER bih = {};
        bih.biSize = sizeof bih;
        bih.biWidth = 320;
        bih.biHeight = 240;
        bih.biPlanes = 1;
        bih.biBitCount = c.depth;
        bih.biCompression = c.fourcc;
        // Asks Video for Windows for a decompressor of this format, with no particular output
        // format wanted. Uncompressed video has the code 0 (BI_RGB) and needs none, so the search
        // is skipped and the file counts as usable.
        HIC ic = c.fourcc ? ICLocate(ICTYPE_VIDEO, c.fourcc, &bih, nullptr, ICMODE_DECOMPRESS) : nullptr;
        const bool usable = c.fourcc == BI_RGB || ic;
        // ICLocate hands out an open codec, which has to be closed; only whether there was one
        // matters here.
        if (ic) ICClose(ic);
        // The expectation comes from the codecs installed on this machine, so the test holds with
        // or without a decompressor for the file.
        EXPECT_EQ(!usable, (m.v.dwFlags & CORMEDIA_FLAG_NOVIDEO) != 0);
        EXPECT_NE(streams, codec); // the two texts a video check compares
    } else {
        EXPECT_EQ(0, m.v.wHasVideo);
        EXPECT_EQ(0u, m.v.dwVideoLength);
    }

    if (!c.audio) {
        EXPECT_EQ(0, m.v.wHasAudio);
        EXPECT_EQ(0u, m.v.dwTotalSamples);
        EXPECT_EQ(-1, corMediaGetMiscData(&m.v, CORMEDIA_MISC_READABLE, nullptr, 0));
        return;
    }
    EXPECT_EQ(1, m.v.wHasAudio);
    EXPECT_EQ(44100u, m.v.dwSamplesPerSec);
    // Opened before the readable check is known, since a refused session (begun is 0) is a result
    // to be tested as well.
    ReadSession s(&m.v);
    if (!c.audioDecoded) {
        EXPECT_EQ(-1, corMediaGetMiscData(&m.v, CORMEDIA_MISC_READABLE, nullptr, 0));
        EXPECT_EQ(0, s.begun);
        return;
    }
    EXPECT_EQ(0, corMediaGetMiscData(&m.v, CORMEDIA_MISC_READABLE, nullptr, 0));
    ASSERT_EQ(1, s.begun);
    const std::string raw = tempPath(std::string(c.name) + ".raw");
    // ffmpeg decodes the same AVI to bare 16-bit mono samples, so loss from the encoding is in
    // both sides and only the decoders are compared.
    ASSERT_EQ(0, runUnix(std::string(kFfmpeg) + " -nostdin -y -loglevel error -i " + unixPath(avi) +
                         " -f s16le -ac 1 " + unixPath(raw))
                     .exitCode);
    const std::vector<int16_t> ref = readS16(raw);
    // Must be fatal: the loop below reads ref[i + lag], which stays inside ref only if the lengths
    // differ by exactly the lag. With a lag of 529, our sample 0 is ffmpeg's sample 529 and our
    // stream is 529 samples shorter.
    ASSERT_EQ(ref.size() - c.lag, m.v.dwTotalSamples);
    const int16_t* p = reinterpret_cast<const int16_t*>(s.read(0, m.v.dwTotalSamples));
    ASSERT_NE(nullptr, p);
    // Kept as a copy, so the later reads can be compared with it whatever they do to the buffer
    // behind p.
    std::vector<int16_t> ours(p, p + m.v.dwTotalSamples);
    int worst = 0;
    for (size_t i = 0; i < ours.size(); ++i)
        worst = std::max(worst, std::abs(ours[i] - ref[i + c.lag]));
    EXPECT_LE(worst, c.tolerance);
    // Two seconds at 44100 make about 88200 samples, so this jumps back from the end to the
    // middle. PCM must repeat exactly; the MP3 row may differ by 4.
    const int16_t* mid = reinterpret_cast<const int16_t*>(s.read(44000, 100)); // random access
    ASSERT_NE(nullptr, mid);
    for (int i = 0; i < 100; ++i)
        ASSERT_NEAR(ours[44000 + i], mid[i], c.tolerance ? 4 : 0);
    // Asks for 200 samples where 100 are left: the read still succeeds, the first half matches the
    // end of the stream and the rest is filled with zeros.
    const int16_t* tail =
        reinterpret_cast<const int16_t*>(s.read(m.v.dwTotalSamples - 100, 200)); // over the end
    ASSERT_NE(nullptr, tail);
    for (int i = 0; i < 100; ++i)
        ASSERT_NEAR(ours[ours.size() - 100 + i], tail[i], c.tolerance ? 4 : 0);
    for (int i = 100; i < 200; ++i)
        ASSERT_EQ(0, tail[i]);
}

// The row's name becomes the test name as well as the file name, so it has to be unique and made
// of letters, digits and underscores. The MP3 row alone has a lag and a tolerance, and its codec
// gives 51 frames at 16 bits instead of 50 at 24.
INSTANTIATE_TEST_SUITE_P(Ffmpeg, AviFiles,
                         ::testing::Values(AviCase{"raw_pcm", "-c:v rawvideo -pix_fmt bgr24",
                                                   "-c:a pcm_s16le", BI_RGB, 24, 50, true, 0, 0},
                                           AviCase{"mjpeg_pcm", "-c:v mjpeg", "-c:a pcm_s16le",
                                                   mmioFOURCC('M', 'J', 'P', 'G'), 24, 50, true, 0, 0},
                                           AviCase{"cinepak_pcm", "-c:v cinepak", "-c:a pcm_s16le",
                                                   mmioFOURCC('c', 'v', 'i', 'd'), 24, 50, true, 0, 0},
                                           AviCase{"msvideo1_mp3", "-c:v msvideo1", "-c:a libmp3lame",
                                                   mmioFOURCC('M', 'S', 'V', 'C'), 16, 51, true, 529, 8},
                                           AviCase{"mpeg4_only", "-c:v mpeg4", nullptr,
                                                   mmioFOURCC('F', 'M', 'P', '4'), 24, 50, false, 0, 0},
                                           AviCase{"audio_only", nullptr, "-c:a pcm_s16le", 0, 0, 0, true, 0,
                                                   0}),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace

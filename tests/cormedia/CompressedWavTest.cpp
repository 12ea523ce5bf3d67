// WAV files holding compressed audio (ADPCM, G.711, GSM 6.10), made by
// ffmpeg and sox, decoded through the system's ACM codecs and compared
// with ffmpeg's decode of the same file.
#include "MediaFixtures.h"
#include "MediaRecord.h"
#include "UnixCommand.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>

using namespace mediatest;
using namespace testsupport;

namespace {

const char* kFfmpeg = "/usr/bin/ffmpeg";
const char* kSox = "/usr/bin/sox";

struct CodedCase {
    const char* name;
    WORD tag;
    unsigned rate, channels;
    const char* tool; // command making the file from a 16-bit PCM source ($IN) into $OUT
    int tolerance;    // largest sample difference to ffmpeg's decode (IMA
                      // decoders differ in how they round each step)
};

std::string fill(std::string cmd, const std::string& in, const std::string& out) {
    cmd.replace(cmd.find("$IN"), 3, in);
    cmd.replace(cmd.find("$OUT"), 4, out);
    return cmd;
}

class CodedWav : public ::testing::TestWithParam<CodedCase> {};

TEST_P(CodedWav, DecodesThroughTheSystemCodec) {
    if (!haveTool(kFfmpeg) || !haveTool(kSox)) GTEST_SKIP() << "ffmpeg or sox missing";
    const CodedCase c = GetParam();
    const std::string src = tempPath(std::string(c.name) + "_src.wav"),
                      wav = tempPath(std::string(c.name) + ".wav"),
                      raw = tempPath(std::string(c.name) + ".raw");
    makeWav(src, c.channels, c.rate, 16, c.rate * 2, sine(440, c.rate, 16, 0.6));
    ASSERT_EQ(0, runUnix(fill(c.tool, unixPath(src), unixPath(wav))).exitCode);
    ASSERT_EQ(0, runUnix(std::string(kFfmpeg) + " -nostdin -y -loglevel error -i " + unixPath(wav) +
                         " -f s16le " + unixPath(raw))
                     .exitCode);
    const std::vector<int16_t> ref = readS16(raw);

    MediaRecord m(wav);
    ASSERT_GT(m.result, 0);
    EXPECT_EQ(CORMEDIA_FMT_WAV, m.v.dwFileFormat);
    EXPECT_EQ(c.tag, m.v.dwAudioFormat);
    EXPECT_EQ(c.channels, m.v.wChannels);
    EXPECT_EQ(16, m.v.wBitsPerSample); // decoded
    EXPECT_EQ(c.rate, m.v.dwSamplesPerSec);
    // Whole coded blocks may carry a few frames past the source's end.
    EXPECT_GE(m.v.dwTotalSamples, c.rate * 2);
    EXPECT_LE(m.v.dwTotalSamples, ref.size() / c.channels);
    EXPECT_LE(m.v.dwTotalSamples, c.rate * 2 + 1024);
    ASSERT_EQ(0, corMediaGetMiscData(&m.v, CORMEDIA_MISC_READABLE, nullptr, 0));

    ReadSession s(&m.v);
    ASSERT_EQ(1, s.begun);
    const unsigned long total = m.v.dwTotalSamples;
    const int16_t* p = reinterpret_cast<const int16_t*>(s.read(0, total));
    ASSERT_NE(nullptr, p);
    std::vector<int16_t> ours(p, p + total * c.channels);
    int worst = 0;
    for (size_t i = 0; i < ours.size(); ++i)
        worst = std::max(worst, std::abs(ours[i] - ref[i]));
    EXPECT_LE(worst, c.tolerance);

    // Reading backwards restarts the codec and gives the same samples.
    for (unsigned long first : {total - 500, 12345ul, 7ul}) {
        const int16_t* q = reinterpret_cast<const int16_t*>(s.read(first, 400));
        ASSERT_NE(nullptr, q);
        EXPECT_EQ(0, std::memcmp(q, ours.data() + first * c.channels, 400 * c.channels * 2)) << first;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tools, CodedWav,
    ::testing::Values(CodedCase{"ima_adpcm", 0x11, 22050, 2,
                                "/usr/bin/ffmpeg -nostdin -y -loglevel error -i $IN -c:a adpcm_ima_wav $OUT",
                                64},
                      CodedCase{"ms_adpcm", 0x02, 22050, 1,
                                "/usr/bin/ffmpeg -nostdin -y -loglevel error -i $IN -c:a adpcm_ms $OUT", 0},
                      CodedCase{"alaw", 0x06, 8000, 1,
                                "/usr/bin/ffmpeg -nostdin -y -loglevel error -i $IN -c:a pcm_alaw $OUT", 0},
                      CodedCase{"mulaw", 0x07, 8000, 2, "/usr/bin/sox $IN -e mu-law $OUT", 0},
                      CodedCase{"gsm610", 0x31, 8000, 1, "/usr/bin/sox $IN -e gsm-full-rate $OUT", 64}),
    [](const auto& i) { return std::string(i.param.name); });

// A codec this system does not have: the file is described, not decoded.
TEST(CodedWav, UnknownCodecIsDescribedButNotReadable) {
    WavBytes w;
    w.fmt = fmtChunk(0x1234, 2, 44100, 4, 512, 0);
    w.data.assign(512 * 20, 0x11);
    const std::string path = tempPath("unknown_codec.wav");
    writeFile(path, w.build());
    MediaRecord m(path);
    ASSERT_GT(m.result, 0);
    EXPECT_EQ(0x1234u, m.v.dwAudioFormat);
    EXPECT_FALSE(m.v.dwFlags & CORMEDIA_FLAG_EXTFORMAT);
    EXPECT_EQ(-1, corMediaGetMiscData(&m.v, CORMEDIA_MISC_READABLE, nullptr, 0));
    ReadSession s(&m.v);
    EXPECT_EQ(0, s.begun);
    EXPECT_EQ(nullptr, s.h);
}

} // namespace

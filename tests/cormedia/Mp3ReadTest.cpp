// MPEG audio files made by ffmpeg: described and decoded through the
// system's MPEG codec, compared with ffmpeg's own decode of the same file.
#include "MediaFixtures.h"
#include "MediaRecord.h"
#include "UnixCommand.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace mediatest;
using namespace testsupport;

namespace {

// Each case has ffmpeg encode three seconds of noise and decode it back to raw 16-bit samples,
// then opens the same file through the library and checks its description, alignment, sample
// values and seeks. The steps lean on each other: the sample comparison means something only once
// the lag is confirmed, and the full read from frame 0 is the yardstick for the later reads. The
// last test builds its bytes by hand and needs no ffmpeg.
const char* kFfmpeg = "/usr/bin/ffmpeg";

std::string ffmpeg(const std::string& args) {
    return std::string(kFfmpeg) + " -nostdin -y -loglevel error " + args;
}

// The lag counts frames, not values, so it is multiplied by the channel count wherever interleaved
// data is indexed: 529 in stereo skips 1058 values.
struct Mp3Case {
    const char* name;
    unsigned rate, channels;
    const char* options; // encoder options
    int lag;             // our sample i is ffmpeg's sample i + lag
};

// The lag at which `ours` best matches `ref` around the middle.
int bestLag(const int16_t* ours, size_t n, const std::vector<int16_t>& ref, unsigned ch) {
    // Compares the first channel only, over 4000 frames from a quarter of the way in, and keeps
    // the lag with the least squared error. The caller must pass enough frames, as `ours` is read
    // without a bounds check.
    int best = 0;
    double bestErr = 1e300;
    for (int lag = -1200; lag <= 1200; ++lag) {
        double err = 0;
        for (size_t i = n / 4; i < n / 4 + 4000; ++i) {
            const long j = static_cast<long>(i) + lag;
            // A lag that runs outside `ref` scores 1e300, which is not below the starting error,
            // so it can't win.
            if (j < 0 || size_t(j) * ch >= ref.size()) {
                err = 1e300;
                break;
            }
            const double d = double(ours[i * ch]) - ref[j * ch];
            err += d * d;
        }
        if (err < bestErr) bestErr = err, best = lag;
    }
    return best;
}

class Mp3Files : public ::testing::TestWithParam<Mp3Case> {};

TEST_P(Mp3Files, DecodeLikeFfmpegWithinCodecTolerance) {
    if (!haveTool(kFfmpeg)) GTEST_SKIP() << "ffmpeg missing";
    const Mp3Case c = GetParam();
    const std::string mp3 = tempPath(std::string(c.name) + ".mp3"),
                      raw = tempPath(std::string(c.name) + ".raw");
    // Noise doesn't repeat, so one lag stands out; a steady tone would match again a period later.
    ASSERT_EQ(0, runUnix(ffmpeg("-f lavfi -i anoisesrc=d=3:a=0.3:r=" + std::to_string(c.rate) + " -ac " +
                                std::to_string(c.channels) + " " + c.options + " " + unixPath(mp3)))
                     .exitCode);
    ASSERT_EQ(0, runUnix(ffmpeg("-i " + unixPath(mp3) + " -f s16le " + unixPath(raw))).exitCode);
    const std::vector<int16_t> ref = readS16(raw);
    const size_t refFrames = ref.size() / c.channels;

    MediaRecord m(mp3);
    ASSERT_GT(m.result, 0);
    EXPECT_EQ(CORMEDIA_FMT_MPEG, m.v.dwFileFormat);
    EXPECT_EQ(CORMEDIA_SIG_MPEG, m.v.dwFormatSig);
    EXPECT_EQ(1, m.v.wHasAudio);
    EXPECT_EQ(0, m.v.wHasVideo);
    EXPECT_EQ(c.rate, m.v.dwSamplesPerSec);
    EXPECT_EQ(c.channels, m.v.wChannels);
    EXPECT_EQ(16, m.v.wBitsPerSample);
    // With a lag of 529 the library must report 529 frames fewer than ffmpeg decodes.
    EXPECT_EQ(c.lag ? refFrames - c.lag : refFrames, m.v.dwTotalSamples);
    WAVEFORMATEXTENSIBLE x = {};
    ASSERT_EQ(40, corMediaGetMiscData(&m.v, CORMEDIA_MISC_WFX, &x, sizeof x));
    EXPECT_EQ(WAVE_FORMAT_PCM, x.Format.wFormatTag); // what decoding delivers

    ReadSession s(&m.v);
    ASSERT_EQ(1, s.begun);
    const unsigned long total = m.v.dwTotalSamples;
    // The samples are copied out because the session is read again below.
    const int16_t* p = reinterpret_cast<const int16_t*>(s.read(0, total));
    ASSERT_NE(nullptr, p);
    std::vector<int16_t> ours(p, p + size_t(total) * c.channels);
    ASSERT_EQ(c.lag, bestLag(ours.data(), total, ref, c.channels));

    double sq = 0;
    int worst = 0;
    for (size_t i = 0; i < size_t(total) * c.channels; ++i) {
        const int d = std::abs(ours[i] - ref[i + size_t(c.lag) * c.channels]);
        worst = std::max(worst, d);
        sq += double(d) * d;
    }
    EXPECT_LE(worst, 8) << "float vs fixed-point decoders differ by rounding only";
    EXPECT_LT(std::sqrt(sq / ours.size()), 2.0);

    // Random access, forwards and back.
    for (unsigned long first : {total / 2, 1000ul, total - 300, total / 3}) {
        const int16_t* q = reinterpret_cast<const int16_t*>(s.read(first, 600));
        ASSERT_NE(nullptr, q);
        // The read at total - 300 asks for 600 frames but only 300 exist, so in stereo 600 values
        // are compared and the other 600 must be zero.
        const size_t inside = std::min<unsigned long>(600, total - first) * c.channels;
        // Entering the stream at a frame gives the same samples as decoding
        // from the start, up to the decoder's rounding.
        int off = 0;
        for (size_t i = 0; i < inside; ++i)
            off = std::max(off, std::abs(q[i] - ours[first * c.channels + i]));
        EXPECT_LE(off, 4) << "read at " << first;
        for (size_t i = inside; i < 600u * c.channels; ++i)
            ASSERT_EQ(0, q[i]);
    }
}

// The layer II case names its muxer because the output path ends in .mp3, from which ffmpeg would
// otherwise choose.
INSTANTIATE_TEST_SUITE_P(
    Ffmpeg, Mp3Files,
    ::testing::Values(Mp3Case{"cbr_stereo_44k", 44100, 2, "-c:a libmp3lame -b:a 128k", 0},
                      Mp3Case{"vbr_stereo_48k", 48000, 2, "-c:a libmp3lame -q:a 4", 0},
                      Mp3Case{"mono_22k_mpeg2", 22050, 1, "-c:a libmp3lame -b:a 48k", 0},
                      Mp3Case{"id3_tagged", 44100, 2,
                              "-c:a libmp3lame -b:a 96k -metadata title=Song -id3v2_version 3", 0},
                      Mp3Case{"layer2_48k", 48000, 2, "-c:a mp2 -b:a 192k -f mp2", 0},
                      Mp3Case{"no_info_tag", 44100, 2, "-c:a libmp3lame -b:a 128k -write_xing 0", 529}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Mp3Files, GarbageAfterAnId3TagIsRefused) {
    // The tag's size field says 10, so with its 10-byte header it ends at byte 20 and the garbage
    // starts there.
    std::vector<uint8_t> v = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 10};
    v.resize(10 + 10 + 5000, 0xFF); // sync-like bytes but no valid frame headers
    for (size_t i = 20; i < v.size(); i += 3)
        v[i] = 0xFF, v[i + 1] = 0xFF;
    const std::string path = tempPath("fake.mp3");
    writeFile(path, v);
    MediaRecord m(path);
    EXPECT_LE(m.result, 0);
}

} // namespace

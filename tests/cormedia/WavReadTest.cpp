// WAV files written by code: described into VIDDATA and decoded sample-exact.
#include "MediaFixtures.h"
#include "MediaRecord.h"
#include <gtest/gtest.h>
#include <string>
#include <cstring>

using namespace mediatest;

namespace {

struct PcmCase {
    unsigned channels;
    uint32_t rate;
    // Valid bits, not the container size: a 12-bit sample takes two bytes in the file.
    unsigned bits;
    uint32_t frames;
};

class PcmWav : public ::testing::TestWithParam<PcmCase> {};

TEST_P(PcmWav, IsDescribedAndDecodedSampleExact) {
    const PcmCase c = GetParam();
    const std::string path = tempPath("pcm_" + std::to_string(c.channels) + "_" + std::to_string(c.rate) +
                                      "_" + std::to_string(c.bits) + ".wav");
    makeWav(path, c.channels, c.rate, c.bits, c.frames, ramp(c.bits));
    const std::vector<uint8_t> expected = samples(c.channels, c.bits, c.frames, ramp(c.bits));
    // Bytes per frame, with each sample rounded up to whole bytes: 12-bit stereo gives 2 * (19 /
    // 8) = 4.
    const unsigned block = c.channels * ((c.bits + 7) / 8);
    // More than two channels or more than 16 bits must be reported as extensible, so 24-bit stereo
    // is, while 12-bit stereo stays plain PCM.
    const bool ext = c.channels > 2 || c.bits > 16;

    MediaRecord m(path);
    ASSERT_GT(m.result, 0);
    EXPECT_EQ(CORMEDIA_FMT_WAV, m.v.dwFileFormat);
    EXPECT_EQ(CORMEDIA_SIG_WAVE, m.v.dwFormatSig);
    EXPECT_EQ(1, m.v.wHasAudio);
    EXPECT_EQ(0, m.v.wHasVideo);
    EXPECT_EQ(0u, m.v.dwVideoLength);
    EXPECT_EQ(c.frames, m.v.dwTotalSamples);
    EXPECT_EQ(c.channels, m.v.wChannels);
    EXPECT_EQ((c.bits + 7) / 8 * 8, m.v.wBitsPerSample); // the container: 12-bit samples sit in 16
    EXPECT_EQ(c.rate, m.v.dwSamplesPerSec);
    EXPECT_EQ(1u, m.v.dwAudioFormat & 0xFFFF); // extensible PCM reports its sub-format
    EXPECT_TRUE(m.v.dwFlags & CORMEDIA_FLAG_EXTFORMAT);
    EXPECT_EQ(0, corMediaGetMiscData(&m.v, CORMEDIA_MISC_READABLE, nullptr, 0));

    WAVEFORMATEXTENSIBLE x = {};
    ASSERT_GE(corMediaGetMiscData(&m.v, CORMEDIA_MISC_WFX, &x, sizeof x), 0);
    EXPECT_EQ(ext ? WAVE_FORMAT_EXTENSIBLE : WAVE_FORMAT_PCM, x.Format.wFormatTag);
    // 22 is what WAVEFORMATEXTENSIBLE adds to the 18 bytes of WAVEFORMATEX. The valid bits and the
    // sub-format are checked below for plain PCM too, so the call must fill them even when cbSize
    // is 0.
    EXPECT_EQ(ext ? 22 : 0, x.Format.cbSize);
    EXPECT_EQ(c.channels, x.Format.nChannels);
    EXPECT_EQ(block, x.Format.nBlockAlign);
    EXPECT_EQ(block * c.rate, x.Format.nAvgBytesPerSec);
    EXPECT_EQ(c.bits, x.Samples.wValidBitsPerSample);
    EXPECT_TRUE(IsEqualGUID(x.SubFormat, KSDATAFORMAT_SUBTYPE_PCM));

    ReadSession s(&m.v);
    ASSERT_EQ(1, s.begun);
    // Random access in any order, including a range that runs past the end.
    const struct {
        uint32_t first, count;
    } reads[] = {{0, c.frames}, {c.frames / 2, 17}, {1, 1}, {c.frames - 5, 20}, {c.frames + 100, 3}};
    // With 8000 frames the fourth range gives 5 real frames (7995 to 7999) and 15 of silence. The
    // last one starts 100 frames past the end and is all silence, yet must still return a buffer.
    for (auto r : reads) {
        SCOPED_TRACE(testing::Message() << "frames " << r.first << "+" << r.count);
        const unsigned char* p = s.read(r.first, r.count);
        ASSERT_NE(nullptr, p);
        for (uint32_t f = 0; f < r.count; ++f) {
            const uint32_t at = r.first + f;
            for (unsigned b = 0; b < block; ++b) {
                // Silence is 0x80 in unsigned 8-bit PCM and 0 in the signed wider formats.
                const uint8_t want =
                    at < c.frames ? expected[size_t(at) * block + b] : (c.bits == 8 ? 0x80 : 0);
                ASSERT_EQ(want, p[size_t(f) * block + b]) << "frame " << at << " byte " << b;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PcmWav,
                         ::testing::Values(PcmCase{1, 8000, 8, 8000}, PcmCase{2, 44100, 16, 44100},
                                           PcmCase{2, 48000, 24, 4801}, PcmCase{1, 22050, 32, 3000},
                                           PcmCase{6, 48000, 16, 4800}, PcmCase{8, 96000, 24, 960},
                                           PcmCase{2, 11025, 12, 1000}),
                         [](const ::testing::TestParamInfo<PcmCase>& info) {
                             // The frame count is left out of both this name and the temp file's,
                             // so two cases may not differ in that alone.
                             const PcmCase& c = info.param;
                             return "ch" + std::to_string(c.channels) + "_" + std::to_string(c.rate) + "Hz_" +
                                    std::to_string(c.bits) + "bit";
                         });

TEST(FloatWav, IsDescribedAsFloatAndDecodedBitExact) {
    const std::string path = tempPath("float.wav");
    // Values run from -1 to 127/128 in 256 steps, and the second channel sits 1/1024 higher so
    // that swapped channels show: frame 64 holds -0.5 and -0.4990234375.
    auto gen = [](uint32_t f, unsigned c) { return float(f % 256) / 128.0f - 1.0f + float(c) / 1024.0f; };
    makeFloatWav(path, 2, 48000, 1000, gen);
    MediaRecord m(path);
    ASSERT_GT(m.result, 0);
    EXPECT_EQ(3u, m.v.dwAudioFormat);
    EXPECT_EQ(32, m.v.wBitsPerSample);
    ReadSession s(&m.v);
    ASSERT_EQ(1, s.begun);
    const float* p = reinterpret_cast<const float*>(s.read(0, 1000));
    ASSERT_NE(nullptr, p);
    for (uint32_t f = 0; f < 1000; ++f)
        for (unsigned c = 0; c < 2; ++c) {
            volatile float want = gen(f, c); // rounded to float, not x87 precision
            // memcmp takes no pointer to volatile, so the rounded value is copied once more.
            const float w = want;
            // Bits are compared, not values: == would let -0.0 pass for the 0.0 that frame 128
            // holds in the first channel.
            ASSERT_EQ(0, std::memcmp(&w, &p[f * 2 + c], 4)) << f;
        }
}

} // namespace

// Decoding into a wanted format (corMediaReadAudioBeginEx2): channel mixes,
// sample formats, and the delivered format written without overrun.
#include "MediaFixtures.h"
#include "MediaRecord.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>

using namespace mediatest;

namespace {

WAVEFORMATEXTENSIBLE pcm(WORD channels, DWORD rate, WORD bits, bool isFloat = false,
                         bool extensible = false) {
    WAVEFORMATEXTENSIBLE x = {};
    x.Format.wFormatTag = isFloat ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM;
    x.Format.nChannels = channels;
    x.Format.nSamplesPerSec = rate;
    x.Format.wBitsPerSample = bits;
    x.Format.nBlockAlign = channels * bits / 8;
    x.Format.nAvgBytesPerSec = x.Format.nBlockAlign * rate;
    if (extensible) {
        x.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
        x.Format.cbSize = 22;
        x.Samples.wValidBitsPerSample = bits;
        x.dwChannelMask = channels == 2 ? 3 : channels == 6 ? 0x3F : 0;
        x.SubFormat = isFloat ? KSDATAFORMAT_SUBTYPE_IEEE_FLOAT : KSDATAFORMAT_SUBTYPE_PCM;
    }
    return x;
}

CORMEDIA_READREQ request(const void* want, void* result, DWORD size) {
    CORMEDIA_READREQ r = {};
    r.pwfxWant = static_cast<const WAVEFORMATEX*>(want);
    r.pwfxResult = static_cast<WAVEFORMATEX*>(result);
    r.cbResult = size;
    return r;
}

// 5.1 with a constant level per speaker: FL FR FC LFE BL BR.
const int16_t kLevels[6] = {1000, 2000, 3000, 30000, 4000, -5000};

TEST(DownMix, SixChannelsToStereoUseItuCoefficientsWithoutClipping) {
    const std::string path = tempPath("surround.wav");
    makeWav(path, 6, 48000, 16, 4800, [](uint32_t, unsigned c) { return kLevels[c]; });
    MediaRecord m(path);
    ASSERT_GT(m.result, 0);
    auto want = pcm(2, 48000, 16);
    WAVEFORMATEXTENSIBLE got = {};
    auto req = request(&want, &got, 40);
    ReadSession s(&m.v, &req);
    ASSERT_EQ(1, s.begun);
    EXPECT_EQ(2, got.Format.nChannels);
    EXPECT_EQ(4u, got.Format.nBlockAlign);
    const int16_t* p = reinterpret_cast<const int16_t*>(s.read(100, 10));
    ASSERT_NE(nullptr, p);
    // Centre and surround at -3 dB into the fronts, LFE left out, each row
    // scaled by 1 / (1 + 2 * 0.7071) so full-scale input cannot clip.
    const double k = std::sqrt(0.5), norm = 1 + 2 * k;
    const long left = std::lround((kLevels[0] + k * kLevels[2] + k * kLevels[4]) / norm);
    const long right = std::lround((kLevels[1] + k * kLevels[2] + k * kLevels[5]) / norm);
    for (int f = 0; f < 10; ++f) {
        EXPECT_NEAR(left, p[f * 2], 1);
        EXPECT_NEAR(right, p[f * 2 + 1], 1);
    }
}

TEST(DownMix, FullScaleSurroundDoesNotClip) {
    const std::string path = tempPath("loud_surround.wav");
    makeWav(path, 6, 48000, 16, 480, [](uint32_t, unsigned) { return 32767; });
    MediaRecord m(path);
    auto want = pcm(2, 48000, 16);
    auto req = request(&want, nullptr, 0);
    ReadSession s(&m.v, &req);
    ASSERT_EQ(1, s.begun);
    const int16_t* p = reinterpret_cast<const int16_t*>(s.read(0, 4));
    ASSERT_NE(nullptr, p);
    EXPECT_NEAR(32767, p[0], 1);
    EXPECT_NEAR(32767, p[1], 1);
}

TEST(DownMix, MonoGoesToBothSidesUnchanged) {
    const std::string path = tempPath("mono_up.wav");
    makeWav(path, 1, 44100, 16, 1000, ramp(16));
    MediaRecord m(path);
    auto want = pcm(2, 44100, 16);
    auto req = request(&want, nullptr, 0);
    ReadSession s(&m.v, &req);
    ASSERT_EQ(1, s.begun);
    const int16_t* p = reinterpret_cast<const int16_t*>(s.read(0, 1000));
    auto g = ramp(16);
    for (uint32_t f = 0; f < 1000; ++f) {
        ASSERT_EQ(g(f, 0), p[f * 2]);
        ASSERT_EQ(g(f, 0), p[f * 2 + 1]);
    }
}

struct DepthCase {
    const char* name;
    unsigned fromBits;
    bool fromFloat;
    WORD toBits;
    bool toFloat;
    double (*expect)(int32_t source); // the value delivered for a source sample, as a double
};

const DepthCase kDepths[] = {
    {"16_to_24", 16, false, 24, false, [](int32_t v) { return double(v) * 256; }},
    {"16_to_32", 16, false, 32, false, [](int32_t v) { return double(v) * 65536; }},
    {"24_to_16", 24, false, 16, false,
     [](int32_t v) { return std::min(32767.0, std::floor(v / 256.0 + 0.5)); }},
    {"16_to_8", 16, false, 8, false, [](int32_t v) { return std::min(127.0, std::floor(v / 256.0 + 0.5)); }},
    {"16_to_float", 16, false, 32, true, [](int32_t v) { return v / 32768.0; }},
    {"8_to_16", 8, false, 16, false, [](int32_t v) { return double(v) * 256; }},
};

class Depth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(Depth, ConvertsEverySample) {
    const DepthCase c = GetParam();
    const std::string path = tempPath(std::string("depth_") + c.name + ".wav");
    makeWav(path, 2, 32000, c.fromBits, 3000, ramp(c.fromBits));
    MediaRecord m(path);
    ASSERT_GT(m.result, 0);
    auto want = pcm(2, 32000, c.toBits, c.toFloat, c.toBits > 16);
    WAVEFORMATEX got18[2] = {};
    std::memset(got18, 0xCD, sizeof got18);
    auto req = request(&want, got18, 18);
    ReadSession s(&m.v, &req);
    ASSERT_EQ(1, s.begun);
    EXPECT_EQ(c.toFloat ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM, got18[0].wFormatTag); // plain in 18 bytes
    EXPECT_EQ(c.toBits, got18[0].wBitsPerSample);
    EXPECT_EQ(0, got18[0].cbSize);
    const uint8_t* after = reinterpret_cast<const uint8_t*>(got18) + 18;
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(0xCD, after[i]) << "wrote past the 18-byte result";

    const uint8_t* p = s.read(0, 3000);
    ASSERT_NE(nullptr, p);
    auto g = ramp(c.fromBits);
    const unsigned bytes = c.toBits / 8;
    for (uint32_t i = 0; i < 6000; ++i) {
        const uint8_t* q = p + i * bytes;
        double v;
        if (c.toFloat) {
            float f;
            std::memcpy(&f, q, 4);
            v = f;
        } else if (bytes == 1) {
            v = int(q[0]) - 128;
        } else {
            int32_t x = 0;
            std::memcpy(reinterpret_cast<uint8_t*>(&x) + 4 - bytes, q, bytes);
            v = x >> (32 - 8 * bytes);
        }
        ASSERT_DOUBLE_EQ(c.expect(g(i / 2, i % 2)), v) << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Depth, ::testing::ValuesIn(kDepths),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ResultFormat, ExtensibleIn40BytesAndNothingWrittenPastIt) {
    const std::string path = tempPath("surround_ext.wav");
    makeWav(path, 6, 48000, 24, 480, ramp(24));
    MediaRecord m(path);
    auto want = pcm(6, 48000, 16, false, true);
    uint8_t buf[48];
    std::memset(buf, 0xCD, sizeof buf);
    auto req = request(&want, buf, 40);
    ReadSession s(&m.v, &req);
    ASSERT_EQ(1, s.begun);
    WAVEFORMATEXTENSIBLE got;
    std::memcpy(&got, buf, 40);
    EXPECT_EQ(WAVE_FORMAT_EXTENSIBLE, got.Format.wFormatTag);
    EXPECT_EQ(22, got.Format.cbSize);
    EXPECT_EQ(6, got.Format.nChannels);
    EXPECT_EQ(16, got.Format.wBitsPerSample);
    EXPECT_EQ(0x3Fu, got.dwChannelMask);
    EXPECT_TRUE(IsEqualGUID(KSDATAFORMAT_SUBTYPE_PCM, got.SubFormat));
    for (int i = 40; i < 48; ++i)
        ASSERT_EQ(0xCD, buf[i]);
}

TEST(ResultFormat, RefusedRequestsLeaveNoSession) {
    const std::string path = tempPath("req_src.wav");
    makeWav(path, 2, 44100, 16, 100, ramp(16));
    MediaRecord m(path);
    auto otherRate = pcm(2, 48000, 16);
    auto mp3 = pcm(2, 44100, 16);
    mp3.Format.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
    auto manyChannels = pcm(2, 44100, 16);
    manyChannels.Format.nChannels = 200;
    auto ok = pcm(2, 44100, 16);
    WAVEFORMATEX small[2];
    const struct {
        const char* name;
        CORMEDIA_READREQ req;
    } cases[] = {
        {"no resampling", request(&otherRate, nullptr, 0)},
        {"not linear PCM", request(&mp3, nullptr, 0)},
        {"absurd channels", request(&manyChannels, nullptr, 0)},
        {"result buffer too small", request(&ok, small, 10)},
    };
    for (auto c : cases) {
        void* h = reinterpret_cast<void*>(1);
        EXPECT_EQ(0, corMediaReadAudioBeginEx2(&m.v, &h, &c.req)) << c.name;
        EXPECT_EQ(nullptr, h) << c.name;
    }
    void* h = nullptr;
    EXPECT_EQ(0, corMediaReadAudioBeginEx2(&m.v, &h, nullptr));
}

TEST(ResultFormat, NoWantedFormatOrZeroFieldsTakeTheFilesFormat) {
    const std::string path = tempPath("req_default.wav");
    makeWav(path, 2, 44100, 16, 100, ramp(16));
    MediaRecord m(path);
    WAVEFORMATEX zero = {};
    zero.wFormatTag = WAVE_FORMAT_PCM;
    const WAVEFORMATEX* wants[] = {nullptr, &zero};
    for (const WAVEFORMATEX* want : wants) {
        WAVEFORMATEX got = {};
        auto req = request(want, &got, 18);
        ReadSession s(&m.v, &req);
        ASSERT_EQ(1, s.begun);
        EXPECT_EQ(2, got.nChannels);
        EXPECT_EQ(44100u, got.nSamplesPerSec);
        EXPECT_EQ(16, got.wBitsPerSample);
        EXPECT_EQ(4, got.nBlockAlign);
        const uint8_t* p = s.read(0, 100);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0, std::memcmp(p, samples(2, 16, 100, ramp(16)).data(), 400));
    }
}

} // namespace

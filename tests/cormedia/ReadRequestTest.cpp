// Decoding into a wanted format (corMediaReadAudioBeginEx2): channel mixes,
// sample formats, and the delivered format written without overrun.
#include "MediaFixtures.h"
#include "MediaRecord.h"
#include "UnixCommand.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace mediatest;
using namespace testsupport;

namespace {

// Fills a plain or extensible wave format from a few numbers. The block and byte rates follow from
// them: 6 channels of 16 bits give a block of 12 bytes, and at 48000 Hz 576000 bytes a second. The
// structure starts out zeroed, so a plain format leaves here with cbSize 0, and since Format is
// its first member, its address can be passed where a WAVEFORMATEX is wanted.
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
        // The tag set above gives way to the extensible one, so the sample type now lives in
        // SubFormat alone. cbSize counts the bytes after the 18-byte WAVEFORMATEX: 18 + 22 = 40,
        // the size the tests pass for an extensible result.
        x.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
        x.Format.cbSize = 22;
        x.Samples.wValidBitsPerSample = bits;
        // Mask 3 is front left and right, 0x3F the six speakers of 5.1. Other channel counts get
        // 0, which assigns no speaker positions.
        x.dwChannelMask = channels == 2 ? 3 : channels == 6 ? 0x3F : 0;
        x.SubFormat = isFloat ? KSDATAFORMAT_SUBTYPE_IEEE_FLOAT : KSDATAFORMAT_SUBTYPE_PCM;
    }
    return x;
}

// Only the pointers are stored, so the wanted format and the result buffer have to stay alive for
// as long as the request is in use. The size is the room the library is told it has at `result`,
// which a test may set smaller than the real buffer to catch an overrun.
CORMEDIA_READREQ request(const void* want, void* result, DWORD size) {
    CORMEDIA_READREQ r = {};
    r.pwfxWant = static_cast<const WAVEFORMATEX*>(want);
    r.pwfxResult = static_cast<WAVEFORMATEX*>(result);
    r.cbResult = size;
    return r;
}

// Channel mixes of constant levels: what each output channel carries.
struct MixCase {
    const char* name;
    std::vector<int16_t> levels; // per source channel (default layout)
    WORD outChannels;
    std::vector<double> expect; // per output channel
};

// kK is 0.7071, the -3 dB weight. kNorm is 2.4142, the sum of the three weights that feed one
// front channel (1 for itself, kK each for centre and surround).
const double kK = std::sqrt(0.5), kNorm = 1 + 2 * kK;

// In the first row left comes to (1000 + 2121.3 + 2828.4) / 2.4142 = 2464.5 and right to (2000 +
// 2121.3 - 3535.5) / 2.4142 = 242.6. The LFE level of 30000 is far larger than the others, so a
// leak of it into either side would show at once.
const MixCase kMixes[] = {
    // 5.1 (FL FR FC LFE BL BR) to stereo: centre and surround at -3 dB into
    // the fronts, LFE left out, each row scaled by 1 / (1 + 2 * 0.7071) so
    // full-scale input cannot clip.
    {"surround_to_stereo_itu",
     {1000, 2000, 3000, 30000, 4000, -5000},
     2,
     {(1000 + kK * 3000 + kK * 4000) / kNorm, (2000 + kK * 3000 + kK * -5000) / kNorm}},
    {"full_scale_surround_does_not_clip", {32767, 32767, 32767, 32767, 32767, 32767}, 2, {32767, 32767}},
    {"mono_to_both_sides_unchanged", {-12345}, 2, {-12345, -12345}},
};

class DownMix : public ::testing::TestWithParam<MixCase> {};

// Each source channel holds one constant level for the whole file, so the expected output does not
// depend on which frames are read. That leaves the mixing weights as the only thing measured.
TEST_P(DownMix, GivesEachChannelItsShare) {
    const MixCase& c = GetParam();
    const std::string path = tempPath(std::string("mix_") + c.name + ".wav");
    const auto levels = c.levels;
    makeWav(path, unsigned(levels.size()), 48000, 16, 4800,
            [levels](uint32_t, unsigned ch) { return levels[ch]; });
    MediaRecord m(path);
    ASSERT_GT(m.result, 0);
    auto want = pcm(c.outChannels, 48000, 16);
    WAVEFORMATEXTENSIBLE got = {};
    auto req = request(&want, &got, 40);
    ReadSession s(&m.v, &req);
    ASSERT_EQ(1, s.begun);
    EXPECT_EQ(c.outChannels, got.Format.nChannels);
    EXPECT_EQ(c.outChannels * 2u, got.Format.nBlockAlign);
    // The read starts at frame 100, well inside the 4800 frames of the file.
    const int16_t* p = reinterpret_cast<const int16_t*>(s.read(100, 10));
    ASSERT_NE(nullptr, p);
    // The samples are interleaved, so channel o of frame f sits at f * outChannels + o. The
    // tolerance of 1 leaves room for a different rounding of the fractional mix.
    for (int f = 0; f < 10; ++f)
        for (WORD o = 0; o < c.outChannels; ++o)
            EXPECT_NEAR(std::lround(c.expect[o]), p[f * c.outChannels + o], 1) << "channel " << o;
}

INSTANTIATE_TEST_SUITE_P(Table, DownMix, ::testing::ValuesIn(kMixes),
                         [](const auto& i) { return std::string(i.param.name); });

struct DepthCase {
    const char* name;
    unsigned fromBits;
    bool fromFloat;
    WORD toBits;
    bool toFloat;
    double (*expect)(int32_t source); // the value delivered for a source sample, as a double
};

// Widening multiplies by a power of two: 256 for 8 more bits, 65536 for 16 more. Narrowing rounds
// half up and then needs a ceiling: the 24-bit maximum 8388607 / 256 + 0.5 floors to 32768, one
// more than 16 bits can hold, so 32767 is expected. The negative end needs no such limit, as
// -8388608 / 256 + 0.5 floors to -32768.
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
    // Targets above 16 bits are asked for in the extensible form and the others in the plain one.
    // The result is expected to be plain in both cases, because only 18 bytes are offered for it.
    auto want = pcm(2, 32000, c.toBits, c.toFloat, c.toBits > 16);
    // Two elements make 36 bytes, but the request admits to 18. The second element is the guard
    // area, and the 0xCD fill makes a stray write into it visible.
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
    // The same generator that filled the file supplies the source values, so the expected output
    // is worked out from what went in and not from a second decode.
    auto g = ramp(c.fromBits);
    const unsigned bytes = c.toBits / 8;
    // 3000 stereo frames are 6000 samples: i / 2 is the frame and i % 2 the channel.
    for (uint32_t i = 0; i < 6000; ++i) {
        const uint8_t* q = p + i * bytes;
        double v;
        if (c.toFloat) {
            float f;
            std::memcpy(&f, q, 4);
            v = f;
        } else if (bytes == 1) {
            // 8-bit WAV samples are unsigned with silence at 128, so byte 0 stands for -128 and
            // 255 for 127.
            v = int(q[0]) - 128;
        } else {
            int32_t x = 0;
            // The sample's bytes go into the top of the little-endian integer, so the shift back
            // down carries the sign along. For 24 bits they land at offset 1 and the shift is 8:
            // bytes FF FF FF become 0xFFFFFF00, which shifts to -1.
            std::memcpy(reinterpret_cast<uint8_t*>(&x) + 4 - bytes, q, bytes);
            v = x >> (32 - 8 * bytes);
        }
        // Exact comparison works here because the expected values are whole numbers or, for float,
        // a 16-bit value over 32768, which a float holds without rounding.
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
    // 40 bytes for the result and 8 guard bytes behind them.
    uint8_t buf[48];
    std::memset(buf, 0xCD, sizeof buf);
    auto req = request(&want, buf, 40);
    ReadSession s(&m.v, &req);
    ASSERT_EQ(1, s.begun);
    WAVEFORMATEXTENSIBLE got;
    // Copied out because a byte array need not be aligned for the structure.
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

// A refused request has to return 0 and also clear the caller's handle, so that a host which looks
// only at the handle does not go on with a stale value.
TEST(ResultFormat, RefusedRequestsLeaveNoSession) {
    const std::string path = tempPath("req_src.wav");
    makeWav(path, 2, 44100, 16, 100, ramp(16));
    MediaRecord m(path);
    auto absurdRate = pcm(2, 5000000, 16);
    auto mp3 = pcm(2, 44100, 16);
    mp3.Format.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
    auto manyChannels = pcm(2, 44100, 16);
    manyChannels.Format.nChannels = 200;
    // This format matches the file, which leaves the 10-byte result size, less than the 18 of a
    // WAVEFORMATEX, as the reason for refusal.
    auto ok = pcm(2, 44100, 16);
    WAVEFORMATEX small[2];
    const struct {
        const char* name;
        CORMEDIA_READREQ req;
    } cases[] = {
        {"absurd rate", request(&absurdRate, nullptr, 0)},
        {"not linear PCM", request(&mp3, nullptr, 0)},
        {"absurd channels", request(&manyChannels, nullptr, 0)},
        {"result buffer too small", request(&ok, small, 10)},
    };
    for (auto c : cases) {
        // Starting from a non-null value shows that the null seen afterwards was written by the
        // call.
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
    // Only the tag is set. Channels, rate and bits stay 0, and each of them is expected to be
    // taken from the file, just as when no format is given.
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
        // 100 frames of 4 bytes, compared with the samples the file was made from.
        EXPECT_EQ(0, std::memcmp(p, samples(2, 16, 100, ramp(16)).data(), 400));
    }
}

} // namespace

namespace {

// A 5.1 file made by sox (WAVE_FORMAT_EXTENSIBLE, mask 0x3F): the record a
// host keeps from misc data 109 is itself a valid wanted format, and
// decoding into it gives sox's own samples.
TEST(SoxSurround, ExtensibleRecordAsWantedFormatGivesTheFilesSamples) {
    if (!haveTool("/usr/bin/sox")) GTEST_SKIP() << "sox missing";
    const std::string wav = tempPath("sox51.wav"), raw = tempPath("sox51.raw");
    ASSERT_EQ(0, runUnix("/usr/bin/sox -n -r 48000 -b 24 -c 6 " + unixPath(wav) +
                         " synth 0.5 sine 100 sine 200 sine 300 sine 400 sine 500 sine 600")
                     .exitCode);
    ASSERT_EQ(0, runUnix("/usr/bin/sox " + unixPath(wav) + " -t raw " + unixPath(raw)).exitCode);
    // The headerless copy holds just the interleaved 24-bit samples, so it can be compared byte
    // for byte with what the library delivers.
    const std::vector<uint8_t> ref = readFile(raw);
    MediaRecord m(wav);
    ASSERT_GT(m.result, 0);
    EXPECT_EQ(6, m.v.wChannels);
    EXPECT_EQ(24, m.v.wBitsPerSample);
    // Half a second at 48000 Hz.
    EXPECT_EQ(24000u, m.v.dwTotalSamples);
    WAVEFORMATEXTENSIBLE x = {};
    ASSERT_EQ(40, corMediaGetMiscData(&m.v, CORMEDIA_MISC_WFX, &x, sizeof x));
    EXPECT_EQ(WAVE_FORMAT_EXTENSIBLE, x.Format.wFormatTag);
    EXPECT_EQ(0x3Fu, x.dwChannelMask);
    EXPECT_EQ(24, x.Samples.wValidBitsPerSample);
    EXPECT_TRUE(IsEqualGUID(KSDATAFORMAT_SUBTYPE_PCM, x.SubFormat));

    WAVEFORMATEXTENSIBLE got = {};
    // The record goes back in exactly as the library gave it, and the delivered format is then
    // expected to match it in all 40 bytes.
    auto req = request(&x, &got, 40);
    ReadSession s(&m.v, &req);
    ASSERT_EQ(1, s.begun);
    EXPECT_EQ(0, std::memcmp(&x, &got, 40));
    // A frame is 6 channels of 3 bytes, 18 in all. The size has to be settled before the
    // comparison below, which takes its length from `ref` while the read delivers 24000 frames.
    ASSERT_EQ(ref.size(), 24000u * 18);
    const uint8_t* p = s.read(0, 24000);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0, std::memcmp(p, ref.data(), ref.size()));
}

} // namespace

namespace {

struct RateCase {
    const char* name;
    unsigned from, to;
    double hz;
};

class Rates : public ::testing::TestWithParam<RateCase> {};

// Another rate than the file's: a sine stays a sine of the same frequency,
// every output frame can be read on its own, and the length scales.
TEST_P(Rates, ConvertTheRateWithRandomAccess) {
    const RateCase c = GetParam();
    const std::string path = tempPath(std::string("rate_") + c.name + ".wav");
    const uint32_t frames = c.from; // one second
    makeWav(path, 2, c.from, 16, frames, sine(c.hz, c.from, 16, 0.5));
    MediaRecord m(path);
    auto want = pcm(2, c.to, 16);
    WAVEFORMATEX got = {};
    auto req = request(&want, &got, 18);
    ReadSession s(&m.v, &req);
    ASSERT_EQ(1, s.begun);
    EXPECT_EQ(c.to, got.nSamplesPerSec);
    const int16_t* p = reinterpret_cast<const int16_t*>(s.read(0, c.to));
    ASSERT_NE(nullptr, p);
    // The first read is kept as a copy, since the later reads on this session are compared with it
    // and the buffer behind `p` belongs to the library.
    std::vector<int16_t> all(p, p + c.to * 2);
    // The reference is the same tone generated directly at the target rate, so a wrong frequency
    // or a shift in time shows up as a difference too.
    auto expect = sine(c.hz, c.to, 16, 0.5);
    int worst = 0;
    for (uint32_t f = 200; f < c.to - 200; ++f) // away from the edges, where silence borders the sound
        for (unsigned ch = 0; ch < 2; ++ch)
            worst = std::max(worst, std::abs(all[f * 2 + ch] - expect(f, ch)));
    // 12 steps against an amplitude of 16384 is an error about 63 dB below the tone.
    EXPECT_LE(worst, 12) << "of 16384";
    // The starts jump forward, back to near the beginning and then close to the end: for 48000 Hz
    // they are 16000, 17 and 47950. A converter that carried state over from the previous read
    // would give other bytes than the one long read did. The last start plus 40 frames still ends
    // 10 frames short of the end.
    for (uint32_t first : {c.to / 3, 17u, c.to - 50}) {
        const int16_t* q = reinterpret_cast<const int16_t*>(s.read(first, 40));
        ASSERT_NE(nullptr, q);
        EXPECT_EQ(0, std::memcmp(q, all.data() + first * 2, 40 * 4)) << first;
    }
    // Reading from the first frame after the end still succeeds and gives silence: 10 stereo
    // frames, 20 zero samples.
    const int16_t* after = reinterpret_cast<const int16_t*>(s.read(c.to, 10)); // past the end
    ASSERT_NE(nullptr, after);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(0, after[i]);
}

INSTANTIATE_TEST_SUITE_P(Table, Rates,
                         ::testing::Values(RateCase{"up_44k_to_48k", 44100, 48000, 1000},
                                           RateCase{"down_48k_to_22k", 48000, 22050, 1000},
                                           RateCase{"up_8k_to_44k", 8000, 44100, 440}),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace

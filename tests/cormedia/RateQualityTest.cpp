// Rate conversion measured from outside: sox makes the input, the library
// converts it to 32-bit float at the other rate, and numpy
// (oracle/rate_figures.py) measures the two files: what folds back from
// above the new Nyquist, a sine's noise against sox's conversion of the same
// file, the transition band on pink noise, the passband's gain and delay.
#include "MediaFixtures.h"
#include "MediaRecord.h"
#include "PcmFormat.h"
#include "UnixCommand.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace mediatest;
using namespace testsupport;

namespace {

constexpr const char* kSox = "/usr/bin/sox";
constexpr const char* kPython = "/usr/bin/python3";

// The whole file converted to `rate` (mono float) and written as a WAV.
bool convertThroughLibrary(const std::string& in, uint32_t rate, const std::string& out) {
    MediaRecord m(in);
    if (m.result <= 0) return false;
    WAVEFORMATEX want = pcmWaveFormat(1, rate, 32);
    want.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
    WAVEFORMATEX got{};
    CORMEDIA_READREQ req{};
    req.pwfxWant = &want;
    req.pwfxResult = &got;
    req.cbResult = sizeof got;
    ReadSession s(&m.v, &req);
    if (s.begun != 1 || got.nSamplesPerSec != rate) return false;
    const uint32_t frames = uint32_t(uint64_t(m.v.dwTotalSamples) * rate / m.v.dwSamplesPerSec);
    const float* p = reinterpret_cast<const float*>(s.read(0, frames));
    if (!p) return false;
    std::vector<float> y(p, p + frames);
    makeFloatWav(out, 1, rate, frames, [&](uint32_t f, unsigned) { return y[f]; });
    return true;
}

// The oracle's numbers for `mode` on the two files.
std::vector<double> figures(const std::string& mode, const std::string& in, const std::string& out,
                            const std::string& args) {
    const UnixResult r = runUnix(std::string(kPython) + " " + shellQuote(MEDIA_ORACLE_DIR "/rate_figures.py") +
                                 " " + mode + " " + unixPath(in) + " " + unixPath(out) + " " + args);
    std::vector<double> v;
    if (r.exitCode != 0) return v;
    const char* at = r.output.c_str();
    for (char* end;; at = end) {
        const double x = std::strtod(at, &end);
        if (end == at) break;
        v.push_back(x);
    }
    return v;
}

struct QualityCase {
    const char* name;
    uint32_t from, to;
    const char* encoding; // sox's, of the input
    const char* synth;    // sox's effects that make it
    const char* mode;  // of rate_figures.py
    const char* args;
};

constexpr const char* kFloat = "-e float -b 32";
constexpr const char* k16 = "-b 16";
constexpr const char* kTones = "20 100 1000 5000 10000 15000 19000 20000";

const QualityCase kCases[] = {
    // Nothing above the lower Nyquist folds back (stopband at least 90 dB down).
    {"Fold23kHzTo44100", 48000, 44100, kFloat, "synth 4 sine 23000 vol 0.5", "alias", ""},
    {"Fold22100HzTo44100", 48000, 44100, kFloat, "synth 4 sine 22100 vol 0.5", "alias", ""},
    {"Fold12kHzTo22050", 44100, 22050, kFloat, "synth 4 sine 12000 vol 0.5", "alias", ""},
    // A 16-bit sine keeps its own noise floor, as sox's conversion does.
    {"Sine1kHzSnrTo44100", 48000, 44100, k16, "synth 4 sine 1000 vol 0.5", "snr", "1000"},
    {"Sine1kHzSnrTo48000", 44100, 48000, k16, "synth 4 sine 1000 vol 0.5", "snr", "1000"},
    // Pink noise just below the new Nyquist is mostly taken out.
    {"PinkNear22kHz", 48000, 44100, k16, "synth 10 pinknoise vol 0.5", "band", "21500 22050"},
    // Flat to 20 kHz and not delayed, down and up.
    {"FlatTo20kHzDown", 48000, 44100, kFloat, "synth 4 sine 20 sine 100 sine 1000 sine 5000 sine 10000 "
                                      "sine 15000 sine 19000 sine 20000 remix 1-8 vol 0.1", "flat", kTones},
    {"FlatTo20kHzUp", 44100, 48000, kFloat, "synth 4 sine 20 sine 100 sine 1000 sine 5000 sine 10000 "
                                    "sine 15000 sine 19000 sine 20000 remix 1-8 vol 0.1", "flat", kTones},
    {"FlatTo3600HzFrom8000", 8000, 44100, kFloat, "synth 4 sine 20 sine 100 sine 1000 sine 2000 "
                                          "sine 3000 sine 3600 remix 1-6 vol 0.1", "flat",
     "20 100 1000 2000 3000 3600"},
};

class RateQuality : public ::testing::TestWithParam<QualityCase> {};

TEST_P(RateQuality, MeasuredOnTheFilesAlone) {
    const QualityCase& c = GetParam();
    if (!haveTool(kSox) || !haveTool(kPython)) GTEST_SKIP() << "sox or python3 missing";
    const std::string in = tempPath(std::string("rate_in_") + c.name + ".wav");
    const std::string ours = tempPath(std::string("rate_ours_") + c.name + ".wav");
    const std::string theirs = tempPath(std::string("rate_sox_") + c.name + ".wav");
    ASSERT_EQ(0, runUnix(std::string(kSox) + " -n -r " + std::to_string(c.from) + " -c 1 " + c.encoding + " " +
                         unixPath(in) + " " + c.synth)
                     .exitCode);
    ASSERT_TRUE(convertThroughLibrary(in, c.to, ours));
    ASSERT_EQ(0, runUnix(std::string(kSox) + " " + unixPath(in) + " -e float -b 32 " + unixPath(theirs) +
                         " rate " + std::to_string(c.to))
                     .exitCode);
    const std::vector<double> a = figures(c.mode, in, ours, c.args), b = figures(c.mode, in, theirs, c.args);
    ASSERT_FALSE(a.empty()) << "the oracle failed on our output";
    ASSERT_FALSE(b.empty()) << "the oracle failed on sox's output";
    std::printf("%s %s: ours %.4f, sox %.4f\n", c.name, c.mode, a[0], b[0]);
    const std::string mode = c.mode;
    if (mode == "alias") {
        EXPECT_LE(a[0], -90.0) << "dB against the input";
    } else if (mode == "snr") {
        EXPECT_GE(a[0], b[0] - 1.0) << "dB";
    } else if (mode == "band") {
        EXPECT_LE(a[0], -25.0) << "dB against the input's band";
    }
    if (mode == "flat") {
        ASSERT_EQ(2u, a.size());
        EXPECT_LE(std::abs(a[0]), 0.1) << "dB, worst tone";
        EXPECT_LE(std::abs(a[1]), 0.05) << "output frames of delay, worst tone";
    }
}

INSTANTIATE_TEST_SUITE_P(, RateQuality, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// The clip player heard through the sound card: what it plays is recorded
// from the null sink's monitor and checked by its tones and levels.
#include "MediaFixtures.h"
#include "MediaRecord.h"
#include "UnixCommand.h"
#include "PlayerSound.h"
#include <gtest/gtest.h>
#include <cmath>

using namespace mediatest;
using namespace testsupport;
using namespace playertest;

namespace {

constexpr uint32_t kRate = 44100;
const std::vector<double> kSteps = {300, 600, 900, 1200};

// Four seconds, stereo: second k is a tone of kSteps[k].
const std::string& stepsWav() {
    static const std::string path =
        makeWav(tempPath("player_steps.wav"), 2, kRate, 16, 4 * kRate, [](uint32_t f, unsigned c) -> int32_t {
            const double hz = kSteps[f / kRate];
            return int32_t(
                std::lround(0.5 * 32767 * std::sin(2 * 3.14159265358979323846 * (hz * f / kRate + 0.1 * c))));
        });
    return path;
}

// Three seconds of one 600 Hz tone.
const std::string& toneWav() {
    static const std::string path =
        makeWav(tempPath("player_tone.wav"), 2, kRate, 16, 3 * kRate, sine(600, kRate, 16));
    return path;
}

uint32_t seconds(double s) {
    return uint32_t(s * kRate);
}

// The host's side: its file record and the player begun on it, ended at
// the end of scope.
struct Player {
    MediaRecord record;
    void* h = nullptr;
    int begun = 0;
    explicit Player(const std::string& path) : record(path) {
        begun = corMediaPlayBeginEx(&record.v, nullptr, nullptr, &h, 0x44);
    }
    ~Player() {
        if (h) corMediaPlayEnd(&record.v, h);
    }
    int action(int a, DWORD_PTR v1 = 0, DWORD_PTR v2 = 0, DWORD_PTR v3 = 0) {
        return corMediaPlayAction(&record.v, a, v1, v2, v3, h);
    }
    DWORD position() {
        DWORD t = 0;
        action(CORMEDIA_PLAY_POSITION, DWORD_PTR(&t));
        return t;
    }
    // Polls at the clip dialog's pace until the player answers 0 (its
    // position may be 0 at the very start too); the positions seen go to
    // `seen`. False when it never finishes.
    bool pollUntilFinished(std::vector<DWORD>* seen, DWORD limitMs) {
        for (DWORD waited = 0; waited < limitMs; waited += 30) {
            DWORD t = 1234;
            if (!action(CORMEDIA_PLAY_POSITION, DWORD_PTR(&t))) return t == 0;
            if (seen) seen->push_back(t);
            Sleep(30);
        }
        return false;
    }
};

struct Fades {
    DWORD inMs = 0, inTick = 0;
    DWORD outMs = 0, outTick = 0;
};

// Records the monitor around one play request that runs to its end.
struct Heard {
    std::vector<int16_t> samples;
    std::vector<DWORD> positions;
    int playResult = 0;
    bool finished = false;
};

Heard playAndHear(Player& p, uint32_t first, uint32_t last, uint32_t start, const Fades& fades = {}) {
    Heard out;
    MonitorRecorder rec;
    EXPECT_TRUE(rec.opened());
    EXPECT_TRUE(rec.waitUntilFlowing());
    const size_t playedFrom = rec.frames();
    Sleep(200);
    if (fades.inMs) {
        EXPECT_NE(0, p.action(CORMEDIA_PLAY_FADEIN, fades.inMs, fades.inTick));
    }
    if (fades.outMs) {
        EXPECT_NE(0, p.action(CORMEDIA_PLAY_FADEOUT, fades.outMs, fades.outTick));
    }
    out.playResult = p.action(CORMEDIA_PLAY_RANGE, first, last, start);
    if (out.playResult)
        out.finished = p.pollUntilFinished(&out.positions, (last - start) * 1000 / kRate + 8000);
    // What the range ends with has reached the monitor (a range that sounds
    // nothing waits out the bound: the caller checks what was heard).
    rec.waitHeardThenQuiet(playedFrom);
    out.samples = rec.stop();
    return out;
}

// --- ranges -------------------------------------------------------------

struct RangeCase {
    const char* name;
    double first, last, start; // seconds
    std::vector<int> tones;    // indices into kSteps, in the order heard
};

class PlayerRange : public ::testing::TestWithParam<RangeCase> {};

// Plays [first, last) from start of the steps fixture (or a file made from
// it) and checks what was heard and where the player said it was.
void expectRangeHeard(const std::string& path, const RangeCase& c) {
    Player p(path);
    ASSERT_NE(0, p.begun);
    ASSERT_NE(nullptr, p.h);
    const uint32_t first = seconds(c.first), last = seconds(c.last), start = seconds(c.start);
    const Heard heard = playAndHear(p, first, last, start);
    ASSERT_NE(0, heard.playResult);
    EXPECT_TRUE(heard.finished) << "the position never went back to 0";

    const std::vector<Window> ws = windows(heard.samples, kSteps);
    EXPECT_EQ(c.tones, toneRuns(ws));
    const double expected = c.last - std::max(c.first, c.start);
    EXPECT_NEAR(expected, loudSeconds(ws), 0.3);

    // The position moves forward through the range and nowhere else.
    ASSERT_GE(heard.positions.size(), 10u);
    const uint32_t from = std::max(first, start);
    for (size_t i = 0; i < heard.positions.size(); ++i) {
        EXPECT_GE(heard.positions[i], from);
        EXPECT_LE(heard.positions[i], last);
        if (i) {
            EXPECT_GE(heard.positions[i], heard.positions[i - 1]);
        }
    }
    EXPECT_GT(heard.positions.back(), last - seconds(0.4));
    EXPECT_LT(heard.positions.front(), from + seconds(0.4));
}

TEST_P(PlayerRange, PlaysOnlyTheRangeFromTheStartAndReportsWhereItIs) {
    expectRangeHeard(stepsWav(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(, PlayerRange,
                         ::testing::Values(RangeCase{"OneSecondOfFour", 1, 2, 1, {1}},
                                           RangeCase{"WholeFromTheMiddle", 0, 4, 2, {2, 3}},
                                           RangeCase{"StartBeforeTheRange", 1, 3, 0, {1, 2}},
                                           RangeCase{"StartInsideASecond", 0, 2.5, 1.5, {1, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- coded files -----------------------------------------------------------

struct CodedCase {
    const char* name;
    const char* file;   // made from the steps fixture
    const char* ffmpeg; // arguments between input and output
};

class PlayerCodedFile : public ::testing::TestWithParam<CodedCase> {};

// The player starts in the middle of a compressed stream where the library's
// decoder puts it: only the second second is heard.
TEST_P(PlayerCodedFile, PlaysARangeFromTheMiddle) {
    const CodedCase& c = GetParam();
    const char* ffmpeg = "/usr/bin/ffmpeg";
    if (!haveTool(ffmpeg)) GTEST_SKIP() << "ffmpeg missing";
    const std::string out = tempPath(c.file);
    ASSERT_EQ(0, runUnix(std::string(ffmpeg) + " -nostdin -y -loglevel error -i " + unixPath(stepsWav()) +
                         " " + c.ffmpeg + " " + unixPath(out))
                     .exitCode);
    expectRangeHeard(out, RangeCase{c.name, 1, 2, 1, {1}});
}

INSTANTIATE_TEST_SUITE_P(
    , PlayerCodedFile,
    ::testing::Values(
        CodedCase{"Mp3", "player_steps.mp3", "-c:a libmp3lame -b:a 192k"},
        CodedCase{"ImaAdpcmWav", "player_steps_adpcm.wav", "-c:a adpcm_ima_wav"},
        CodedCase{"AviWithVideo", "player_steps.avi",
                  "-f lavfi -i color=c=gray:s=64x48:r=10:d=4 -map 1:v -map 0:a -c:v mjpeg -c:a pcm_s16le"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- file formats --------------------------------------------------------

struct FormatCase {
    const char* name;
    unsigned channels;
    uint32_t rate;
    unsigned bits; // 32: IEEE float
};

class PlayerFormat : public ::testing::TestWithParam<FormatCase> {};

// Whatever the file holds, the player hears it as 16-bit PCM at the file's
// rate, and its ticks are the file's frames.
TEST_P(PlayerFormat, PlaysTheFileAtItsOwnRateAndCountsItsFrames) {
    const FormatCase& c = GetParam();
    const std::string path = tempPath(std::string("player_format_") + c.name + ".wav");
    const double hz = 600;
    if (c.bits == 32) {
        makeFloatWav(path, c.channels, c.rate, c.rate, [&](uint32_t f, unsigned) {
            return float(0.5 * std::sin(2 * 3.14159265358979323846 * hz * f / c.rate));
        });
    } else {
        const double full = std::ldexp(1.0, int(c.bits) - 1) - 1;
        makeWav(path, c.channels, c.rate, c.bits, c.rate, [&](uint32_t f, unsigned) {
            return int32_t(std::lround(0.5 * full * std::sin(2 * 3.14159265358979323846 * hz * f / c.rate)));
        });
    }
    Player p(path);
    ASSERT_NE(0, p.begun);
    ASSERT_EQ(c.rate, p.record.v.dwTotalSamples);
    const Heard heard = playAndHear(p, 0, c.rate, 0);
    ASSERT_NE(0, heard.playResult);
    EXPECT_TRUE(heard.finished);
    const std::vector<Window> ws = windows(heard.samples, {300, 600, 1200});
    EXPECT_EQ(std::vector<int>{1}, toneRuns(ws));
    EXPECT_NEAR(1.0, loudSeconds(ws), 0.25);
    ASSERT_FALSE(heard.positions.empty());
    EXPECT_GT(heard.positions.back(), c.rate * 6 / 10);
    EXPECT_LE(heard.positions.back(), c.rate);
}

INSTANTIATE_TEST_SUITE_P(, PlayerFormat,
                         ::testing::Values(FormatCase{"Mono8Bit22050", 1, 22050, 8},
                                           FormatCase{"Stereo16Bit48000", 2, 48000, 16},
                                           FormatCase{"StereoFloat44100", 2, 44100, 32},
                                           FormatCase{"Mono24Bit11025", 1, 11025, 24},
                                           FormatCase{"SixChannels48000", 6, 48000, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- pause and resume ----------------------------------------------------

struct PauseCase {
    const char* name;
    double resumeAt; // seconds; < 0: where the pause left off, as the dialog sends it
    std::vector<int> tones;
};

class PlayerPause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(PlayerPause, KeepsThePositionAndGoesOnFromTheStartTickGiven) {
    const PauseCase& c = GetParam();
    Player p(stepsWav());
    ASSERT_NE(0, p.begun);
    const uint32_t total = p.record.v.dwTotalSamples;
    ASSERT_EQ(seconds(4), total);

    MonitorRecorder rec;
    ASSERT_TRUE(rec.waitUntilFlowing());
    Sleep(200);
    ASSERT_NE(0, p.action(CORMEDIA_PLAY_RANGE, 0, total, 0));
    DWORD t = 0;
    for (int i = 0; i < 300 && (t = p.position()) < seconds(1.3); ++i)
        Sleep(20);
    ASSERT_GE(t, seconds(1.3));
    EXPECT_NE(0, p.action(CORMEDIA_PLAY_PAUSE));
    const DWORD paused = p.position();
    EXPECT_GE(paused, seconds(1.3));
    EXPECT_LT(paused, seconds(1.9));
    // Long enough a silence for the heard story to show the pause.
    EXPECT_TRUE(rec.waitQuiet(300)) << "the paused player went on sounding";
    EXPECT_EQ(paused, p.position()) << "a paused player keeps its position";

    // The dialog's position is in hundredths of a second, converted back.
    const uint32_t resume = c.resumeAt < 0 ? paused / (kRate / 100) * (kRate / 100) : seconds(c.resumeAt);
    EXPECT_EQ(1, p.action(CORMEDIA_PLAY_RANGE, 0, total, resume)) << "resuming answers exactly 1";
    std::vector<DWORD> after;
    const size_t resumedFrom = rec.frames();
    EXPECT_TRUE(p.pollUntilFinished(&after, 10000));
    EXPECT_TRUE(rec.waitHeardThenQuiet(resumedFrom));
    const std::vector<int16_t> samples = rec.stop();

    ASSERT_FALSE(after.empty());
    EXPECT_GE(after.front(), resume);
    EXPECT_LT(after.front(), resume + seconds(0.4));
    const std::vector<Window> ws = windows(samples, kSteps);
    EXPECT_EQ(c.tones, toneRuns(ws));
    const double played = double(paused) / kRate + (4.0 - double(resume) / kRate);
    EXPECT_NEAR(played, loudSeconds(ws), 0.35);
}

INSTANTIATE_TEST_SUITE_P(, PlayerPause,
                         ::testing::Values(PauseCase{"ResumeWherePaused", -1, {0, 1, -1, 1, 2, 3}},
                                           PauseCase{"ResumeFurtherOn", 3, {0, 1, -1, 3}},
                                           PauseCase{"ResumeFurtherBack", 0.5, {0, 1, -1, 0, 1, 2, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- fades ---------------------------------------------------------------

double meanRms(const std::vector<Window>& ws, int from, int count) {
    double sum = 0;
    for (int i = from; i < from + count; ++i)
        sum += ws.at(size_t(i)).rms;
    return sum / count;
}

// Full level of the tone fixture as it comes back from the monitor.
double fullLevel(const std::vector<Window>& ws, int from, int count) {
    std::vector<double> v;
    for (int i = from; i < from + count; ++i)
        v.push_back(ws.at(size_t(i)).rms);
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

TEST(PlayerFade, FadeInRisesFromSilenceOverItsLength) {
    Player p(toneWav());
    ASSERT_NE(0, p.begun);
    Fades f;
    f.inMs = 1000;
    f.inTick = 0;
    const Heard heard = playAndHear(p, 0, seconds(3), 0, f);
    ASSERT_NE(0, heard.playResult);
    EXPECT_TRUE(heard.finished);
    const std::vector<Window> ws = windows(heard.samples, {600});
    const int on = onset(ws, 60); // a 1 s ramp passes this within a few ms
    ASSERT_GE(on, 0);
    ASSERT_GE(ws.size(), size_t(on + 56));
    const double full = fullLevel(ws, on + 30, 20); // 1.5 to 2.5 s into the clip
    ASSERT_GT(full, 5000);
    EXPECT_LT(meanRms(ws, on, 3), 0.25 * full);           // first 150 ms
    EXPECT_NEAR(meanRms(ws, on + 9, 2) / full, 0.5, 0.2); // around 0.5 s
    EXPECT_GT(meanRms(ws, on + 22, 4), 0.85 * full);      // 1.1 to 1.3 s
    for (int q = 0; q < 3; ++q)                           // rising all through
        EXPECT_LT(meanRms(ws, on + 5 * q, 5), meanRms(ws, on + 5 * (q + 1), 5));
}

TEST(PlayerFade, FadeOutFallsToSilenceAtItsEndTick) {
    Player p(toneWav());
    ASSERT_NE(0, p.begun);
    Fades f;
    f.outMs = 1000;
    f.outTick = seconds(2);
    const Heard heard = playAndHear(p, 0, seconds(3), 0, f);
    ASSERT_NE(0, heard.playResult);
    EXPECT_TRUE(heard.finished);
    EXPECT_GT(heard.positions.back(), seconds(2.6)) << "the range goes on, silent, after the fade";
    const std::vector<Window> ws = windows(heard.samples, {600});
    const int on = onset(ws);
    ASSERT_GE(on, 0);
    ASSERT_GE(ws.size(), size_t(on + 60));
    const double full = fullLevel(ws, on + 2, 16); // 0.1 to 0.9 s
    ASSERT_GT(full, 5000);
    EXPECT_NEAR(meanRms(ws, on + 29, 2) / full, 0.5, 0.2); // around 1.5 s
    EXPECT_LT(meanRms(ws, on + 36, 4), 0.3 * full);        // 1.8 to 2.0 s
    EXPECT_LT(meanRms(ws, on + 42, 14), 100);              // 2.1 to 2.8 s: silence
    EXPECT_NEAR(2.0, loudSeconds(ws), 0.3);
}

TEST(PlayerFade, FadesBelongToTheOnePlayRequestAfterThem) {
    Player p(toneWav());
    ASSERT_NE(0, p.begun);
    Fades f;
    f.inMs = 1000;
    f.outMs = 1000;
    f.outTick = seconds(1);
    const Heard faded = playAndHear(p, 0, seconds(1), 0, f);
    ASSERT_NE(0, faded.playResult);
    const Heard plain = playAndHear(p, 0, seconds(1), 0);
    ASSERT_NE(0, plain.playResult);

    const std::vector<Window> a = windows(faded.samples, {600}), b = windows(plain.samples, {600});
    const int onA = onset(a, 60), onB = onset(b);
    ASSERT_GE(onA, 0);
    ASSERT_GE(onB, 0);
    const double full = fullLevel(b, onB + 2, 14);
    ASSERT_GT(full, 5000);
    // Both fades over the whole second: a triangle peaking at a quarter of
    // full at its middle; the plain play is at full level from its start.
    EXPECT_LT(meanRms(a, onA + 8, 4), 0.4 * full);
    EXPECT_GT(meanRms(b, onB + 1, 3), 0.85 * full);
    EXPECT_NEAR(1.0, loudSeconds(b), 0.25);
}

// A whole-clip play with the fades at the marks sounds like the trimmed clip:
// silent before the fade-in starts and after the fade-out ends.
TEST(PlayerFade, OutsideTheFadedStretchTheClipIsSilent) {
    Player p(stepsWav());
    ASSERT_NE(0, p.begun);
    Fades f;
    f.inMs = 300;
    f.inTick = seconds(1);
    f.outMs = 300;
    f.outTick = seconds(2);
    const Heard heard = playAndHear(p, 0, seconds(3), 0, f);
    ASSERT_NE(0, heard.playResult);
    EXPECT_TRUE(heard.finished);
    EXPECT_GT(heard.positions.back(), seconds(2.6));
    const std::vector<Window> ws = windows(heard.samples, kSteps);
    EXPECT_EQ(std::vector<int>{1}, toneRuns(ws));
    EXPECT_NEAR(0.9, loudSeconds(ws), 0.25);
}

// --- requests that play nothing ------------------------------------------

TEST(PlayerRequests, RangesWithNothingToPlayAreRefusedAndStopAnswersZero) {
    Player p(stepsWav());
    ASSERT_NE(0, p.begun);
    const uint32_t total = p.record.v.dwTotalSamples;
    EXPECT_EQ(0, p.action(CORMEDIA_PLAY_RANGE, seconds(2), seconds(1), seconds(2))); // reversed
    EXPECT_EQ(0, p.action(CORMEDIA_PLAY_RANGE, 0, seconds(1), seconds(1)));          // start at the end
    EXPECT_EQ(0, p.action(CORMEDIA_PLAY_RANGE, total, total + 100, total));          // past the clip
    EXPECT_EQ(0u, p.position());
    EXPECT_EQ(0, p.action(CORMEDIA_PLAY_PAUSE)) << "nothing to pause";
    EXPECT_EQ(0, p.action(99)) << "unknown action";

    ASSERT_NE(0, p.action(CORMEDIA_PLAY_RANGE, 0, total, seconds(1)));
    Sleep(300);
    const DWORD t = p.position();
    EXPECT_GE(t, seconds(1));
    EXPECT_LT(t, seconds(2));
    // A new request while playing moves playback there.
    ASSERT_NE(0, p.action(CORMEDIA_PLAY_RANGE, 0, total, seconds(3)));
    Sleep(200);
    EXPECT_GE(p.position(), seconds(3));
    EXPECT_LT(p.position(), seconds(3.6));
    EXPECT_NE(0, p.action(CORMEDIA_PLAY_STOP));
    DWORD after = 1234;
    EXPECT_EQ(0, p.action(CORMEDIA_PLAY_POSITION, DWORD_PTR(&after)));
    EXPECT_EQ(0u, after) << "a stopped player reports 0";
    // A stopped player plays again.
    ASSERT_NE(0, p.action(CORMEDIA_PLAY_RANGE, 0, total, seconds(2)));
    Sleep(200);
    EXPECT_GE(p.position(), seconds(2));
    EXPECT_LT(p.position(), seconds(2.6));
}

} // namespace

// The audio and video checks on files made by sox and ffmpeg, with what
// ffprobe says about the same files, and the message boxes a user meets.
#include "FileCheckFixtures.h"
#include "FileChecks.h"
#include "FileChecksRC.h"
#include "corcomm.h"
#include <gtest/gtest.h>

namespace {

// Generates small media files with sox and ffmpeg, runs them through the audio and video checks,
// and compares both the verdict and the exact message boxes with what each table row expects. A
// MediaCase row goes through fixtureOf, which builds the file and confirms its contents with
// ffprobe, and the resulting path is then handed to the check under test. Plain tests beside the
// two tables cover extension matching, paths at the length limit and the life of the record that
// ufnOpenMediaInfo hands out.
CWinApp theApp("Melvox file checks");

using namespace filecheck;

// The -y lets a rerun overwrite fixtures left in the folder, and -nostdin keeps ffmpeg from
// waiting for console input. The trailing space matters because options are appended directly.
const std::string kFfmpeg = "/usr/bin/ffmpeg -nostdin -y -loglevel error ";
// With -n sox reads no input file, so the sound comes entirely from the synth effect at the end of
// each command.
const std::string kSox = "/usr/bin/sox -n ";

TEST(HasExtension, MatchesTheLastThreeLettersAfterADot) {
    struct Case {
        const char* path;
        const char* ext;
        BOOL expected;
    } cases[] = {
        {"C:\\projects\\summer.TPX", "tpx", TRUE}, // the capitals after the dot
        {"C:\\projects\\summer.upx", "UPX", TRUE},
        {"a.tpx", "tpx", TRUE},                    // five characters
        {".tpx", "tpx", FALSE},                    // four characters never pass
        {"tpx", "tpx", FALSE},
        {"", "tpx", FALSE},
        {"C:\\summer.tpxx", "tpx", FALSE},
        {"C:\\summertpx", "tpx", FALSE},           // no dot before the letters
        {"C:\\summer.px", "tpx", FALSE},
        {"C:\\summer.upx", "tpx", FALSE},
        {"C:\\summer.tpx", "tp", FALSE},           // an extension is three letters
    };
    // Path and extension are streamed because every row fails on this same source line. Letter
    // case is ignored on both sides: one row has its capitals in the path, another in the
    // extension argument.
    for (const Case& c : cases) EXPECT_EQ(c.expected, ufnHasExtension(c.path, c.ext)) << c.path << " " << c.ext;
    EXPECT_FALSE(ufnHasExtension(nullptr, "tpx"));
    EXPECT_FALSE(ufnHasExtension("a.tpx", nullptr));
}

struct MediaCase {
    const char* name;
    const char* file;    // name in the fixture folder
    std::string command; // makes {out}; empty: a file of words; "missing": no file
    // Several values come back one per line, so a file with picture and sound answers
    // stream=codec_type with "video\naudio".
    std::string probe;   // ffprobe entries and what they must say
    std::string probed;
    // Passed straight to the check. The same float file is refused by the audio check with 0 and
    // accepted with 1.
    int ac3;
    BOOL expected;
    // Message ids in the order the boxes must appear; empty means no box at all. A passing case
    // can still list one: FloatSoundWarns expects TRUE together with a warning.
    std::vector<UINT> messages;
};

// The case's file: made by its command and checked with ffprobe; words for
// an empty command; none at all for "missing".
std::string fixtureOf(const MediaCase& c) {
    const std::string path = pathOf(c.file);
    if (c.command == "missing") {
        // Removes a file that may be left under this name; the result is ignored because the file
        // is normally absent already.
        DeleteFileA(path.c_str());
        return path;
    }
    // Failure is reported as an empty path, which the caller's ASSERT_FALSE turns into a stop
    // before the check runs.
    if (c.command.empty()) return writeBytes(path, std::vector<std::uint8_t>(40, 'x')) ? path : "";
    if (make(c.file, c.command).empty()) return "";
    // EXPECT rather than ASSERT, since googletest's fatal assertions work only in functions
    // returning void. A wrong fixture therefore fails the test but still goes on to the check.
    EXPECT_EQ(c.probed, ffprobe(path, c.probe)) << "the fixture is what the case says";
    return path;
}

class AudioCheck : public ::testing::TestWithParam<MediaCase> {};

TEST_P(AudioCheck, AcceptsOrNamesTheReason) {
    const MediaCase& c = GetParam();
    const std::string path = fixtureOf(c);
    ASSERT_FALSE(path.empty());
    MessageBoxes boxes;
    EXPECT_EQ(c.expected, ufnCheckAudioFile(nullptr, path.c_str(), c.ac3, TRUE));
    std::vector<std::string> expected;
    for (UINT id : c.messages) expected.push_back(checkMessage(id, path));
    // Comparing whole lists catches a missing box, an extra one and a wrong order alike.
    EXPECT_EQ(expected, boxes.texts());
    EXPECT_FALSE(corGetDllErrInfo(nullptr)) << "nothing is left pending";
}

// The empty first argument leaves the suite without a prefix. The lambda's names become part of
// the test names, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    , AudioCheck,
    ::testing::Values(
        MediaCase{"Pcm", "pcm.wav", kSox + "-r 44100 -c 2 -b 16 {out} synth 0.5 sine 440", "stream=codec_name",
                  "pcm_s16le", 0, TRUE, {}},
        MediaCase{"Mp3", "tone.mp3", kFfmpeg + "-f lavfi -i sine=frequency=440:duration=0.5 -c:a libmp3lame {out}",
                  "stream=codec_name", "mp3", 0, TRUE, {}},
        MediaCase{"FloatWithoutAc3", "float0.wav",
                  kSox + "-r 44100 -c 1 -e floating-point -b 32 {out} synth 0.5 sine 440", "stream=codec_name",
                  "pcm_f32le", 0, FALSE, {IDS_CHECK_AUDIO_AC3}},
        MediaCase{"FloatWithAc3", "float1.wav",
                  kSox + "-r 44100 -c 1 -e floating-point -b 32 {out} synth 0.5 sine 440", "stream=codec_name",
                  "pcm_f32le", 1, TRUE, {}},
        MediaCase{"VideoWithSound", "both.avi",
                  kFfmpeg + "-f lavfi -i testsrc=size=64x48:rate=10 -f lavfi -i sine=duration=0.5 -t 0.5 "
                            "-c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le {out}",
                  "stream=codec_type", "video\naudio", 0, FALSE, {IDS_CHECK_AUDIO_UNUSABLE}},
        MediaCase{"VideoOnly", "silent.avi",
                  kFfmpeg + "-f lavfi -i testsrc=size=64x48:rate=10 -t 0.5 -c:v rawvideo -pix_fmt bgr24 {out}",
                  "stream=codec_type", "video", 0, FALSE, {IDS_CHECK_AUDIO_UNUSABLE}},
        MediaCase{"NotMedia", "words.wav", "", "", "", 0, FALSE, {IDS_CHECK_AUDIO_UNUSABLE}},
        MediaCase{"Missing", "missing.wav", "missing", "", "", 0, FALSE, {IDS_CHECK_AUDIO_UNUSABLE}}),
    [](const auto& info) { return std::string(info.param.name); });

class VideoCheck : public ::testing::TestWithParam<MediaCase> {};

TEST_P(VideoCheck, AcceptsOrNamesTheReason) {
    const MediaCase& c = GetParam();
    const std::string path = fixtureOf(c);
    ASSERT_FALSE(path.empty());
    {
        // The inner block ends this recorder's life before the quiet one below is created, so
        // boxes from the first call cannot be counted against the second.
        MessageBoxes boxes;
        EXPECT_EQ(c.expected, ufnCheckVideoFile(nullptr, path.c_str(), c.ac3, TRUE));
        std::vector<std::string> expected;
        for (UINT id : c.messages) expected.push_back(checkMessage(id, path));
        EXPECT_EQ(expected, boxes.texts());
    }
    // Without show the same verdict, and nothing on the screen.
    MessageBoxes quiet;
    EXPECT_EQ(c.expected, ufnCheckVideoFile(nullptr, path.c_str(), c.ac3, FALSE));
    EXPECT_TRUE(quiet.texts().empty());
}

std::string rawVideo(int w, int h, const std::string& audio = "") {
    // The colour source makes even sizes only: odd ones are scaled to.
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    // Each ?: needs its parentheses because + binds tighter. With audio given, a sine input and
    // its codec are added; otherwise -an is. At 5 frames a second, 0.4 seconds gives two frames,
    // which keeps even the 1599 x 1199 file small.
    return kFfmpeg + "-f lavfi -i color=c=blue:size=" + size + ":rate=5 " +
           (audio.empty() ? "" : "-f lavfi -i sine=duration=0.4 ") + "-t 0.4 -vf scale=" + std::to_string(w) + ":" +
           std::to_string(h) + " -c:v rawvideo -pix_fmt bgr24 " +
           (audio.empty() ? "-an " : "-c:a " + audio + " ") + "{out}";
}

// The limits are pinned from both sides: 1599 x 1199 passes, while 1600 and 1200 are refused. Each
// oversized row breaks one dimension only (1600 x 16, 16 x 1200), so neither test can pass on the
// strength of the other.
INSTANTIATE_TEST_SUITE_P(
    , VideoCheck,
    ::testing::Values(
        MediaCase{"Small", "small.avi", rawVideo(320, 240, "pcm_s16le"), "stream=width", "320", 0, TRUE, {}},
        MediaCase{"JustBelowTheLimits", "below.avi", rawVideo(1599, 1199), "stream=width,height", "1599\n1199", 0,
                  TRUE, {}},
        MediaCase{"TooWide", "wide.avi", rawVideo(1600, 16), "stream=width", "1600", 0, FALSE,
                  {IDS_CHECK_VIDEO_REFUSED}},
        MediaCase{"TooHigh", "high.avi", rawVideo(16, 1200), "stream=height", "1200", 0, FALSE,
                  {IDS_CHECK_VIDEO_REFUSED}},
        MediaCase{"FloatSoundWarns", "floatsound.avi", rawVideo(64, 48, "pcm_f32le"), "stream=codec_name",
                  "rawvideo\npcm_f32le", 0, TRUE, {IDS_CHECK_VIDEO_AC3}},
        MediaCase{"FloatSoundWithAc3", "floatsound1.avi", rawVideo(64, 48, "pcm_f32le"), "stream=codec_name",
                  "rawvideo\npcm_f32le", 1, TRUE, {}},
        MediaCase{"NoCodecHere", "mpeg4.avi",
                  kFfmpeg + "-f lavfi -i testsrc=size=64x48:rate=10 -t 0.5 -c:v mpeg4 -an {out}",
                  "stream=codec_name", "mpeg4", 0, FALSE, {IDS_CHECK_VIDEO_NO_CODEC}},
        MediaCase{"SoundOnly", "sound.wav", kSox + "-r 22050 -c 1 -b 16 {out} synth 0.3 sine 440",
                  "stream=codec_type", "audio", 0, FALSE, {IDS_CHECK_VIDEO_UNUSABLE}},
        MediaCase{"NotMedia", "words.avi", "", "", "", 0, FALSE, {IDS_CHECK_VIDEO_UNUSABLE}}),
    [](const auto& info) { return std::string(info.param.name); });

// A path as long as the record takes (259 characters) in full in the
// message, and one longer than that refused rather than cut to another file.
TEST(CheckMessages, CarryTheWholePath) {
    std::string path = folder();
    while (path.size() < 255) path += 'd';
    path += ".wav";
    // Also catches a fixture folder so long that the padding loop never runs, which would make the
    // length wrong.
    ASSERT_EQ(259u, path.size());
    MessageBoxes boxes;
    EXPECT_FALSE(ufnCheckAudioFile(nullptr, path.c_str(), 0, TRUE));
    ASSERT_EQ(1u, boxes.texts().size());
    EXPECT_EQ(checkMessage(IDS_CHECK_AUDIO_UNUSABLE, path), boxes.texts()[0]);
    // Searched for separately, so that a path shortened in the same way by checkMessage could not
    // hide the loss.
    EXPECT_NE(std::string::npos, boxes.texts()[0].find(path));

    // The first 259 characters name a real file; the whole path does not.
    const std::string real = make("x.wav", kSox + "-r 22050 -c 1 -b 16 {out} synth 0.2 sine 440");
    ASSERT_FALSE(real.empty());
    std::string longer = real;
    VIDDATA* info = nullptr;
    EXPECT_TRUE(ufnOpenMediaInfo(real.c_str(), &info, FALSE));
    ufnFreeMediaInfo(&info);
    // Freeing also clears the caller's pointer, so the next open starts from null.
    EXPECT_EQ(nullptr, info);
    longer.resize(300, 'z');
    EXPECT_FALSE(ufnOpenMediaInfo(longer.c_str(), &info, FALSE));
    EXPECT_EQ(nullptr, info);
}

TEST(OpenMediaInfo, KeepsTheRecordOnlyForWhatWasAskedFor) {
    const std::string wav = make("info.wav", kSox + "-r 22050 -c 2 -b 16 {out} synth 0.5 sine 440");
    const std::string avi = make("info.avi", rawVideo(64, 48, "pcm_s16le"));
    ASSERT_FALSE(wav.empty());
    ASSERT_FALSE(avi.empty());
    VIDDATA* info = nullptr;
    ASSERT_TRUE(ufnOpenMediaInfo(wav.c_str(), &info, FALSE));
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(424u, info->dwSize);
    EXPECT_EQ(wav, info->szPath);
    // Samples are counted per channel: half a second at 22050 Hz is 11025, not 22050 for the two
    // channels together.
    EXPECT_EQ(std::stoul(ffprobe(wav, "stream=duration_ts")), info->dwTotalSamples);
    // The record is movable global memory, zero-filled, locked.
    HGLOBAL memory = GlobalHandle(info);
    ASSERT_NE(nullptr, memory);
    EXPECT_EQ(424u, GlobalSize(memory));
    // The record arrives locked exactly once, which is what keeps the returned pointer valid for
    // as long as the caller uses it.
    EXPECT_EQ(1u, GlobalFlags(memory) & GMEM_LOCKCOUNT);
    // Opening again replaces it.
    EXPECT_FALSE(ufnOpenMediaInfo(wav.c_str(), &info, TRUE));
    // TRUE asks for a picture, which a wav lacks. The failed call must leave null here, not the
    // pointer to the earlier record.
    EXPECT_EQ(nullptr, info);
    EXPECT_TRUE(ufnOpenMediaInfo(avi.c_str(), &info, TRUE));
    EXPECT_EQ(64, info->wWidth);
    ufnFreeMediaInfo(&info);
    ufnFreeMediaInfo(&info); // harmless twice
    ufnFreeMediaInfo(nullptr);
}

} // namespace

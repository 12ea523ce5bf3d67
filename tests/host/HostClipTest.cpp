// `MelvoxHost clip` as a user runs it: a child process on this program's
// desktop that shows the clip dialog on clips made by sox and ffmpeg, works
// it itself (--auto) and prints the records before and after.
#include "ClipFixture.h"
#include "FileCheckFixtures.h"
#include "HostProgram.h"
#include "OwnDesktop.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using testsupport::HostRun;

// The fade lengths the ini holds while a case runs: what the dialog must
// write for a fade switched on.
constexpr int kIniFadeIn = 1500, kIniFadeOut = 2500;

// Runs one whole host session and returns its output and exit code. The arguments go in as one
// command-line string, so a path that may hold spaces must come through quoted().
HostRun runClip(const std::string& arguments) {
    return testsupport::runHostProgram("clip " + arguments, filecheck::folder(), testsupport::ownDesktopName(),
                                       60000);
}

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// "m:ss.cc" at `at` in hundredths of a second; -1 when it is not one.
int clockAt(const std::string& text, size_t at) {
    int minutes = 0, seconds = 0, hundredths = 0;
    // npos is tested first, as it must not be added to the pointer. Fewer than three numbers read
    // means no clock.
    if (at == std::string::npos || std::sscanf(text.c_str() + at, "%d:%d.%d", &minutes, &seconds, &hundredths) != 3)
        return -1;
    // 0:22.50 gives (0 * 60 + 22) * 100 + 50 = 2250.
    return (minutes * 60 + seconds) * 100 + hundredths;
}

// The clock printed right after `label`, searched from `from`.
int clockAfter(const std::string& text, const std::string& label, size_t from = 0) {
    // A from of npos finds nothing and gives -1 as well, so callers may pass on the result of a
    // failed find().
    const size_t at = text.find(label, from);
    return at == std::string::npos ? -1 : clockAt(text, at + label.size());
}

// Serves both as a record parsed from the output and, in AutoCase, as the expected one, where path
// stays empty and is compared separately.
struct Printed {
    std::string path;
    int in = -1, out = -1; // hundredths; out 0 for "the clip's end"
    std::string fadeIn, fadeOut;
};

// The records printed under `heading`.
std::vector<Printed> records(const std::string& output, const std::string& heading) {
    std::vector<Printed> found;
    size_t at = output.find(heading);
    if (at == std::string::npos) return found;
    // at rests on the line break that ends the heading, and after each pass on the one that ends a
    // record: the head looked for starts with that break.
    at = output.find('\n', at);
    for (unsigned n = 1;; ++n) {
        // Records are numbered from 1; the first line that does not carry the next number ends the
        // list.
        const std::string head = "\n  " + std::to_string(n) + " ";
        if (output.compare(at, head.size(), head) != 0) break;
        Printed p;
        // Stops at a carriage return too, so a CRLF line end does not become part of the path.
        const size_t pathEnd = output.find_first_of("\r\n", at + head.size());
        p.path = output.substr(at + head.size(), pathEnd - at - head.size());
        const size_t line = output.find("      in ", pathEnd);
        const size_t lineEnd = output.find('\n', line);
        const std::string fields = output.substr(line, lineEnd - line);
        p.in = clockAfter(fields, " in ");
        // An open end is printed in words, not as a clock. It becomes 0, which keeps it apart from
        // the -1 of an unreadable one.
        p.out = fields.find("out the clip's end (0)") != std::string::npos ? 0 : clockAfter(fields, "out ");
        // Cuts the value between the key and the next comma or carriage return: "fade-in on
        // (1500), ..." gives "on (1500)", a missing key gives an empty string.
        auto fade = [&](const std::string& key) {
            const size_t f = fields.find(key);
            return f == std::string::npos ? "" : fields.substr(f + key.size(), fields.find_first_of(",\r", f) - f - key.size());
        };
        p.fadeIn = fade("fade-in ");
        p.fadeOut = fade("fade-out ");
        found.push_back(p);
        at = lineEnd;
    }
    return found;
}

// Sets known fade lengths before each case. TearDown runs after a failed ASSERT too, so the call
// with -1 is not missed.
class HostClip : public ::testing::Test {
protected:
    void SetUp() override { cliptest::setFadeTimes(kIniFadeIn, kIniFadeOut); }
    void TearDown() override { cliptest::setFadeTimes(-1, -1); }
};

struct AutoCase {
    const char* name;
    const char* options;
    Printed handed;                 // as the records list it before the dialog
    const char *fadeIn, *fadeOut;   // afterwards
    const char* fadesShown;         // the switches the dialog showed, as printed
};

TEST_F(HostClip, AutoMarksTheThumbsPlacesAndSwitchesTheShownFades) {
    const std::string clip = cliptest::clips().wav30; // 30 s: the thumb goes to 7.5 s and 22.5 s
    ASSERT_FALSE(clip.empty());
    // 1000 is the length a fade has when handed over by option; the lengths from the ini appear
    // once the dialog has written it. These strings are declared before cases, which keeps
    // pointers into them.
    const std::string on = "on (1000)", inOn = "on (" + std::to_string(kIniFadeIn) + ")",
                      outOn = "on (" + std::to_string(kIniFadeOut) + ")";
    // Fade mode 2 shows only the fade-in switch and mode 3 none. A hidden fade stays on or off as
    // handed over, but one that is on gets the ini's length: on (1000) becomes on (2500). In the
    // first case --start 2 --end 25 reads back as 200 and 2500.
    const AutoCase cases[] = {
        {"both fades switched on", "--start 2 --end 25", {"", 200, 2500, "off", "off"}, inOn.c_str(), outOn.c_str(),
         "Fade In off, Fade Out off"},
        {"fade in only, switched off; the hidden fade-out kept", "--fade-in --fade-out --fade-mode 2",
         {"", 0, 0, on, on}, "off", outOn.c_str(), "Fade In on"},
        {"no fade switches", "--start 1.5 --fade-out --fade-mode 3", {"", 150, 0, "off", on}, "off", outOn.c_str(),
         "no switch shown"},
    };
    for (const AutoCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HostRun run = runClip(quoted(clip) + " " + c.options + " --auto");
        const std::string& o = run.output;
        EXPECT_EQ(0u, run.exitCode) << o;
        EXPECT_NE(std::string::npos, o.find("ulShowAdvanceAudioDB returned IDOK")) << o;
        EXPECT_NE(std::string::npos, o.find(std::string("  fades:   ") + c.fadesShown)) << o;
        EXPECT_NE(std::string::npos, o.find("  preview: started, the time code moved")) << o;
        EXPECT_NE(std::string::npos, o.find("  preview: paused at")) << o;

        const std::vector<Printed> before = records(o, "records handed to the dialog:");
        ASSERT_EQ(1u, before.size()) << o;
        EXPECT_EQ(clip, before[0].path);
        EXPECT_EQ(c.handed.in, before[0].in) << o;
        EXPECT_EQ(c.handed.out, before[0].out) << o;
        EXPECT_EQ(c.handed.fadeIn, before[0].fadeIn) << o;
        EXPECT_EQ(c.handed.fadeOut, before[0].fadeOut) << o;

        // The marks are where the thumb was dragged, to the hundredth, and
        // that is a quarter and three quarters into the clip, to a pixel or two.
        const size_t inStep = o.find("(a quarter of the clip)");
        const size_t outStep = o.find("(three quarters of the clip)");
        // Each search starts at its own step, or both would find the first thumb line.
        const int inThumb = clockAfter(o, "thumb at ", inStep), outThumb = clockAfter(o, "thumb at ", outStep);
        const std::vector<Printed> after = records(o, "records after the dialog:");
        ASSERT_EQ(1u, after.size()) << o;
        EXPECT_EQ(inThumb, after[0].in) << o;
        EXPECT_EQ(outThumb, after[0].out) << o;
        // 30 s is 3000 hundredths, so the marks belong at 750 and 2250; 15 allows 0.15 s for
        // whole-pixel thumb positions. It also catches two clocks that both came out as -1 and so
        // passed as equal.
        EXPECT_NEAR(750, after[0].in, 15) << o;
        EXPECT_NEAR(2250, after[0].out, 15) << o;
        EXPECT_EQ(c.fadeIn, after[0].fadeIn) << o;
        EXPECT_EQ(c.fadeOut, after[0].fadeOut) << o;

        for (const char* picture : {"clip-1-open.png", "clip-3-markin.png", "clip-4-markout.png"}) {
            EXPECT_NE(std::string::npos, o.find(std::string("picture: ") + picture + " saved")) << o;
            // Read back from disk, so the printed message alone does not pass; bytes 1 to 3 of a
            // PNG file spell its name.
            const std::vector<std::uint8_t> png = filecheck::readBytes(filecheck::pathOf(picture));
            EXPECT_TRUE(png.size() > 8 && png[1] == 'P' && png[2] == 'N' && png[3] == 'G') << picture;
        }
    }
}

TEST_F(HostClip, SeveralClipsAreListedByTheirFileNames) {
    const std::string first = cliptest::clips().wav30, second = cliptest::clips().mp3At22k;
    ASSERT_FALSE(first.empty() || second.empty());
    const HostRun run = runClip(quoted(first) + " " + quoted(second) + " --end 20 --title \"Music bed\" --auto");
    const std::string& o = run.output;
    EXPECT_EQ(0u, run.exitCode) << o;
    EXPECT_NE(std::string::npos, o.find("ulShowAdvanceAudioDBEx returned IDOK")) << o;
    EXPECT_NE(std::string::npos, o.find("window:  \"Music bed\"")) << o;
    EXPECT_NE(std::string::npos, o.find("clip list (2, the shown one in brackets): [tone30.wav] tone30_22k.mp3")) << o;

    // The dialog worked on the first clip; the second is as it was handed over.
    const std::vector<Printed> after = records(o, "records after the dialog:");
    ASSERT_EQ(2u, after.size()) << o;
    EXPECT_EQ(first, after[0].path);
    EXPECT_NEAR(750, after[0].in, 15) << o;
    EXPECT_NEAR(2250, after[0].out, 15) << o;
    // --end 20 applies to both clips. The second still has in 0 and out 2000 afterwards, which
    // shows that only the first was marked.
    EXPECT_EQ(second, after[1].path);
    EXPECT_EQ(0, after[1].in);
    EXPECT_EQ(2000, after[1].out);
    EXPECT_EQ("off", after[1].fadeIn);
    EXPECT_EQ("off", after[1].fadeOut);
}

TEST_F(HostClip, AnUnreadableClipIsShownAndItsRecordLeftAlone) {
    const std::string words = cliptest::clips().words;
    const HostRun run = runClip(quoted(words) + " --start 3 --fade-in --auto");
    const std::string& o = run.output;
    EXPECT_EQ(0u, run.exitCode) << o;
    EXPECT_NE(std::string::npos, o.find("preview: Play is disabled")) << o;
    EXPECT_NE(std::string::npos, o.find("the slider is disabled")) << o;
    const std::vector<Printed> after = records(o, "records after the dialog:");
    ASSERT_EQ(1u, after.size()) << o;
    EXPECT_EQ(300, after[0].in);
    EXPECT_EQ(0, after[0].out);
    // Still 1000, not the ini's 1500: the length was not rewritten.
    EXPECT_EQ("on (1000)", after[0].fadeIn);
}

// Without the HostClip fixture, since no case is meant to get as far as a dialog that would need
// the ini.
TEST(HostClipUsage, BadUsageSaysWhyAndShowsNothing) {
    const std::string tooLong = std::string(300, 'n') + ".wav";
    const struct {
        const char* arguments;
        const char* says;
    } cases[] = {
        {"", "name at least one clip file"},
        {"a.wav --start", "--start needs a number"},
        {"a.wav --end x", "--end needs a number"},
        {"a.wav --start -1", "--start needs a number"},
        {"a.wav --start nan", "--start needs a number"},
        {"a.wav --fade-mode two", "--fade-mode needs a whole number"},
        {"a.wav --fade-mode -1", "--fade-mode needs a whole number"},
        {"a.wav --title", "--title needs a caption"},
        {"a.wav --loud", "unknown option --loud"},
        {tooLong.c_str(), "does not fit a clip record (259 characters at most)"},
    };
    for (const auto& c : cases) {
        const HostRun run = runClip(c.arguments);
        EXPECT_EQ(2u, run.exitCode) << c.arguments << "\n" << run.output;
        EXPECT_NE(std::string::npos, run.output.find(c.says)) << c.arguments << "\n" << run.output;
        // Compares pointers, not text: it picks out the too-long case, whose usage line is not
        // asked for.
        if (c.arguments != tooLong.c_str())
            EXPECT_NE(std::string::npos, run.output.find("usage: MelvoxHost clip FILE...")) << run.output;
        EXPECT_EQ(std::string::npos, run.output.find("records handed")) << c.arguments << "\n" << run.output;
    }
}

} // namespace

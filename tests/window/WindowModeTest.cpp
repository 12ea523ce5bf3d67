// `MelvoxHost --auto`: the window mode's jobs run from its menu in a child
// process; each job's outcome is read from what it printed and checked from
// outside (the recordings by sox, the pictures by their PNG headers).
#include "OwnDesktop.h"
#include "PartnerFixture.h"
#include "UnixCommand.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using namespace partnertest;

struct ChildRun {
    // Stays at this value when the log cannot be created or the process does not start, so a check
    // for exit code 0 fails.
    DWORD exitCode = 1234;
    std::string output;
};

// A program in folder, on this program's desktop; its output goes to a file
// there, so that what a program that hangs printed is still read.
ChildRun fnRun(const std::string& commandLine, const std::string& folder, DWORD timeoutMs) {
    // The TRUE makes the log handle inheritable; without it the child could not write to it.
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    const std::string log = folder + "child-output.txt";
    HANDLE out = CreateFileA(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    ChildRun run;
    if (out == INVALID_HANDLE_VALUE) return run;
    std::string desktop = testsupport::ownDesktopName();
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    // A null desktop lets the child take over this process's own.
    si.lpDesktop = desktop.empty() ? nullptr : &desktop[0];
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out;
    si.hStdError = out;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    // CreateProcessA takes a writable buffer, so the constant argument is copied first.
    std::string line = commandLine;
    const BOOL started =
        CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &si, &pi);
    // The child has its own inherited handle, so this copy is closed whether or not the start
    // worked.
    CloseHandle(out);
    if (started) {
        if (WaitForSingleObject(pi.hProcess, timeoutMs) != WAIT_OBJECT_0) {
            TerminateProcess(pi.hProcess, 99);
            // TerminateProcess returns before the process is gone. Waiting here lets the exit code
            // below be the final one, 99, and lets the output settle before it is read.
            WaitForSingleObject(pi.hProcess, 5000);
        }
        GetExitCodeProcess(pi.hProcess, &run.exitCode);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    std::ifstream in(log, std::ios::binary);
    // Dropping the carriage returns lets fnJobBlock search for plain line feeds.
    for (std::istreambuf_iterator<char> c(in), end; c != end; ++c)
        if (*c != '\r') run.output += *c; // the C runtime's text mode
    return run;
}

// What a job printed, from its "job N: title" line to the next job.
std::string fnJobBlock(const std::string& output, const std::string& title) {
    // The line feed after the title makes the match run to the end of the line, so a title that
    // only begins the same way is not taken.
    const size_t at = output.find(": " + title + "\n");
    if (at == std::string::npos) return "";
    size_t end = output.find("\njob ", at);
    // No job follows the last one, so its block ends at the host's summary line, or at the end of
    // the output if there is none.
    if (end == std::string::npos) end = output.find("\nMelvoxHost: ", at);
    return output.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Width and height from a PNG's header; 0 x 0 when it is not one.
std::pair<unsigned, unsigned> fnPngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // A file shorter than 24 bytes fails the read and also gives 0 x 0. The IHDR tag stands at
    // byte 12, after the 8-byte signature and a 4-byte length.
    if (!in || std::memcmp(head, kSignature, 8) || std::memcmp(head + 12, "IHDR", 4)) return {0, 0};
    // PNG stores numbers with the high byte first: 00 00 01 50 is 256 + 80 = 336.
    auto be = [&](int i) { return unsigned(head[i]) << 24 | unsigned(head[i + 1]) << 16 | unsigned(head[i + 2]) << 8 | head[i + 3]; };
    return {be(16), be(20)};
}

// A failed run of soxi gives -1, which is below every length the test asks for.
double fnSoxSeconds(const std::string& path) {
    const testsupport::UnixResult r = testsupport::runUnix("/usr/bin/soxi -D " + testsupport::shellQuote(testsupport::unixPath(path)));
    return r.exitCode == 0 ? std::atof(r.output.c_str()) : -1;
}

TEST(WindowMode, AutoRunsEveryJobFromTheMenu) {
    // Declared first and therefore destroyed last: the registry key and the folders are cleaned up
    // while the lock is still held.
    SharedStateLock lock;
    RegistryScratch reg;
    ASSERT_TRUE(reg.create(HKEY_CURRENT_USER, "Software\\ZYN\\Craftory")); // removed with all below it
    TempFolder library("window library"), work("window run");
    // A backslash right before the closing quote would be read as an escaped quote and spoil the
    // argument.
    const std::string folder = library.path().substr(0, library.path().size() - 1); // no \ before the quote
    // The library has to be set up before the host starts, because its ZYN jobs choose files from
    // there.
    const ChildRun setup = fnRun("\"" + realPartnerFolder() + "ZYNSetup.exe\" --library \"" + folder + "\"",
                            work.path(), 60000);
    ASSERT_EQ(0u, setup.exitCode) << setup.output;

    // Runs in the work folder, where the takes and pictures are looked for below. All 15 jobs
    // share one limit of 100 seconds.
    const ChildRun run = fnRun("\"" + binFolder() + "MelvoxHost.exe\" --auto", work.path(), 100000);
    EXPECT_EQ(0u, run.exitCode) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("MelvoxHost: 15 of 15 jobs worked")) << run.output;

    // Titles must equal the printed ones exactly, since fnJobBlock searches for them whole. Each
    // text is looked for only inside its own job's block, so the output of another job cannot
    // satisfy it.
    struct Job {
        const char* title;
        std::vector<std::string> shows; // what the job must have printed
    } jobs[] = {
        {"Voice test (Voice-over > Voice test)", {"the dialog ended with OK", "picture: window-voicetest.png saved"}},
        {"Record a voice-over with the voice test first, then Stop",
         {"file dialog \"Record a voice-over into\": take1.wav", "window:  \"Voice Test\"",
          "stopped (ulfnRecordVoiceEnd 1): take1.wav"}},
        {"Record a voice-over without the voice test, then Stop", {"stopped (ulfnRecordVoiceEnd 1): take2.wav"}},
        {"Record into a file another program holds open: the pending error shown",
         {"record: recording did not start (result -1)", "pending error: Cannot create the file",
          "busy.wav\". (code 4008, module 19071", "message box: \"Cannot create the file"}},
        {"Clip dialog on one clip: in mark at 1 s, fade in, OK",
         {"result OK, record: in 0:01.00, out 0:03", "fade in on, fade out off"}},
        {"Clip dialog on the same clip again: the edits are shown, Cancel",
         {"opened with the in mark at 100 hundredths, fade in on", "clip dialog on 1 clip: Cancel"}},
        {"Clip dialog on several clips: the second chosen in the list, OK",
         {"2 clips listed, result OK; in 0:01.00", "take2.wav: in 0:00.00"}},
        {"ZYN library: one audio file", {"chose Harbour Lights.CYM", "handed back Harbour Lights.wav"}},
        {"ZYN library: one video", {"returned 1, handed back Meadow.avi"}},
        {"ZYN library: one image", {"returned 1, handed back Beach.bmp"}},
        {"ZYN library: several audio files", {"handed back Harbour Lights.wav Long Road Home.wav"}},
        {"ZYN library: several videos", {"handed back Meadow.avi Sunrise.avi"}},
        {"ZYN library: several images", {"handed back Beach.bmp Forest.bmp"}},
        {"Check files: a recording and a picture, message boxes answered",
         {"check take1.wav: audio usable, video refused, image refused",
          "check window-voicetest.png: audio refused, video refused, image usable",
          "window-voicetest.png\" cannot be used as music or sound"}},
        {"Control gallery: the fade toggle switched, a time typed into the time code",
         {"fade toggle on, the preview slider at 500 hundredths",
          "last report: time code changed: the preview slider moves to 5.00 s"}},
    };
    for (const Job& job : jobs) {
        const std::string block = fnJobBlock(run.output, job.title);
        // Stops at the first job that did not run and prints the whole output, as the jobs after
        // it are likely to be missing too.
        ASSERT_FALSE(block.empty()) << job.title << " did not run:\n" << run.output;
        EXPECT_NE(std::string::npos, block.find("=> worked")) << block;
        for (const std::string& s : job.shows)
            EXPECT_NE(std::string::npos, block.find(s)) << job.title << ": no \"" << s << "\" in\n" << block;
    }

    // The takes as sox hears them: as long as the position display said.
    EXPECT_GE(fnSoxSeconds(work.path() + "take1.wav"), 2.9);
    // The limits sit a tenth of a second below 3 and 2 seconds, which leaves room for a take that
    // stops slightly early.
    EXPECT_GE(fnSoxSeconds(work.path() + "take2.wav"), 1.9);

    for (const char* picture :
         {"window-main.png", "window-voicetest.png", "window-record-voicetest.png", "window-recording.png",
          "window-open.png", "window-clip.png", "window-clips.png", "window-partner-audio.png",
          "window-partner-video.png", "window-partner-image.png", "window-partner-multiaudio.png",
          "window-partner-multivideo.png", "window-partner-multiimage.png", "window-check-message.png",
          "window-gallery.png", "window-error.png"}) {
        // A picture that is missing or not a PNG comes back as 0 x 0 and fails both size checks.
        const auto size = fnPngSize(work.path() + picture);
        EXPECT_GT(size.first, 200u) << picture;
        EXPECT_GT(size.second, 100u) << picture;
    }
}

} // namespace

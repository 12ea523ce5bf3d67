// The capture thread where it meets the system's limits: a stop whose passes
// time out, a device that keeps its buffers, a folder that is a disk of its
// own filling up, a sound server that dies, and formats a host may pass.
#include <gtest/gtest.h>
#include "Melvox.h"
#include "RecorderFixtures.h"
#include "SmallDisk.h"
#include "UnixCommand.h"
#include "corcomm.h"
#include <atomic>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace rectest;
using testsupport::runUnix;
using testsupport::shellQuote;
using testsupport::unixPath;

namespace {

// The format comes untyped so that a WAVEFORMATEXTENSIBLE, which is longer than a tWAVEFORMATEX,
// can be passed by its address. The cast also drops const, so callers pass a copy they can spare.
int prepare(CuMCIAudioRecorder* r, const std::string& path, HWND owner, const void* format) {
    DS_ULAUDIORECORDER_PARAM param = {owner, static_cast<tWAVEFORMATEX*>(const_cast<void*>(format)),
                                      path.c_str(), 0};
    return r->fnInitialResource(&param);
}

int preparePcm(CuMCIAudioRecorder* r, const std::string& path, HWND owner) {
    tWAVEFORMATEX f = pcm(2, 44100, 16);
    return prepare(r, path, owner, &f);
}

// Gives each test a fresh recorder and an owner window. A test that destroys the recorder itself
// must set rec to null, or TearDown would destroy it a second time.
class RecorderStop : public ::testing::Test {
protected:
    void SetUp() override {
        corResetDllErrInfo();
        rec = ufnCreateMCIAudioRecorder();
        ASSERT_NE(rec, nullptr);
    }
    void TearDown() override {
        if (rec) ufnDestroyMCIAudioRecorder(rec);
        corResetDllErrInfo();
    }
    OwnerWindow owner;
    CuMCIAudioRecorder* rec = nullptr;
};

// ---------------------------------------------------------------------------
// The stop hand-shake

DWORD g_testThread = 0;
// Atomic because the capture thread counts here while the test polls. The plain variables around
// it are set by watchStop before capture starts.
std::atomic<int> g_handBacks{0};
// Which hand-back to slow, counted from 1; 0 matches none.
std::atomic<int> g_slowHandBack{0};
std::atomic<DWORD> g_slowMs{0};
std::atomic<int> g_failedUnprepares{0};
// Stays -1 until close is called, so a stop that never gets to the close cannot pass for one that
// returned MMSYSERR_NOERROR.
std::atomic<int> g_closeResult{-1};
bool g_failStopUnprepare = false;
bool g_failClose = false;

// The thread's hand-back of one buffer is slowed down; every unprepare the
// stop makes on the caller's thread is watched (and failed on demand).
MMRESULT WINAPI watchedUnprepare(HWAVEIN h, LPWAVEHDR hdr, UINT size) {
    // The one table entry serves both the capture thread and the stop, so the thread id is what
    // tells a routine hand-back from an unprepare made by the stop.
    if (GetCurrentThreadId() != g_testThread) {
        // The count goes up before the sleep. A test that sees the count reach g_slowHandBack
        // therefore knows the thread is inside the delay, with that buffer still in hand.
        if (++g_handBacks == g_slowHandBack) Sleep(g_slowMs);
    } else if (g_failStopUnprepare) {
        // The real function is not called, so the header stays prepared, and the caller gets the
        // code winmm uses for a buffer that is still queued.
        ++g_failedUnprepares;
        return WAVERR_STILLPLAYING;
    }
    // Goes through the table of defaults: the live table's entry is this very function while it is
    // swapped in, and calling that would recurse without end.
    const MMRESULT r = mvxWaveInApiDefaults()->unprepareHeader(h, hdr, size);
    if (r != MMSYSERR_NOERROR && GetCurrentThreadId() == g_testThread) ++g_failedUnprepares;
    return r;
}
MMRESULT WINAPI watchedClose(HWAVEIN h) {
    // The device really stays open here, since the real close is skipped.
    if (g_failClose) return g_closeResult = MMSYSERR_ERROR;
    return g_closeResult = mvxWaveInApiDefaults()->close(h);
}

// Must run on the thread that will later call fnStopCapture, because the current thread id is what
// the watchers compare with, and before capture starts, so that no hand-back goes uncounted.
void watchStop(int slowHandBack, DWORD slowMs, bool failUnprepare, bool failClose) {
    g_testThread = GetCurrentThreadId();
    g_handBacks = 0;
    g_slowHandBack = slowHandBack;
    g_slowMs = slowMs;
    g_failedUnprepares = 0;
    g_closeResult = -1;
    g_failStopUnprepare = failUnprepare;
    g_failClose = failClose;
}

// Both passes time out while the thread is busy with a buffer: capture is
// marked over only once that buffer is handled, so the reset returns it and
// the device gives every buffer back before they are freed.
TEST_F(RecorderStop, PassesThatTimeOutLeaveNoBufferWithTheDevice) {
    const DWORD bound = 200;
    PassBound pass(bound);
    // The second hand-back sleeps 3 * 200 = 600 ms, which outlasts two passes of 200 ms each.
    watchStop(2, 3 * bound, false, false);
    // The swaps last until the end of the test body and are undone before TearDown, so the
    // recorder is destroyed with the original functions back in the table.
    auto unprepare = swapEntry(&WaveInApi::unprepareHeader, watchedUnprepare);
    auto close = swapEntry(&WaveInApi::close, watchedClose);
    const std::string path = fullPath("stop_timeout.wav");
    ASSERT_EQ(preparePcm(rec, path, owner.hwnd()), 1);
    ASSERT_EQ(rec->fnStartCaputre(), 1);
    // Returns while the thread sleeps in its second hand-back, so the stop below meets a busy
    // thread.
    ASSERT_TRUE(pumpUntil([&] { return g_handBacks >= 2; }, 10000));
    EXPECT_EQ(rec->fnStopCapture(), 1) << pendingError().szText;
    EXPECT_EQ(g_failedUnprepares, 0) << "a header was queued again after the reset";
    EXPECT_EQ(g_closeResult, int(MMSYSERR_NOERROR));
    EXPECT_EQ(pendingError().nCode, 0) << pendingError().szText;
    EXPECT_FALSE(RecorderAccess::anyBuffer(rec));
    EXPECT_EQ(owner.count(MVX_RECORDER_WRITE_FAILED), 0);
    const WavInfo wav = readWav(path);
    ASSERT_TRUE(wav.ok) << wav.error;
    // A buffer holds 16000 frames of 4 bytes, or 64000 bytes. Two of them are the one handled
    // before the delay and the one delayed.
    EXPECT_GE(wav.frames, 2 * 16000) << "the buffer in hand when the pass timed out is in the file";
    // The 44 bytes are 12 of RIFF header, 8 + 16 of fmt chunk and 8 of data chunk header; 32000
    // frames thus make 128044 bytes. A header size left stale or bytes after the data would break
    // the equality.
    EXPECT_EQ(fileSize(path), 44 + wav.frames * 4);
}

// The device will not give a buffer back, or will not close: the stop says
// so, and the buffers stay allocated (winmm may still write into them); the
// recorder that owns them is kept, not freed.
struct HeldCase {
    const char* name;
    bool failUnprepare, failClose;
    // The place index expected in the stop's error. It tells which step failed: 2 for the
    // unprepare, 3 for the close.
    int place;
};
// Lets GoogleTest print the case by its name in place of a dump of its bytes.
std::ostream& operator<<(std::ostream& os, const HeldCase& c) {
    return os << c.name;
}
const HeldCase kHeldCases[] = {
    {"UnprepareFails", true, false, 2},
    {"CloseFails", false, true, 3},
};

class RecorderDeviceKeepsBuffers : public RecorderStop, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(RecorderDeviceKeepsBuffers, StopReportsAndKeepsThem) {
    const HeldCase& c = GetParam();
    watchStop(0, 0, c.failUnprepare, c.failClose);
    auto unprepare = swapEntry(&WaveInApi::unprepareHeader, watchedUnprepare);
    auto close = swapEntry(&WaveInApi::close, watchedClose);
    const std::string path = fullPath(std::string("stop_held_") + c.name + ".wav");
    ASSERT_EQ(preparePcm(rec, path, owner.hwnd()), 1);
    ASSERT_EQ(rec->fnStartCaputre(), 1);
    ASSERT_TRUE(pumpUntil([&] { return rec->fnHasRecord() == 1; }, 10000));
    EXPECT_EQ(rec->fnStopCapture(), 0);
    expectOwnError("An error occurred while interrupting the recording process.", 6, c.place);
    EXPECT_TRUE(RecorderAccess::anyBuffer(rec)) << "freed while the device lists them";
    EXPECT_TRUE(readWav(path).ok) << "the file is closed all the same";
    corResetDllErrInfo();
    // The swapped entries still fail at this point, so destroying cannot release the device
    // either. It reports its own error, with function index 8 in place of the stop's 6.
    EXPECT_EQ(ufnDestroyMCIAudioRecorder(rec), 0) << "kept, not freed";
    expectOwnError("An error occurred while interrupting the recording process.", 8, 1);
    EXPECT_EQ(ufnDestroyMCIAudioRecorder(rec), 0) << "and no longer a live recorder";
    // Keeps TearDown from passing on a pointer that the recorder functions no longer accept.
    rec = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Cases, RecorderDeviceKeepsBuffers, ::testing::ValuesIn(kHeldCases),
                         [](const ::testing::TestParamInfo<HeldCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// A folder that is a disk of its own

struct WavHeader {
    // Set only once a data chunk is reached. A file without a fmt chunk before it still gives ok,
    // with formatSize 0.
    bool ok = false;
    DWORD riffSize = 0, formatSize = 0, dataSize = 0;
    // Room for a whole WAVEFORMATEXTENSIBLE. A longer chunk is cut to 40 bytes here, while
    // formatSize keeps the size found on disk.
    unsigned char format[40] = {};
};
// The chunks as they are on disk, from the file's bytes.
WavHeader readHeader(const std::string& path) {
    WavHeader h;
    std::ifstream in(path, std::ios::binary);
    char head[12];
    if (!in.read(head, 12) || std::memcmp(head, "RIFF", 4) || std::memcmp(head + 8, "WAVE", 4)) return h;
    std::memcpy(&h.riffSize, head + 4, 4);
    for (char ck[8]; in.read(ck, 8);) {
        DWORD size;
        std::memcpy(&size, ck + 4, 4);
        if (!std::memcmp(ck, "fmt ", 4)) {
            h.formatSize = size;
            in.read(reinterpret_cast<char*>(h.format), std::min<DWORD>(size, sizeof h.format));
            // Skips what did not fit and the pad byte that follows a chunk of odd size: 18 bytes
            // leave nothing to skip, 41 leave 1 + 1 = 2.
            in.seekg(size - std::min<DWORD>(size, sizeof h.format) + (size & 1), std::ios::cur);
        } else if (!std::memcmp(ck, "data", 4)) {
            // The size is taken as declared and the samples are not read, so callers compare it
            // with the file's real length.
            h.dataSize = size;
            h.ok = true;
            return h;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return h;
}

// A 1 MiB tmpfs mounted on a folder below Z:. The drive's root has the
// build machine's free space; only the folder knows it is nearly full.
struct FolderDiskCase {
    const char* name;
    bool folderGone; // renamed while recording: its free space is unknown
};
std::ostream& operator<<(std::ostream& os, const FolderDiskCase& c) {
    return os << c.name;
}
const FolderDiskCase kFolderDiskCases[] = {
    {"AskedOfTheFolder", false},
    {"UnknownFreeSpaceWriteAndSee", true},
};

class RecorderFolderDisk : public RecorderStop, public ::testing::WithParamInterface<FolderDiskCase> {};

TEST_P(RecorderFolderDisk, FillsUpWithoutAGapOrJunk) {
    const FolderDiskCase& c = GetParam();
    testsupport::SmallDisk disk(std::string("folderdisk_") + c.name, 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.error();
    // The recording goes one level below the mount, because a mount point cannot itself be renamed
    // while it is mounted.
    const std::string sub = disk.fullPath() + "\\take";
    ASSERT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
    const std::string path = sub + "\\take.wav";
    ASSERT_EQ(preparePcm(rec, path, owner.hwnd()), 1)
        << pendingError().szText;
    ASSERT_EQ(rec->fnStartCaputre(), 1);
    std::string written = path;
    if (c.folderGone) {
        ASSERT_TRUE(pumpUntil([&] { return rec->fnHasRecord() == 1; }, 10000));
        // The rename happens with the file open. Writes go on into the same file under its new
        // name, while the folder in the recorder's path is gone.
        ASSERT_EQ(runUnix("mv " + shellQuote(unixPath(sub)) + " " + shellQuote(unixPath(sub + "2"))).exitCode, 0);
        written = sub + "2\\take.wav";
    }
    // Waiting for a second drop shows that the thread lives on after the first one, and gives a
    // later buffer the chance to slip into the file wrongly.
    ASSERT_TRUE(pumpUntil([&] { return owner.count(MVX_RECORDER_DISK_FULL) >= 2; }, 30000));
    EXPECT_EQ(rec->fnStopCapture(), 1);
    EXPECT_EQ(owner.count(MVX_RECORDER_WRITE_FAILED), 0) << "a full disk is reason 4";
    bool full = false;
    // Once the first disk-full notice is seen, full stays true and any other reason after it fails
    // the test.
    for (WPARAM r : owner.reasons) {
        if (r == MVX_RECORDER_DISK_FULL) full = true;
        EXPECT_TRUE(!full || r == MVX_RECORDER_DISK_FULL) << "nothing but drops once the disk is full";
    }
    const WavHeader h = readHeader(written);
    ASSERT_TRUE(h.ok);
    EXPECT_EQ(fileSize(written), 44 + h.dataSize) << "nothing past the data chunk";
    EXPECT_EQ(h.dataSize % 64000, 0u) << "whole buffers: no buffer after the first one dropped";
    // The 1 MiB disk could take 16 buffers at most (1,024,000 bytes); at least ten must have been
    // written before the first drop.
    EXPECT_GE(h.dataSize, 10 * 64000u);
    const WavInfo wav = readWav(written);
    ASSERT_TRUE(wav.ok) << wav.error;
    EXPECT_EQ(wav.frames * 4, long(h.dataSize));
}

INSTANTIATE_TEST_SUITE_P(Cases, RecorderFolderDisk, ::testing::ValuesIn(kFolderDiskCases),
                         [](const ::testing::TestParamInfo<FolderDiskCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// A sound server that dies mid-recording

// The host records from a sound server of its own, which is killed after a
// few buffers. Wine tells nothing; the recorder notices the silence of the
// device (reason 8) and the file holds every buffer up to then.
TEST_F(RecorderStop, ASoundServerThatDiesIsNoticed) {
    const std::string path = fullPath("stop_server_dies.wav");
    DeleteFileA(path.c_str());
    // The process id keeps the folders of test programs running side by side apart.
    const std::string run = unixPath(fullPath("dying_pulse_" + std::to_string(GetCurrentProcessId())));
    // Starts a server with a null sink, polls up to 10 s for it, and makes the sink's monitor the
    // default source. A stream of zeros keeps the sink fed while the host records. Once the file
    // passes 200000 bytes, or after about 20 s, server and stream are killed with a signal they
    // cannot handle. The script then waits for the host to end, so the file is complete before it
    // is read, and prints the host's output for the checks below.
    const std::string script =
        "run=" + shellQuote(run) +
        "; mkdir -p $run/pulse && chmod 700 $run"
        "; pa='env XDG_RUNTIME_DIR='$run' PULSE_RUNTIME_PATH='$run'/pulse PULSE_SERVER=unix:'$run'/pulse/native'"
        // env runs each in place, so $! is the daemon's own pid.
        "; $pa pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no"
        " -L module-native-protocol-unix -L 'module-null-sink sink_name=dying' >/dev/null 2>&1 & server=$!"
        "; for i in $(seq 100); do $pa pactl info >/dev/null 2>&1 && break; sleep 0.1; done"
        "; $pa pactl set-default-source dying.monitor"
        "; $pa pacat --playback -d dying /dev/zero & stream=$!"
        "; PULSE_SERVER=unix:$run/pulse/native wine " +
        shellQuote(unixPath(hostExe())) + " record " + shellQuote(path) +
        " --seconds 4 --quiet </dev/null >$run/host.txt 2>&1 & host=$!"
        "; for i in $(seq 200); do [ $(stat -c %s " +
        shellQuote(unixPath(path)) +
        " 2>/dev/null || echo 0) -gt 200000 ] && break; sleep 0.1; done"
        "; kill -KILL $server $stream; wait $host; echo host-exit=$?; cat $run/host.txt; rm -rf $run";
    const testsupport::UnixResult r = runUnix(script, 60000);
    ASSERT_TRUE(r.ran) << r.output;
    EXPECT_NE(r.output.find("notice 1224, reason 8"), std::string::npos) << r.output;
    const WavInfo wav = readWav(path);
    ASSERT_TRUE(wav.ok) << wav.error << r.output;
    // Three buffers make 44 + 3 * 64000 = 192044 bytes, so a file past 200000 held at least these
    // before the kill.
    EXPECT_GE(wav.frames, 3 * 16000) << r.output;
    EXPECT_EQ(fileSize(path), 44 + wav.frames * 4) << "valid up to the last buffer";
}

// ---------------------------------------------------------------------------
// Formats a host may pass

WAVEFORMATEXTENSIBLE format(WORD tag, WORD channels, DWORD rate, WORD bits, WORD extra) {
    WAVEFORMATEXTENSIBLE f = {};
    f.Format.wFormatTag = tag;
    f.Format.nChannels = channels;
    f.Format.nSamplesPerSec = rate;
    f.Format.wBitsPerSample = bits;
    f.Format.nBlockAlign = WORD(channels * bits / 8);
    f.Format.nAvgBytesPerSec = f.Format.nBlockAlign * rate;
    f.Format.cbSize = extra;
    return f;
}
const GUID kPcm = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
// A whole record needs extra = 22, the 2 + 4 + 16 bytes that follow the WAVEFORMATEX. With 0 the
// same fields are filled in but the header declares none of them.
WAVEFORMATEXTENSIBLE extensible(WORD extra) {
    WAVEFORMATEXTENSIBLE f = format(WAVE_FORMAT_EXTENSIBLE, 2, 44100, 16, extra);
    f.Samples.wValidBitsPerSample = 16;
    f.dwChannelMask = SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT;
    f.SubFormat = kPcm;
    return f;
}
// The right values would be 4 and 176400. The case is accepted, and the test expects those in the
// file, so the recorder has to work them out for itself.
WAVEFORMATEXTENSIBLE wrongDerived() {
    WAVEFORMATEXTENSIBLE f = format(WAVE_FORMAT_PCM, 2, 44100, 16, 0);
    f.Format.nBlockAlign = 3;
    f.Format.nAvgBytesPerSec = 1000;
    return f;
}

struct FormatCase {
    const char* name;
    // Held in the longest form for every tag, so one table serves plain and extensible formats.
    WAVEFORMATEXTENSIBLE given;
    bool accepted;
    DWORD formatSize;      // of the fmt chunk written
    const char* ffprobe;   // what ffprobe says of the stream: codec,sample format,channels
};
std::ostream& operator<<(std::ostream& os, const FormatCase& c) {
    return os << c.name;
}
// The fmt sizes follow from the tag: 16 for PCM, which is written without cbSize, 18 for float
// with a cbSize of 0, and 40 = 18 + 22 for extensible.
const FormatCase kFormatCases[] = {
    {"PcmWithStrayExtraSize", format(WAVE_FORMAT_PCM, 2, 44100, 16, 22), true, 16, "pcm_s16le,s16,2"},
    {"PcmWithWrongDerivedFields", wrongDerived(), true, 16, "pcm_s16le,s16,2"},
    {"Float", format(WAVE_FORMAT_IEEE_FLOAT, 2, 44100, 32, 0), true, 18, "pcm_f32le,flt,2"},
    {"ExtensibleWhole", extensible(22), true, 40, "pcm_s16le,s16,2"},
    {"ExtensibleWithoutItsRecord", extensible(0), false, 0, ""},
    {"PcmOf12Bits", format(WAVE_FORMAT_PCM, 2, 44100, 12, 0), false, 0, ""},
};

class RecorderFormat : public RecorderStop, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(RecorderFormat, IsWrittenFaithfullyOrRefused) {
    const FormatCase& c = GetParam();
    const std::string path = fullPath(std::string("format_") + c.name + ".wav");
    DeleteFileA(path.c_str());
    // A copy, because prepare passes the format on as writable; c.given must stay untouched for
    // the comparisons below.
    WAVEFORMATEXTENSIBLE given = c.given;
    // A refusal has to come from the preparation itself, before any file is created, so capture is
    // not started for these cases.
    if (!c.accepted) {
        EXPECT_EQ(prepare(rec, path, owner.hwnd(), &given), 0);
        expectOwnError("Incorrect audio format.", 3, 5);
        EXPECT_FALSE(fileExists(path));
        return;
    }
    ASSERT_EQ(prepare(rec, path, owner.hwnd(), &given), 1) << pendingError().szText;
    ASSERT_EQ(rec->fnStartCaputre(), 1);
    ASSERT_TRUE(pumpUntil([&] { return rec->fnHasRecord() == 1; }, 10000));
    EXPECT_EQ(rec->fnStopCapture(), 1);
    const WavHeader h = readHeader(path);
    ASSERT_TRUE(h.ok);
    EXPECT_EQ(h.formatSize, c.formatSize);
    WAVEFORMATEX written = {};
    // A 16-byte chunk ends before cbSize, which then keeps the zero it was initialised with.
    std::memcpy(&written, h.format, std::min<DWORD>(h.formatSize, sizeof written));
    // Computed from channels and bits and not taken from the given nBlockAlign, which is
    // deliberately wrong in one case.
    const WORD blockAlign = WORD(c.given.Format.nChannels * c.given.Format.wBitsPerSample / 8);
    EXPECT_EQ(written.wFormatTag, c.given.Format.wFormatTag);
    EXPECT_EQ(written.nBlockAlign, blockAlign);
    EXPECT_EQ(written.nAvgBytesPerSec, DWORD(blockAlign) * c.given.Format.nSamplesPerSec);
    if (c.formatSize > 16) {
        // The extra size is what the chunk holds beyond the 18 bytes of WAVEFORMATEX: 0 for 18, 22
        // for 40.
        EXPECT_EQ(written.cbSize, c.formatSize - 18);
    }
    if (c.formatSize == 40) {
        // The sub-format starts after 18 bytes of WAVEFORMATEX, 2 of valid bits and 4 of channel
        // mask, and its 16 bytes end the chunk at 40.
        EXPECT_EQ(0, std::memcmp(h.format + 24, &kPcm, sizeof kPcm)) << "its sub-format";
    }
    EXPECT_EQ(h.dataSize % blockAlign, 0u);
    const testsupport::UnixResult probe =
        runUnix("ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_fmt,channels -of "
                "csv=p=0 " +
                shellQuote(unixPath(path)));
    // The whole output is compared, so any additional line from the probe fails the case as well.
    EXPECT_EQ(probe.output, std::string(c.ffprobe) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, RecorderFormat, ::testing::ValuesIn(kFormatCases),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

} // namespace

// The capture thread driven directly, as the voice recording functions and
// hosts drive it: against the real sound card, a real full disk, and the
// wave-input table for the device failures the sound card cannot produce.
#include <gtest/gtest.h>
#include "Melvox.h"
#include "RecorderFixtures.h"
#include "SmallDisk.h"
#include "UnixCommand.h"
#include "corcomm.h"
#include <atomic>
#include <climits>
#include <memory>
#include <string>
#include <vector>

using namespace rectest;
using testsupport::runUnix;
using testsupport::shellQuote;

namespace {

// A recorder for one test, ended with it.
class Recorder {
public:
    Recorder() : r(ufnCreateMCIAudioRecorder()) {}
    ~Recorder() {
        if (r) ufnDestroyMCIAudioRecorder(r);
    }
    CuMCIAudioRecorder* operator->() const { return r; }
    CuMCIAudioRecorder* get() const { return r; }
    CuMCIAudioRecorder* r;
};

int prepare(Recorder& rec, const std::string& path, HWND owner, tWAVEFORMATEX wfx = pcm(2, 44100, 16)) {
    DS_ULAUDIORECORDER_PARAM param = {owner, &wfx, path.c_str(), 0};
    return rec->fnInitialResource(&param);
}

// Everything fnInitialResource made is gone again.
void expectReleased(CuMCIAudioRecorder* r) {
    EXPECT_EQ(RecorderAccess::device(r), nullptr);
    EXPECT_EQ(RecorderAccess::event(r), nullptr);
    EXPECT_FALSE(RecorderAccess::anyBuffer(r));
    EXPECT_EQ(RecorderAccess::file(r).fnIsOpened(), 0);
}

void expectOwnError(int stringId, const char* text, int funcIndex, int placeIndex) {
    const CORERRINFO e = pendingError();
    EXPECT_EQ(e.nCode, 5000) << e.szText;
    EXPECT_STREQ(e.szText, text);
    EXPECT_EQ(e.nSeverity, 2);
    EXPECT_EQ(e.nModuleId, 19072);
    EXPECT_EQ(e.nFuncIndex, funcIndex) << "string " << stringId;
    EXPECT_EQ(e.nPlaceIndex, placeIndex) << "string " << stringId;
}

class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override { corResetDllErrInfo(); }
    void TearDown() override { corResetDllErrInfo(); }
    OwnerWindow owner;
};

// ---------------------------------------------------------------------------
// The real sound card

TEST_F(RecorderTest, PositionOnlyWhileCapturingAndHasRecordStays) {
    const std::string path = fullPath("recorder_position.wav");
    Recorder rec;
    ASSERT_NE(rec.get(), nullptr);
    EXPECT_EQ(rec->fnHasRecord(), 0);
    ASSERT_EQ(prepare(rec, path, owner.hwnd()), 1) << pendingError().szText;
    EXPECT_EQ(rec->fnGetPosition(), 0u) << "before the start";
    ASSERT_EQ(rec->fnStartCaputre(), 1);
    ASSERT_TRUE(pumpUntil([&] { return rec->fnHasRecord() == 1; }, 10000)) << "a first buffer is written";
    EXPECT_GT(rec->fnGetPosition(), 0u);
    EXPECT_EQ(rec->fnStopCapture(), 1);
    EXPECT_EQ(rec->fnGetPosition(), 0u) << "after the stop";
    EXPECT_EQ(rec->fnHasRecord(), 1) << "also after the release";
    expectReleased(rec.get());
    EXPECT_EQ(pendingError().nCode, 0);
    const WavInfo wav = readWav(path);
    ASSERT_TRUE(wav.ok) << wav.error;
    EXPECT_GE(wav.frames, 16000);
}

// Made from its run-time class, as AfxBeginThread does; ending it waits for
// its thread, so the thread is gone when ufnDestroyMCIAudioRecorder returns.
TEST_F(RecorderTest, CreatedFromItsRuntimeClassAndEndsWithItsThread) {
    CRuntimeClass* cls = CRuntimeClass::FromName("CuMCIAudioRecorder");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls, RUNTIME_CLASS(CuMCIAudioRecorder));
    EXPECT_EQ(cls->GetBaseClass(), RUNTIME_CLASS(CWinThread));
    CuMCIAudioRecorder* r = ufnCreateMCIAudioRecorder();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->IsKindOf(RUNTIME_CLASS(CuMCIAudioRecorder)));
    EXPECT_FALSE(r->m_bAutoDelete) << "never deleted under its caller by its own thread";
    HANDLE thread = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), r->m_hThread, GetCurrentProcess(), &thread, SYNCHRONIZE,
                                FALSE, 0));
    EXPECT_EQ(ufnDestroyMCIAudioRecorder(r), 1);
    EXPECT_EQ(WaitForSingleObject(thread, 0), DWORD(WAIT_OBJECT_0)) << "the thread ended, and was waited for";
    CloseHandle(thread);
    EXPECT_EQ(ufnDestroyMCIAudioRecorder(nullptr), 0);
}

// Wine refuses to open a format it cannot capture: 40807, after the event and
// the buffers were made, and all of it is released again. No file is made.
TEST_F(RecorderTest, FormatTheDeviceRefusesIs40807) {
    const std::string path = fullPath("recorder_badformat.wav");
    DeleteFileA(path.c_str());
    tWAVEFORMATEX wfx = pcm(2, 44100, 16);
    wfx.wFormatTag = 0x7777;
    Recorder rec;
    EXPECT_EQ(prepare(rec, path, owner.hwnd(), wfx), 0);
    expectOwnError(40807, "Incorrect audio format.", 3, 5);
    expectReleased(rec.get());
    EXPECT_FALSE(fileExists(path));
}

// A path without a disk part fails with 2005 after the file was created: it
// stays on disk, closed with its sizes.
TEST_F(RecorderTest, PathWithoutDiskPartIs2005AndKeepsTheHeaderFile) {
    DeleteFileA("recorder_relative.wav");
    Recorder rec;
    EXPECT_EQ(prepare(rec, "recorder_relative.wav", owner.hwnd()), 0);
    const CORERRINFO e = pendingError();
    EXPECT_EQ(e.nCode, 2005);
    EXPECT_STREQ(e.szText, "");
    EXPECT_EQ(e.nModuleId, 19072);
    EXPECT_EQ(e.nFuncIndex, 0);
    EXPECT_EQ(e.nPlaceIndex, 0);
    expectReleased(rec.get());
    EXPECT_EQ(fileSize("recorder_relative.wav"), 44);
    const WavInfo wav = readWav(fullPath("recorder_relative.wav"));
    EXPECT_TRUE(wav.ok) << wav.error;
    EXPECT_EQ(wav.frames, 0);
}

// Thread messages can come from anywhere: a forged buffer is not touched, and
// the recording goes on.
TEST_F(RecorderTest, ForgedBufferMessageIsIgnored) {
    Recorder rec;
    ASSERT_EQ(prepare(rec, fullPath("recorder_forged.wav"), owner.hwnd()), 1);
    ASSERT_EQ(rec->fnStartCaputre(), 1);
    static char junk[64] = {};
    WAVEHDR fake = {};
    fake.lpData = junk;
    fake.dwBufferLength = sizeof junk;
    fake.dwBytesRecorded = sizeof junk;
    PostThreadMessageA(rec->m_nThreadID, MM_WIM_DATA, 0, reinterpret_cast<LPARAM>(&fake));
    PostThreadMessageA(rec->m_nThreadID, MM_WIM_DATA, 0, 0x1234);
    PostThreadMessageA(rec->m_nThreadID, MM_WIM_DATA, 0,
                       reinterpret_cast<LPARAM>(RecorderAccess::headers(rec.get())) + 1);
    ASSERT_TRUE(pumpUntil([&] { return rec->fnHasRecord() == 1; }, 10000));
    EXPECT_EQ(rec->fnStopCapture(), 1);
    EXPECT_EQ(pendingError().nCode, 0);
    const WavInfo wav = readWav(fullPath("recorder_forged.wav"));
    ASSERT_TRUE(wav.ok) << wav.error;
    EXPECT_EQ(fileSize(fullPath("recorder_forged.wav")), 44 + wav.frames * 4) << "nothing but real buffers";
}

// A WAV file cannot pass 2 GB: the buffer that would is dropped as on a full
// disk (reason 4), with no error each time, and the file stays valid. The
// recording is moved close to the limit instead of lasting three hours.
TEST_F(RecorderTest, TwoGigabyteLimitDropsBuffersLikeAFullDisk) {
    const std::string path = fullPath("recorder_2gb.wav");
    Recorder rec;
    ASSERT_EQ(prepare(rec, path, owner.hwnd()), 1);
    const LONG nearLimit = LONG_MAX - 100000; // room for one buffer, not two
    ASSERT_EQ(FileAccess::skipTo(RecorderAccess::file(rec.get()), nearLimit), nearLimit);
    ASSERT_EQ(rec->fnStartCaputre(), 1);
    ASSERT_TRUE(pumpUntil([&] { return owner.count(MVX_RECORDER_DISK_FULL) >= 2; }, 15000));
    EXPECT_EQ(rec->fnStopCapture(), 1);
    EXPECT_EQ(owner.count(MVX_RECORDER_WRITE_FAILED), 0);
    EXPECT_EQ(pendingError().nCode, 0) << pendingError().szText;

    // One whole buffer fitted; after the drop nothing is appended, not even
    // the short last one that the stop gave back (the sound would jump).
    const long long size = fileSize(path);
    EXPECT_GE(size, nearLimit + 64000);
    EXPECT_LE(size, nearLimit + 64001) << "with its pad byte at most";
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char head[44];
    ASSERT_EQ(fread(head, 1, 44, f), 44u);
    fclose(f);
    DWORD riff, data;
    memcpy(&riff, head + 4, 4);
    memcpy(&data, head + 40, 4);
    EXPECT_EQ(data + (data & 1), DWORD(size - 44)) << "with its pad byte";
    EXPECT_EQ(riff, DWORD(size - 8));
    EXPECT_LE(size, LONG_MAX);
    DeleteFileA(path.c_str());
}

// A real full disk: a small tmpfs behind a drive letter of its own, so that
// the recorder's free-space question is about that disk.
class RecorderFullDisk : public RecorderTest {
protected:
    void SetUp() override {
        RecorderTest::SetUp();
        disk_ = std::make_unique<testsupport::SmallDisk>("recdisk", 300);
        if (!disk_->mounted()) GTEST_SKIP() << disk_->error();
        const char* prefix = getenv("WINEPREFIX");
        if (!prefix) GTEST_SKIP() << "no WINEPREFIX";
        for (char letter = 'R'; letter <= 'W' && !drive_; ++letter) {
            const std::string root = std::string(1, letter) + ":\\";
            if (GetDriveTypeA(root.c_str()) != DRIVE_NO_ROOT_DIR) continue;
            link_ = std::string(prefix) + "/dosdevices/" + char(letter + 32) + ":";
            if (runUnix("ln -s " + shellQuote(testsupport::unixPath(disk_->fullPath())) + " " +
                        shellQuote(link_))
                    .exitCode == 0)
                drive_ = letter;
        }
        if (!drive_) GTEST_SKIP() << "no free drive letter";
    }
    void TearDown() override {
        if (drive_) runUnix("rm -f " + shellQuote(link_));
        disk_.reset();
        RecorderTest::TearDown();
    }
    std::unique_ptr<testsupport::SmallDisk> disk_;
    std::string link_;
    char drive_ = 0;
};

// Every buffer that finds no room is dropped with reason 4; the WAV keeps
// what was written before and is closed normally at the stop.
TEST_F(RecorderFullDisk, EveryFurtherBufferIsDroppedWithReason4) {
    const std::string path = std::string(1, drive_) + ":\\take.wav";
    Recorder rec;
    ASSERT_EQ(prepare(rec, path, owner.hwnd()), 1) << pendingError().szText;
    EXPECT_STREQ(RecorderAccess::diskPath(rec.get()), (std::string(1, drive_) + ":").c_str());
    ASSERT_EQ(rec->fnStartCaputre(), 1);
    ASSERT_TRUE(pumpUntil([&] { return owner.count(MVX_RECORDER_DISK_FULL) >= 3; }, 20000));
    EXPECT_EQ(rec->fnStopCapture(), 1);
    EXPECT_EQ(owner.count(MVX_RECORDER_WRITE_FAILED), 0);
    EXPECT_EQ(pendingError().nCode, 0) << "a full disk is told, not recorded";
    for (size_t i = 0, seen = 0; i < owner.reasons.size(); ++i) {
        if (owner.reasons[i] == MVX_RECORDER_DISK_FULL)
            seen = 1;
        else
            EXPECT_FALSE(seen) << "nothing but drops once the disk is full";
    }
    const WavInfo wav = readWav(path);
    ASSERT_TRUE(wav.ok) << wav.error;
    EXPECT_GE(wav.frames, 16000);
    EXPECT_EQ(fileSize(path), 44 + wav.frames * 4) << "whole buffers (and the short last one if it fits)";
}

// Out of memory for a capture buffer is real too: the process's address
// space is taken until no 64000-byte block is left, then given back.
class AddressSpaceHog {
public:
    AddressSpaceHog() {
        blocks_.reserve(200000);
        for (size_t size : {size_t(64) << 20, size_t(4) << 20, size_t(256) << 10, size_t(64000)})
            while (blocks_.size() < blocks_.capacity())
                if (void* p = malloc(size))
                    blocks_.push_back(p);
                else
                    break;
    }
    ~AddressSpaceHog() {
        for (void* p : blocks_)
            free(p);
    }
    bool full() const {
        void* probe = malloc(64000);
        free(probe);
        return probe == nullptr;
    }

private:
    std::vector<void*> blocks_;
};

TEST_F(RecorderTest, NoMemoryForABufferIs1001) {
    Recorder rec;
    tWAVEFORMATEX wfx = pcm(2, 44100, 16);
    DS_ULAUDIORECORDER_PARAM param = {owner.hwnd(), &wfx, "", 0}; // nothing to copy
    int result = -1;
    bool full = false;
    {
        AddressSpaceHog hog;
        full = hog.full();
        if (full) result = rec->fnInitialResource(&param);
    }
    if (!full) GTEST_SKIP() << "the address space could not be filled";
    EXPECT_EQ(result, 0);
    const CORERRINFO e = pendingError();
    EXPECT_EQ(e.nCode, 1001);
    EXPECT_EQ(e.nModuleId, 19072);
    EXPECT_EQ(e.nFuncIndex, 2);
    EXPECT_EQ(e.nPlaceIndex, 0);
    expectReleased(rec.get());
}

// ---------------------------------------------------------------------------
// Device failures through the wave-input table

MMRESULT g_openResult = MMSYSERR_NOERROR;
MMRESULT WINAPI failingOpen(LPHWAVEIN phwi, UINT, LPCWAVEFORMATEX, DWORD_PTR, DWORD_PTR, DWORD) {
    *phwi = reinterpret_cast<HWAVEIN>(0x5678); // a failed open must not keep what it got
    return g_openResult;
}
UINT WINAPI noDevices() {
    return 0;
}

struct OpenCase {
    const char* name;
    MMRESULT result; // MMSYSERR_NOERROR: no device at all
    int stringId;    // 0: nothing recorded
    const char* text;
    int placeIndex;
};
std::ostream& operator<<(std::ostream& os, const OpenCase& c) {
    return os << c.name;
}

const OpenCase kOpenCases[] = {
    {"NoDevice", MMSYSERR_NOERROR, 40801, "No capture device found.", 0},
    {"Allocated", MMSYSERR_ALLOCATED, 40803, "This device is currently being used by another program.", 1},
    {"BadDeviceId", MMSYSERR_BADDEVICEID, 40804, "Device ID error.", 2},
    {"NoDriver", MMSYSERR_NODRIVER, 40805, "No device driver found.", 3},
    {"NoMemory", MMSYSERR_NOMEM, 40806, "Insufficient memory.", 4},
    {"BadFormat", WAVERR_BADFORMAT, 40807, "Incorrect audio format.", 5},
    {"OtherError", MMSYSERR_ERROR, 0, "", 0},
};

class RecorderOpenFails : public RecorderTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(RecorderOpenFails, RecordsItsStringAndReleasesEverything) {
    const OpenCase& c = GetParam();
    g_openResult = c.result;
    auto open = swapEntry(&WaveInApi::open, failingOpen);
    auto count = swapEntry(&WaveInApi::getNumDevs,
                           c.result == MMSYSERR_NOERROR ? noDevices : mvxWaveInApiDefaults()->getNumDevs);
    const std::string path = fullPath(std::string("recorder_open_") + c.name + ".wav");
    DeleteFileA(path.c_str());
    Recorder rec;
    EXPECT_EQ(prepare(rec, path, owner.hwnd()), 0);
    if (c.stringId)
        expectOwnError(c.stringId, c.text, 3, c.placeIndex);
    else
        EXPECT_EQ(pendingError().nCode, 0) << "any other open error records nothing";
    expectReleased(rec.get());
    EXPECT_FALSE(fileExists(path)) << "no file before the device is ready";
}

INSTANTIATE_TEST_SUITE_P(Cases, RecorderOpenFails, ::testing::ValuesIn(kOpenCases),
                         [](const ::testing::TestParamInfo<OpenCase>& info) { return info.param.name; });

// Queueing fails at the nth call of an entry (from 1), or never (0).
std::atomic<int> g_calls{0};
std::atomic<int> g_failAt{0};
MMRESULT WINAPI prepareFailingAt(HWAVEIN h, LPWAVEHDR hdr, UINT size) {
    if (++g_calls == g_failAt) return MMSYSERR_NOMEM;
    return mvxWaveInApiDefaults()->prepareHeader(h, hdr, size);
}
MMRESULT WINAPI addFailingAt(HWAVEIN h, LPWAVEHDR hdr, UINT size) {
    if (++g_calls == g_failAt) return MMSYSERR_INVALPARAM;
    return mvxWaveInApiDefaults()->addBuffer(h, hdr, size);
}

struct QueueCase {
    const char* name;
    bool prepare; // else addBuffer
    int failAt;   // 1-4: while preparing; 5: the first buffer handed back
    int funcIndex, placeIndex;
};
std::ostream& operator<<(std::ostream& os, const QueueCase& c) {
    return os << c.name;
}

const QueueCase kQueueCases[] = {
    {"PrepareThirdBuffer", true, 3, 4, 0},
    {"AddFirstBuffer", false, 1, 4, 1},
    {"PrepareOnHandBack", true, 5, 7, 1},
    {"AddOnHandBack", false, 5, 7, 2},
};

class RecorderQueueFails : public RecorderTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(RecorderQueueFails, Records40808AtItsPlace) {
    const QueueCase& c = GetParam();
    g_calls = 0;
    g_failAt = c.failAt;
    auto prep = swapEntry(&WaveInApi::prepareHeader,
                          c.prepare ? prepareFailingAt : mvxWaveInApiDefaults()->prepareHeader);
    auto add = swapEntry(&WaveInApi::addBuffer, c.prepare ? mvxWaveInApiDefaults()->addBuffer : addFailingAt);
    const std::string path = fullPath(std::string("recorder_queue_") + c.name + ".wav");
    DeleteFileA(path.c_str());
    Recorder rec;
    if (c.failAt <= 4) {
        EXPECT_EQ(prepare(rec, path, owner.hwnd()), 0);
        expectOwnError(40808, "Cannot prepare the buffer.", c.funcIndex, c.placeIndex);
        expectReleased(rec.get());
        EXPECT_FALSE(fileExists(path));
        return;
    }
    // Handing a buffer back fails: the owner is told (reason 0), capture goes on.
    ASSERT_EQ(prepare(rec, path, owner.hwnd()), 1);
    ASSERT_EQ(rec->fnStartCaputre(), 1);
    ASSERT_TRUE(pumpUntil([&] { return owner.count(MVX_RECORDER_WRITE_FAILED) >= 1; }, 10000));
    // Captured from the thread's side: the text comes from Melvox's table there too.
    expectOwnError(40808, "Cannot prepare the buffer.", c.funcIndex, c.placeIndex);
    corResetDllErrInfo();
    ASSERT_TRUE(pumpUntil([&] { return rec->fnGetPosition() > 16000 * 3; }, 10000))
        << "the other three go on";
    EXPECT_EQ(rec->fnStopCapture(), 1);
    EXPECT_EQ(owner.count(MVX_RECORDER_WRITE_FAILED), 1);
    const WavInfo wav = readWav(path);
    ASSERT_TRUE(wav.ok) << wav.error;
    EXPECT_GE(wav.frames, 3 * 16000);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecorderQueueFails, ::testing::ValuesIn(kQueueCases),
                         [](const ::testing::TestParamInfo<QueueCase>& info) { return info.param.name; });

MMRESULT WINAPI failing(HWAVEIN) {
    return MMSYSERR_ERROR;
}

TEST_F(RecorderTest, StartThatFailsIs40809) {
    auto start = swapEntry(&WaveInApi::start, failing);
    Recorder rec;
    ASSERT_EQ(prepare(rec, fullPath("recorder_start.wav"), owner.hwnd()), 1);
    EXPECT_EQ(rec->fnStartCaputre(), 0);
    expectOwnError(40809, "Cannot start recording audio.", 5, 1);
    EXPECT_EQ(rec->fnGetPosition(), 0u) << "not capturing";
    EXPECT_NE(RecorderAccess::device(rec.get()), nullptr) << "the device stays open until the release";
}

TEST_F(RecorderTest, StartBeforePreparingDoesNothing) {
    Recorder rec;
    EXPECT_EQ(rec->fnStartCaputre(), 0);
    EXPECT_EQ(pendingError().nCode, 0);
}

// waveInStop fails: 40810, result 0, and the file is closed at once with what
// was written; the rest of the stop runs and releases everything.
TEST_F(RecorderTest, StopThatFailsIs40810AndKeepsWhatWasWritten) {
    const std::string path = fullPath("recorder_stopfails.wav");
    Recorder rec;
    ASSERT_EQ(prepare(rec, path, owner.hwnd()), 1);
    ASSERT_EQ(rec->fnStartCaputre(), 1);
    ASSERT_TRUE(pumpUntil([&] { return rec->fnGetPosition() > 16000 * 2 + 2000; }, 10000));
    {
        auto stop = swapEntry(&WaveInApi::stop, failing);
        EXPECT_EQ(rec->fnStopCapture(), 0);
    }
    expectOwnError(40810, "An error occurred while interrupting the recording process.", 6, 1);
    expectReleased(rec.get());
    EXPECT_EQ(owner.count(MVX_RECORDER_WRITE_FAILED), 0) << "buffers after the early close are not failures";
    const WavInfo wav = readWav(path);
    ASSERT_TRUE(wav.ok) << wav.error;
    EXPECT_GE(wav.frames, 2 * 16000);
    EXPECT_EQ(wav.frames % 16000, 0) << "the device did not stop: no partial buffer";
}

// A stop pass that times out: the thread is still handling a buffer (slowed
// down in the hand-back) when the caller goes on. The file is closed only
// after that buffer is done; nothing is lost, torn or reported falsely.
constexpr DWORD kPassBoundMs = 200;
std::atomic<int> g_slowCall{0};
MMRESULT WINAPI slowUnprepare(HWAVEIN h, LPWAVEHDR hdr, UINT size) {
    if (++g_calls == g_slowCall) Sleep(3 * kPassBoundMs);
    return mvxWaveInApiDefaults()->unprepareHeader(h, hdr, size);
}

TEST_F(RecorderTest, StopPassThatTimesOutNeverClosesTheFileUnderTheThread) {
    const std::string path = fullPath("recorder_timeout.wav");
    PassBound bound(kPassBoundMs);
    g_calls = 0;
    g_slowCall = 2; // the second buffer handed back
    auto unprepare = swapEntry(&WaveInApi::unprepareHeader, slowUnprepare);
    Recorder rec;
    ASSERT_EQ(prepare(rec, path, owner.hwnd()), 1);
    ASSERT_EQ(rec->fnStartCaputre(), 1);
    ASSERT_TRUE(pumpUntil([&] { return g_calls >= 2; }, 10000));
    const DWORD t0 = GetTickCount();
    EXPECT_EQ(rec->fnStopCapture(), 1) << "a pass that timed out is no error";
    const DWORD took = GetTickCount() - t0;
    EXPECT_GE(took, kPassBoundMs) << "the first pass waited its bound";
    EXPECT_LE(took, 5000u) << "each pass is bounded";
    EXPECT_EQ(pendingError().nCode, 0) << pendingError().szText;
    EXPECT_EQ(owner.count(MVX_RECORDER_WRITE_FAILED), 0);
    expectReleased(rec.get());
    const WavInfo wav = readWav(path);
    ASSERT_TRUE(wav.ok) << wav.error;
    EXPECT_GE(wav.frames, 2 * 16000) << "the buffer in hand when the pass timed out is in the file";
    EXPECT_EQ(fileSize(path), 44 + wav.frames * 4);
}

// ---------------------------------------------------------------------------
// A device that models a sound card exactly: every buffer comes back full at
// once, and the position answers in the unit asked for.

DWORD g_fakeThread = 0;
std::vector<WAVEHDR*> g_fakeQueue;
MMRESULT WINAPI fakeOpen(LPHWAVEIN phwi, UINT, LPCWAVEFORMATEX, DWORD_PTR thread, DWORD_PTR, DWORD) {
    g_fakeThread = DWORD(thread);
    g_fakeQueue.clear();
    *phwi = reinterpret_cast<HWAVEIN>(0x4242);
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI fakePrepare(HWAVEIN, LPWAVEHDR hdr, UINT) {
    hdr->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI fakeUnprepare(HWAVEIN, LPWAVEHDR hdr, UINT) {
    hdr->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI fakeAdd(HWAVEIN, LPWAVEHDR hdr, UINT) {
    hdr->dwFlags &= ~WHDR_DONE;
    hdr->dwFlags |= WHDR_INQUEUE;
    g_fakeQueue.push_back(hdr);
    return MMSYSERR_NOERROR;
}
// All four queued buffers fill at once and go to the thread.
MMRESULT WINAPI fakeStart(HWAVEIN h) {
    // Taken out first: the capture thread queues each buffer again (fakeAdd)
    // as soon as it has the first one, while this loop may still post.
    std::vector<WAVEHDR*> filled;
    filled.swap(g_fakeQueue);
    for (WAVEHDR* hdr : filled) {
        memset(hdr->lpData, 0x11, hdr->dwBufferLength);
        hdr->dwBytesRecorded = hdr->dwBufferLength;
        hdr->dwFlags = (hdr->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    }
    for (WAVEHDR* hdr : filled)
        PostThreadMessageA(g_fakeThread, MM_WIM_DATA, reinterpret_cast<WPARAM>(h),
                           reinterpret_cast<LPARAM>(hdr));
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI fakeQuiet(HWAVEIN) {
    return MMSYSERR_NOERROR;
}

class FakeDevice {
public:
    FakeDevice() : backup_(*mvxWaveInApi()) {
        WaveInApi& api = *mvxWaveInApi();
        api.open = fakeOpen;
        api.prepareHeader = fakePrepare;
        api.unprepareHeader = fakeUnprepare;
        api.addBuffer = fakeAdd;
        api.start = fakeStart;
        api.stop = fakeQuiet;
        api.reset = fakeQuiet;
        api.close = fakeQuiet;
    }
    ~FakeDevice() { *mvxWaveInApi() = backup_; }

private:
    WaveInApi backup_;
};

TEST_F(RecorderTest, AllFourBuffersFullAtOnceIsDataLost) {
    FakeDevice fake;
    const std::string path = fullPath("recorder_lost.wav");
    Recorder rec;
    ASSERT_EQ(prepare(rec, path, owner.hwnd()), 1);
    ASSERT_EQ(rec->fnStartCaputre(), 1);
    ASSERT_TRUE(pumpUntil([&] { return owner.count(MVX_RECORDER_DATA_LOST) >= 1; }, 5000));
    // The four buffers on disk (the WAV's sizes follow every buffer), then
    // time for a second notice to come if there were one.
    EXPECT_TRUE(pumpUntil([&] { return fileSize(path) >= 44 + 4 * 64000; }, 5000));
    pump(200);
    EXPECT_EQ(owner.count(MVX_RECORDER_DATA_LOST), 1) << "only the first saw all four done";
    EXPECT_EQ(rec->fnStopCapture(), 1);
    const WavInfo wav = readWav(path);
    ASSERT_TRUE(wav.ok) << wav.error;
    EXPECT_EQ(wav.frames, 4 * 16000) << "all four written all the same";
}

TEST_F(RecorderTest, PositionSendsDataLostWhenAllFourAreDone) {
    FakeDevice fake;
    auto start = swapEntry(&WaveInApi::start, fakeQuiet);
    Recorder rec;
    ASSERT_EQ(prepare(rec, fullPath("recorder_lost_position.wav"), owner.hwnd()), 1);
    ASSERT_EQ(rec->fnStartCaputre(), 1);
    for (int i = 0; i < MVX_CAPTURE_BUFFERS; ++i)
        RecorderAccess::headers(rec.get())[i].dwFlags |= WHDR_DONE;
    rec->fnGetPosition();
    ASSERT_EQ(owner.count(MVX_RECORDER_DATA_LOST), 1) << "sent, so already there";
    RecorderAccess::headers(rec.get())[2].dwFlags &= ~WHDR_DONE;
    rec->fnGetPosition();
    EXPECT_EQ(owner.count(MVX_RECORDER_DATA_LOST), 1) << "three done is no loss";
    EXPECT_EQ(rec->fnStopCapture(), 1);
}

MMTIME g_time = {};
MMRESULT g_timeResult = MMSYSERR_NOERROR;
MMRESULT WINAPI fakePosition(HWAVEIN, LPMMTIME t, UINT) {
    EXPECT_EQ(t->wType, UINT(TIME_SAMPLES)) << "samples are asked for";
    *t = g_time;
    return g_timeResult;
}

struct PositionCase {
    const char* name;
    MMTIME time;
    MMRESULT result;
    tWAVEFORMATEX format;
    unsigned long frames;
};
std::ostream& operator<<(std::ostream& os, const PositionCase& c) {
    return os << c.name;
}

MMTIME mmtime(UINT type, DWORD value) {
    MMTIME t = {};
    t.wType = type;
    t.u.sample = value;
    return t;
}
MMTIME smpte(BYTE h, BYTE m, BYTE s, BYTE frame, BYTE fps) {
    MMTIME t = {};
    t.wType = TIME_SMPTE;
    t.u.smpte.hour = h;
    t.u.smpte.min = m;
    t.u.smpte.sec = s;
    t.u.smpte.frame = frame;
    t.u.smpte.fps = fps;
    return t;
}

const PositionCase kPositionCases[] = {
    {"Samples", mmtime(TIME_SAMPLES, 123457), 0, pcm(2, 44100, 16), 123457},
    {"BytesStereo16", mmtime(TIME_BYTES, 40002), 0, pcm(2, 44100, 16), 10000},
    {"BytesMono8", mmtime(TIME_BYTES, 999), 0, pcm(1, 8000, 8), 999},
    {"Milliseconds", mmtime(TIME_MS, 2500), 0, pcm(2, 44100, 16), 110250},
    // Past 97 s: milliseconds × rate no longer fits 32 bits.
    {"MillisecondsAfterAnHour", mmtime(TIME_MS, 3600000), 0, pcm(2, 44100, 16), 158760000},
    {"Smpte", smpte(0, 1, 2, 15, 30), 0, pcm(2, 44100, 16), 2756250},
    {"SmpteTruncates", smpte(0, 0, 0, 1, 30), 0, pcm(1, 8000, 16), 266},
    {"OtherType", mmtime(TIME_MIDI, 5000), 0, pcm(2, 44100, 16), 0},
    {"DeviceFails", mmtime(TIME_SAMPLES, 5000), MMSYSERR_INVALHANDLE, pcm(2, 44100, 16), 0},
};

class RecorderPosition : public RecorderTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(RecorderPosition, ConvertsToSampleFrames) {
    const PositionCase& c = GetParam();
    FakeDevice fake;
    auto start = swapEntry(&WaveInApi::start, fakeQuiet);
    auto position = swapEntry(&WaveInApi::getPosition, fakePosition);
    g_time = c.time;
    g_timeResult = c.result;
    Recorder rec;
    // A file of its own: the cases run side by side.
    ASSERT_EQ(prepare(rec, fullPath(std::string("recorder_position_") + c.name + ".wav"), owner.hwnd(), c.format), 1);
    ASSERT_EQ(rec->fnStartCaputre(), 1);
    EXPECT_EQ(rec->fnGetPosition(), c.frames);
    EXPECT_EQ(rec->fnStopCapture(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecorderPosition, ::testing::ValuesIn(kPositionCases),
                         [](const ::testing::TestParamInfo<PositionCase>& info) { return info.param.name; });

} // namespace

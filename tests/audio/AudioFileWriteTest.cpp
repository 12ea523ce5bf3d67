// CuAudioFile in write mode: the WAV bytes it leaves on disk, checked byte by
// byte and by readers that nobody here wrote, and what it does when the file
// cannot be created or the disk runs full.
#include <gtest/gtest.h>
#include "CuAudioFile.h"
#include "corcomm.h"
#include "SmallDisk.h"
#include "UnixCommand.h"
#include "WavBytes.h"
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace audiotest;
using namespace testsupport;

namespace {

tWAVEFORMATEX waveFormat(WORD tag, WORD channels, DWORD rate, DWORD avgBytes, WORD blockAlign, WORD bits,
                         WORD extraSize = 0) {
    tWAVEFORMATEX wfx = {};
    wfx.wFormatTag = tag;
    wfx.nChannels = channels;
    wfx.nSamplesPerSec = rate;
    wfx.nAvgBytesPerSec = avgBytes;
    wfx.nBlockAlign = blockAlign;
    wfx.wBitsPerSample = bits;
    wfx.cbSize = extraSize;
    return wfx;
}

tWAVEFORMATEX pcm(WORD channels, DWORD rate, WORD bits) {
    const WORD align = WORD(channels * bits / 8);
    return waveFormat(WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits);
}

// A caller's format followed by extra format bytes, as an ADPCM format carries them.
#pragma pack(push, 1)
struct FormatWithExtra {
    tWAVEFORMATEX wfx;
    WORD extra;
};
#pragma pack(pop)

CORERRINFO pendingError() {
    CORERRINFO info = {};
    if (!corGetDllErrInfo(&info)) info = CORERRINFO{}; // code 0: nothing pending
    return info;
}

// A short write records 2003 for the write operation, with no text of its
// own, and leaves the file open.
void expectShortWriteRecorded(CuAudioFile& file) {
    const CORERRINFO info = pendingError();
    EXPECT_EQ(info.nCode, 2003);
    EXPECT_EQ(info.nSeverity, 2);
    EXPECT_EQ(info.nModuleId, 19071);
    EXPECT_EQ(info.nFuncIndex, 1);
    EXPECT_EQ(info.nPlaceIndex, 1);
    EXPECT_STREQ(info.szText, "");
    EXPECT_EQ(file.fnIsOpened(), 1);
}

// Writes `sizes` blocks of one running pattern; returns all bytes written.
Bytes writeBlocks(CuAudioFile& file, const std::vector<size_t>& sizes) {
    Bytes all;
    for (size_t n : sizes) {
        Bytes block = patternBytes(n, all.size());
        EXPECT_EQ(file.fnWriteData(block.data(), static_cast<unsigned long>(block.size())), 1);
        all.insert(all.end(), block.begin(), block.end());
    }
    return all;
}

// The header only: the long files of the limit cases are mostly a hole.
Bytes readFileBytes44(const std::string& path) {
    Bytes head(44);
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return {};
    head.resize(fread(head.data(), 1, head.size(), f));
    fclose(f);
    return head;
}

std::string lines(std::initializer_list<std::string> items) {
    std::string text;
    for (const auto& s : items)
        text += s + "\n";
    return text;
}

} // namespace

class AudioFileWrite : public ::testing::Test {
protected:
    void SetUp() override { corResetDllErrInfo(); }
    void TearDown() override { corResetDllErrInfo(); }
};

// ---------------------------------------------------------------------------
// The bytes of the file

struct WriteCase {
    const char* name;
    FormatWithExtra format;
    std::vector<size_t> writes;
    size_t fileSize; // the whole file, pad byte included
    // What ffprobe reports (codec tag, rate, channels); for PCM also what
    // Python's wave module and soxi read.
    const char* codecTag;
    bool pcm;
};

std::ostream& operator<<(std::ostream& os, const WriteCase& c) {
    return os << c.name;
}

class AudioFileWriteBytes : public AudioFileWrite, public ::testing::WithParamInterface<WriteCase> {};

const WriteCase kWriteCases[] = {
    {"EmptyFileIsHeaderOnly", {pcm(2, 44100, 16), 0}, {}, 44, "0x0001", true},
    {"ThreeBytesGetPadByte", {pcm(1, 8000, 8), 0}, {3}, 48, "0x0001", true},
    {"OddPiecesAddUp", {pcm(1, 8000, 8), 0}, {1, 2, 4}, 52, "0x0001", true},
    {"CaptureBlocksInOrder", {pcm(2, 44100, 16), 0}, {64000, 64000, 1000}, 44 + 129000, "0x0001", true},
    // IMA ADPCM: odd-looking fields and an extra-size field; all written as given, the extra bytes not.
    {"ImaAdpcmFieldsUnchanged",
     {waveFormat(0x0011, 1, 22050, 11100, 512, 4, 2), 1017},
     {512, 512},
     44 + 1024,
     "0x0011",
     false},
};

TEST_P(AudioFileWriteBytes, FileMatchesRiffLayout) {
    const WriteCase& c = GetParam();
    const std::string path = std::string("write_") + c.name + ".wav";
    tWAVEFORMATEX callerFormat = c.format.wfx;
    FormatWithExtra caller = c.format;

    CuAudioFile file;
    ASSERT_EQ(file.fnOpen(path.c_str(), 0, &caller.wfx), 1);
    EXPECT_EQ(file.fnIsOpened(), 1);
    EXPECT_STREQ(file.fnGetFileName(), path.c_str());
    const Bytes samples = writeBlocks(file, c.writes);

    // While the file is open the sizes on disk already count every write
    // (without the pad byte, which is not there yet).
    Bytes open = readFileBytes(path);
    ASSERT_EQ(open.size(), 44 + samples.size());
    EXPECT_EQ(le32At(open, 4), 36 + samples.size());
    EXPECT_EQ(le32At(open, 40), samples.size());

    EXPECT_EQ(file.fnClose(), 1);
    EXPECT_EQ(file.fnIsOpened(), 0);
    EXPECT_STREQ(file.fnGetFileName(), "");
    EXPECT_EQ(0, memcmp(&caller, &c.format, sizeof caller)) << "the caller's format is not touched";

    const Bytes written = readFileBytes(path);
    const Bytes expected = riffWave(pcmFormatFields(callerFormat.wFormatTag, callerFormat.nChannels,
                                                    callerFormat.nSamplesPerSec, callerFormat.nAvgBytesPerSec,
                                                    callerFormat.nBlockAlign, callerFormat.wBitsPerSample),
                                    samples);
    ASSERT_EQ(written.size(), c.fileSize);
    ASSERT_EQ(written.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(written[i], expected[i]) << "byte " << i;
    EXPECT_EQ(le32At(written, 4), c.fileSize - 8);
    EXPECT_EQ(le32At(written, 16), 16u);
    EXPECT_EQ(le32At(written, 40), samples.size());
    EXPECT_EQ(pendingError().nCode, 0) << "nothing failed";

    // Readers written elsewhere.
    std::ostringstream probe;
    probe << "codec_tag=" << c.codecTag << "\nsample_rate=" << callerFormat.nSamplesPerSec
          << "\nchannels=" << callerFormat.nChannels << "\n";
    UnixResult ff =
        runUnix("ffprobe -v error -select_streams a:0 -show_entries stream=codec_tag,sample_rate,channels "
                "-of default=noprint_wrappers=1 " +
                shellQuote(path));
    ASSERT_TRUE(ff.ran);
    EXPECT_EQ(ff.exitCode, 0) << ff.output;
    EXPECT_EQ(ff.output, probe.str());
    if (!c.pcm) return;

    const size_t frames = samples.size() / callerFormat.nBlockAlign;
    UnixResult py = runUnix("/usr/bin/python3 -c " +
                            shellQuote("import sys, wave\n"
                                       "w = wave.open(sys.argv[1], 'rb')\n"
                                       "d = w.readframes(w.getnframes())\n"
                                       "h = 2166136261\n"
                                       "for x in d: h = ((h ^ x) * 16777619) & 0xffffffff\n"
                                       "print(w.getnchannels(), w.getsampwidth(), "
                                       "w.getframerate(), w.getnframes(), h)\n") +
                            " " + shellQuote(path));
    ASSERT_TRUE(py.ran);
    std::ostringstream wave;
    wave << callerFormat.nChannels << " " << callerFormat.wBitsPerSample / 8 << " "
         << callerFormat.nSamplesPerSec << " " << frames << " "
         << fnv1a(samples.data(), frames * callerFormat.nBlockAlign) << "\n";
    EXPECT_EQ(py.output, wave.str());

    UnixResult sox = runUnix("for o in c r b s t; do soxi -$o " + shellQuote(path) + "; done");
    ASSERT_TRUE(sox.ran);
    EXPECT_EQ(sox.output,
              lines({std::to_string(callerFormat.nChannels), std::to_string(callerFormat.nSamplesPerSec),
                     std::to_string(callerFormat.wBitsPerSample), std::to_string(frames), "wav"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioFileWriteBytes, ::testing::ValuesIn(kWriteCases),
                         [](const ::testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Files that cannot be created

struct FailingOpen {
    const char* name;
    const char* path;
    bool withFormat;
};

class AudioFileCreateFails : public AudioFileWrite, public ::testing::WithParamInterface<FailingOpen> {};

const FailingOpen kFailingOpens[] = {
    {"MissingFolder", "no_such_folder\\take.wav", true},
    {"PathIsAFolder", "a_folder_not_a_file", true},
    {"NoFormat", "no_format.wav", false},
};

TEST_P(AudioFileCreateFails, RecordsCannotCreateWithThePath) {
    const FailingOpen& c = GetParam();
    CreateDirectoryA("a_folder_not_a_file", nullptr);
    tWAVEFORMATEX wfx = pcm(2, 44100, 16);

    CuAudioFile file;
    EXPECT_EQ(file.fnOpen(c.path, 0, c.withFormat ? &wfx : nullptr), 0);
    EXPECT_EQ(file.fnIsOpened(), 0);

    const CORERRINFO info = pendingError();
    EXPECT_EQ(info.nCode, 4008);
    EXPECT_EQ(info.nSeverity, 2);
    EXPECT_EQ(info.nModuleId, 19071);
    EXPECT_EQ(info.nFuncIndex, 0);
    EXPECT_EQ(info.nPlaceIndex, 0);
    EXPECT_EQ(std::string(info.szText), std::string("Cannot create the file \"") + c.path + "\".");
    EXPECT_EQ(file.fnClose(), 1);
    if (!c.withFormat) {
        EXPECT_EQ(GetFileAttributesA(c.path), INVALID_FILE_ATTRIBUTES) << "nothing was created";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioFileCreateFails, ::testing::ValuesIn(kFailingOpens),
                         [](const ::testing::TestParamInfo<FailingOpen>& info) { return info.param.name; });

// An open file is never dropped for another one: the second open fails and
// the first file goes on to a complete WAV.
TEST_F(AudioFileWrite, OpenOverAnOpenFileKeepsTheFirst) {
    DeleteFileA("second.wav");
    tWAVEFORMATEX wfx = pcm(1, 8000, 8);
    CuAudioFile file;
    ASSERT_EQ(file.fnOpen("first.wav", 0, &wfx), 1);
    Bytes samples = writeBlocks(file, {100});

    tWAVEFORMATEX other = pcm(2, 44100, 16);
    EXPECT_EQ(file.fnOpen("second.wav", 0, &other), 0);
    EXPECT_EQ(pendingError().nCode, 4008);
    EXPECT_NE(std::string(pendingError().szText).find("second.wav"), std::string::npos);
    EXPECT_EQ(file.fnOpen("first.wav", 1, nullptr), 0) << "nor for reading";
    EXPECT_EQ(GetFileAttributesA("second.wav"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(file.fnIsOpened(), 1);
    EXPECT_STREQ(file.fnGetFileName(), "first.wav");

    Bytes more = patternBytes(101, samples.size());
    EXPECT_EQ(file.fnWriteData(more.data(), 101), 1);
    samples.insert(samples.end(), more.begin(), more.end());
    file.fnClose();
    EXPECT_EQ(readFileBytes("first.wav"), riffWave(pcmFormatFields(1, 1, 8000, 8000, 1, 8), samples));
}

// An object that goes away while open still leaves a complete file.
TEST_F(AudioFileWrite, DestructorFixesTheSizes) {
    const Bytes samples = patternBytes(3);
    {
        tWAVEFORMATEX wfx = pcm(1, 8000, 8);
        CuAudioFile file;
        ASSERT_EQ(file.fnOpen("destructed.wav", 0, &wfx), 1);
        ASSERT_EQ(file.fnWriteData(const_cast<uint8_t*>(samples.data()), 3), 1);
    }
    EXPECT_EQ(readFileBytes("destructed.wav"), riffWave(pcmFormatFields(1, 1, 8000, 8000, 1, 8), samples));
}

// A count beyond what mmioWrite can take is refused, not mistaken for success.
TEST_F(AudioFileWrite, OversizedCountIsAShortWrite) {
    tWAVEFORMATEX wfx = pcm(1, 8000, 8);
    CuAudioFile file;
    ASSERT_EQ(file.fnOpen("oversized.wav", 0, &wfx), 1);
    char byte = 0;
    EXPECT_EQ(file.fnWriteData(&byte, 0xFFFFFFFFul), 0);
    EXPECT_EQ(file.fnWriteData(&byte, 0x80000000ul), 0);
    expectShortWriteRecorded(file);

    Bytes samples = patternBytes(10);
    EXPECT_EQ(file.fnWriteData(samples.data(), 10), 1);
    file.fnClose();
    EXPECT_EQ(readFileBytes("oversized.wav"), riffWave(pcmFormatFields(1, 1, 8000, 8000, 1, 8), samples));
}

// The file cannot grow past what the multimedia file functions address
// (LONG_MAX bytes): beyond it they would write a wrong RIFF size. A long
// recording is stood in for by moving the open file's position near the
// limit; the gap reads as silence.
class LongRecording : public CuAudioFile {
public:
    LONG skipTo(LONG position) { return mmioSeek(m_hmmio, position, SEEK_SET); }
};

struct LimitCase {
    const char* name;
    unsigned long count;
    int written;
};

class AudioFileSizeLimit : public AudioFileWrite, public ::testing::WithParamInterface<LimitCase> {};

const LimitCase kLimitCases[] = {
    {"BlockPastTheLimit", 64000, 0},
    {"OddBlockEndingAtTheLimit", 63999, 1}, // its pad byte takes the last place
    {"EvenBlockEndingAtTheLimit", 64000 - 2, 1},
};

TEST_P(AudioFileSizeLimit, WriteThatWouldPassTheLimitIsAShortWrite) {
    const LimitCase& c = GetParam();
    const std::string path = std::string("limit_") + c.name + ".wav";
    const LONG position = LONG_MAX - 64000;
    tWAVEFORMATEX wfx = pcm(1, 8000, 8);
    {
        LongRecording file;
        ASSERT_EQ(file.fnOpen(path.c_str(), 0, &wfx), 1);
        ASSERT_EQ(file.skipTo(position), position);
        Bytes block = patternBytes(64000);
        // The pointer is never read from for a refused count.
        EXPECT_EQ(file.fnWriteData(block.data(), c.count), c.written);
        if (!c.written) expectShortWriteRecorded(file);
        EXPECT_EQ(file.fnClose(), 1);
    }
    const uint32_t dataSize = uint32_t(position - 44 + (c.written ? c.count : 0));
    const Bytes head = readFileBytes44(path);
    EXPECT_EQ(le32At(head, 4), 36 + dataSize + (dataSize & 1));
    EXPECT_EQ(le32At(head, 40), dataSize);
    WIN32_FILE_ATTRIBUTE_DATA fa = {};
    ASSERT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &fa));
    EXPECT_EQ(fa.nFileSizeHigh, 0u);
    EXPECT_EQ(fa.nFileSizeLow, 44 + dataSize + (dataSize & 1));
    EXPECT_LE(fa.nFileSizeLow, DWORD(LONG_MAX));
    DeleteFileA(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioFileSizeLimit, ::testing::ValuesIn(kLimitCases),
                         [](const ::testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

// A write to a closed object fails the same way and creates nothing.
TEST_F(AudioFileWrite, WriteWhenClosedFails) {
    CuAudioFile file;
    char byte = 1;
    EXPECT_EQ(file.fnWriteData(&byte, 1), 0);
    EXPECT_EQ(pendingError().nCode, 2003);
}

// ---------------------------------------------------------------------------
// A real full disk: a 64 KiB tmpfs mounted below the test's folder, one per
// test process.

class AudioFileFullDisk : public AudioFileWrite {
protected:
    void SetUp() override {
        AudioFileWrite::SetUp();
        disk_ = std::make_unique<SmallDisk>("fulldisk", 64);
        if (!disk_->mounted()) GTEST_SKIP() << disk_->error();
        mount_ = disk_->folder();
    }
    void TearDown() override {
        disk_.reset();
        AudioFileWrite::TearDown();
    }
    std::string take() const { return mount_ + "\\take.wav"; }
    std::unique_ptr<SmallDisk> disk_;
    std::string mount_;
};

// Room comes back before the close, or the disk is still full at the close.
class AudioFileFullDiskCases : public AudioFileFullDisk, public ::testing::WithParamInterface<bool> {};

TEST_P(AudioFileFullDiskCases, ShortWriteRecordsErrorAndKeepsWholeBlocks) {
    const bool roomAgain = GetParam();
    tWAVEFORMATEX wfx = pcm(2, 44100, 16);
    CuAudioFile file;
    ASSERT_EQ(file.fnOpen(take().c_str(), 0, &wfx), 1);
    const Bytes first = patternBytes(64000), second = patternBytes(64000, 64000);
    ASSERT_EQ(file.fnWriteData(const_cast<uint8_t*>(first.data()), 64000), 1) << "the first block fits";
    EXPECT_EQ(pendingError().nCode, 0);

    EXPECT_EQ(file.fnWriteData(const_cast<uint8_t*>(second.data()), 64000), 0);
    expectShortWriteRecorded(file);
    EXPECT_EQ(file.fnWriteData(const_cast<uint8_t*>(second.data()), 64000), 0)
        << "later writes are tried, and fail while full";

    Bytes samples = first;
    if (roomAgain) {
        corResetDllErrInfo();
        ASSERT_EQ(runUnix("mount -o remount,size=256k " + mount_).exitCode, 0);
        EXPECT_EQ(file.fnWriteData(const_cast<uint8_t*>(second.data()), 64000), 1);
        samples.insert(samples.end(), second.begin(), second.end());
    }
    EXPECT_EQ(file.fnClose(), 1);

    // The data chunk holds the whole blocks that were written, in order; what
    // a failed write left on the disk is never part of it.
    const Bytes written = readFileBytes(take());
    const Bytes expected = riffWave(pcmFormatFields(1, 2, 44100, 176400, 4, 16), samples);
    ASSERT_GE(written.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), written.begin()));
    if (roomAgain) {
        EXPECT_EQ(written.size(), expected.size());
    }

    UnixResult py =
        runUnix("/usr/bin/python3 -c " +
                shellQuote("import sys, wave\nw = wave.open(sys.argv[1], 'rb')\nprint(w.getnframes())\n") +
                " " + mount_ + "/take.wav");
    EXPECT_EQ(py.output, std::to_string(samples.size() / 4) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioFileFullDiskCases, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "RoomAgainBeforeClose" : "StillFullAtClose";
                         });

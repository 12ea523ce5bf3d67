// CuAudioFile in read mode, against the real media library: the formats it
// reports, the two decoding roads, the accessors and the path limit.
#include <gtest/gtest.h>
#include "CuAudioFile.h"
#include "ModalDriver.h"
#include "UnixCommand.h"
#include "WavBytes.h"
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace audiotest;
using namespace testsupport;

namespace {

// Input files made by code: channel values are constant so every decoded
// frame shows which channel went where.
struct Fixture {
    const char* file;
    Bytes format;
    // One sample per channel, repeated in every frame; the count has to match the channels in
    // format.
    std::vector<int16_t> values;
    uint32_t frames;
};

// The derived fields must agree: 2 channels of 16 bits make 4 bytes a frame, and 44100 frames a
// second make 176400 bytes. 4410 frames last a tenth of a second.
const Fixture kStereo = {"read_stereo.wav", pcmFormatFields(1, 2, 44100, 176400, 4, 16), {1000, -1000}, 4410};
const Fixture kMono = {"read_mono.wav", pcmFormatFields(1, 1, 8000, 16000, 2, 16), {500}, 800};
const Fixture kExtStereo = {
    "read_ext_stereo.wav", extensiblePcmFormat(2, 48000, 16, 0x3), {2000, -2000}, 4800};
// Only the first two channels carry a signal, with opposite signs, so a mix down to stereo can
// still be told left from right.
const Fixture kSix = {
    "read_six.wav", extensiblePcmFormat(6, 48000, 16, 0x3F), {8000, -8000, 0, 0, 0, 0}, 4800};

// The assertion returns from this helper only, not from its caller, and needs the helper to return
// void.
void writeFixture(const Fixture& f) {
    ASSERT_TRUE(writeFileBytes(f.file, riffWave(f.format, constantFrames16(f.values, f.frames))));
}

// Builds a plain PCM request with its derived fields worked out: wanted(2, 48000, 16) gets a block
// of 4 bytes and 192000 bytes a second. cbSize and the extension fields stay 0.
WAVEFORMATEXTENSIBLE wanted(WORD channels, DWORD rate, WORD bits) {
    WAVEFORMATEXTENSIBLE w = {};
    w.Format.wFormatTag = WAVE_FORMAT_PCM;
    w.Format.nChannels = channels;
    w.Format.nSamplesPerSec = rate;
    w.Format.wBitsPerSample = bits;
    w.Format.nBlockAlign = WORD(channels * bits / 8);
    w.Format.nAvgBytesPerSec = rate * w.Format.nBlockAlign;
    return w;
}

// The PCM sub-format GUID: the format tag 1 in the first field, then the tail shared by the base
// wave GUIDs.
const GUID kPcm = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

} // namespace

// Each test process works in a folder of its own, so cases run side by side
// never read a fixture while another process rewrites it.
class AudioFileRead : public ::testing::Test {
protected:
    // Runs once for each suite built on this class, so AudioFileRoads gets its own fresh set of
    // fixtures. The starting folder is saved first because the relative fixture names depend on
    // the change of folder.
    static void SetUpTestSuite() {
        char cwd[MAX_PATH] = {};
        GetCurrentDirectoryA(MAX_PATH, cwd);
        s_parent = cwd;
        const std::string folder = "read_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder.c_str(), nullptr);
        SetCurrentDirectoryA(folder.c_str());
        for (const Fixture* f : {&kStereo, &kMono, &kExtStereo, &kSix})
            writeFixture(*f);
    }
    static void TearDownTestSuite() {
        // The folder's name is relative to the parent, so the process has to go back there before
        // the removal.
        SetCurrentDirectoryA(s_parent.c_str());
        runUnix("rm -rf read_" + std::to_string(GetCurrentProcessId()));
    }
    static std::string s_parent;
};
std::string AudioFileRead::s_parent;

TEST_F(AudioFileRead, PlainPcmFileDescribesItself) {
    CuAudioFile file;
    // Mode 1 reads and takes the format from the file, hence the null; mode 0, used further down,
    // writes and is given a format.
    ASSERT_EQ(file.fnOpen(kStereo.file, 1, nullptr), 1);
    EXPECT_EQ(file.fnIsOpened(), 1);
    EXPECT_EQ(file.fnIsReadable(), 1);
    tWAVEFORMATEX wfx = {};
    EXPECT_EQ(file.fnGetWFMEX(&wfx), 1);
    EXPECT_EQ(wfx.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(wfx.nChannels, 2);
    EXPECT_EQ(wfx.nSamplesPerSec, 44100u);
    EXPECT_EQ(wfx.nAvgBytesPerSec, 176400u);
    EXPECT_EQ(wfx.nBlockAlign, 4);
    EXPECT_EQ(wfx.wBitsPerSample, 16);
    EXPECT_EQ(wfx.cbSize, 0);
    EXPECT_EQ(file.fnGetChannelNum(), 2);
    EXPECT_EQ(file.fnGetSamplePerSec(), 44100u);
    EXPECT_EQ(file.fnGetTotalSample(), 4410u);
    EXPECT_EQ(file.fnGetFileFormat(), CORMEDIA_FMT_WAV);
    EXPECT_EQ(file.fnGetFormatSig(), unsigned(CORMEDIA_SIG_WAVE));
    // With nothing set by the caller the marks span the whole file, from 0 to the total of 4410.
    EXPECT_EQ(file.fnGetMarkIn(), 0u);
    EXPECT_EQ(file.fnGetMarkOut(), 4410u);
    EXPECT_STREQ(file.fnGetVidData()->szPath, kStereo.file);

    EXPECT_EQ(file.fnClose(), 1);
    EXPECT_EQ(file.fnIsOpened(), 0);
    EXPECT_EQ(file.fnGetTotalSample(), 0u);
    EXPECT_EQ(file.fnGetChannelNum(), 0);
    EXPECT_STREQ(file.fnGetFileName(), "");
}

// A compressed file reports the PCM the library decodes it to.
TEST_F(AudioFileRead, Mp3ReportsDecodedPcm) {
    UnixResult made =
        runUnix("ffmpeg -v error -y -f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 "
                "-ac 2 -c:a libmp3lame -b:a 128k read_tone.mp3");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    CuAudioFile file;
    ASSERT_EQ(file.fnOpen("read_tone.mp3", 1, nullptr), 1);
    EXPECT_EQ(file.fnGetFileFormat(), CORMEDIA_FMT_MPEG);
    EXPECT_EQ(file.fnGetFormatSig(), unsigned(CORMEDIA_SIG_MPEG));
    EXPECT_EQ(file.fnIsReadable(), 1);
    tWAVEFORMATEX wfx = {};
    file.fnGetWFMEX(&wfx);
    // In field order: tag, channels, rate, bytes a second, block, bits and cbSize. The comparison
    // covers the whole structure, so a stray cbSize would fail it too.
    const tWAVEFORMATEX expected = {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    EXPECT_EQ(0, memcmp(&wfx, &expected, sizeof wfx));
    // MP3 codes whole frames of 1152 samples and the encoder adds padding, so one second need not
    // come back as exactly 44100; one frame either way is accepted.
    EXPECT_NEAR(double(file.fnGetTotalSample()), 44100.0, 1152.0);

    void* h = nullptr;
    ASSERT_EQ(file.fnReadAudioBegin(&h, nullptr, nullptr, 0), 1);
    unsigned char* data = nullptr;
    // Position and length count frames, not bytes: this starts half a second in and takes 10 ms,
    // over four periods of the 440 Hz tone, enough to meet its peak.
    ASSERT_EQ(file.fnReadAudio(22050, 441, &data, h), 1);
    int peak = 0;
    // Two interleaved channels make 882 samples out of 441 frames.
    for (int i = 0; i < 441 * 2; ++i)
        peak = std::max(peak, std::abs(int(reinterpret_cast<int16_t*>(data)[i])));
    EXPECT_GT(peak, 1000) << "the tone is there mid-file";
    EXPECT_EQ(file.fnReadAudioEnd(h), 1);
}

// The library describes an extensible PCM file by its full record; the plain
// format the class reports is ordinary PCM.
TEST_F(AudioFileRead, ExtensiblePcmReportsPlainPcm) {
    CuAudioFile file;
    ASSERT_EQ(file.fnOpen(kExtStereo.file, 1, nullptr), 1);
    tWAVEFORMATEX wfx = {};
    file.fnGetWFMEX(&wfx);
    EXPECT_EQ(wfx.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(wfx.cbSize, 0);
    EXPECT_EQ(wfx.nChannels, 2);
    EXPECT_EQ(wfx.nSamplesPerSec, 48000u);
    EXPECT_EQ(wfx.nBlockAlign, 4);
    EXPECT_EQ(wfx.wBitsPerSample, 16);

    // The full record comes back with a plain decoding session.
    WAVEFORMATEXTENSIBLE full = {};
    void* h = nullptr;
    ASSERT_EQ(file.fnReadAudioBegin(&h, nullptr, &full, 0), 1);
    EXPECT_EQ(full.Format.wFormatTag, WAVE_FORMAT_EXTENSIBLE);
    // 22 is the size of the extension: 2 bytes of valid bits, 4 of channel mask and 16 of GUID.
    EXPECT_EQ(full.Format.cbSize, 22);
    EXPECT_EQ(full.Format.nChannels, 2);
    EXPECT_EQ(full.Samples.wValidBitsPerSample, 16);
    EXPECT_EQ(full.dwChannelMask, 0x3u);
    EXPECT_TRUE(IsEqualGUID(full.SubFormat, kPcm));
    EXPECT_EQ(file.fnReadAudioEnd(h), 1);
}

// ---------------------------------------------------------------------------
// Decoding roads: files of one or two channels always decode plainly in their
// own format; more channels with a wanted format go through a request.

struct RoadCase {
    const char* name;
    const Fixture* fixture;
    WAVEFORMATEXTENSIBLE want; // nChannels 0: none given
    // When 1, the file's own format wins over want: the six-channel file stays at six although
    // stereo is asked for.
    int useFileFormat;
    // When false, fnReadAudioBegin gets null for the result, resultTag goes unchecked, and the
    // samples alone show what was delivered.
    bool resultBuffer;
    WORD resultChannels; // what the session delivers
    WORD resultTag;
};

// gtest prints a failing case through this, by name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const RoadCase& c) {
    return os << c.name;
}

// Inherits the folder and fixture files from AudioFileRead; the parameter interface only adds the
// case to run.
class AudioFileRoads : public AudioFileRead, public ::testing::WithParamInterface<RoadCase> {};

// The request decides only for the six-channel file with useFileFormat 0, where 6 channels become
// 2. In the one- and two-channel rows want differs from the file on purpose, and the file's own
// layout must still come out.
const RoadCase kRoads[] = {
    {"StereoIgnoresWantedMono", &kStereo, wanted(1, 44100, 16), 0, true, 2, WAVE_FORMAT_PCM},
    {"MonoIgnoresWantedStereo", &kMono, wanted(2, 8000, 16), 0, true, 1, WAVE_FORMAT_PCM},
    {"ExtensibleStereoIgnoresWanted", &kExtStereo, wanted(1, 48000, 16), 0, true, 2, WAVE_FORMAT_EXTENSIBLE},
    {"SixWithoutWantedIsPlain", &kSix, {}, 0, true, 6, WAVE_FORMAT_EXTENSIBLE},
    {"SixWithWantedStereoDeliversStereo", &kSix, wanted(2, 48000, 16), 0, true, 2, WAVE_FORMAT_PCM},
    {"SixWithWantedAndNoResultBuffer", &kSix, wanted(2, 48000, 16), 0, false, 2, 0},
    {"SixWithFileFormatKeepsSix", &kSix, wanted(2, 48000, 16), 1, true, 6, WAVE_FORMAT_EXTENSIBLE},
};

TEST_P(AudioFileRoads, SessionDeliversExpectedFormat) {
    const RoadCase& c = GetParam();
    CuAudioFile file;
    ASSERT_EQ(file.fnOpen(c.fixture->file, 1, nullptr), 1);
    // A copy, because the case is const; the original then serves to check that the call left the
    // request alone.
    WAVEFORMATEXTENSIBLE want = c.want;
    WAVEFORMATEXTENSIBLE result;
    // The filler makes an unwritten result show: nChannels would read 0xCDCD, which no case
    // expects.
    memset(&result, 0xCD, sizeof result);
    void* h = nullptr;
    ASSERT_EQ(file.fnReadAudioBegin(&h, c.want.Format.nChannels ? &want : nullptr,
                                    c.resultBuffer ? &result : nullptr, c.useFileFormat),
              1);
    EXPECT_EQ(0, memcmp(&want, &c.want, sizeof want)) << "the wanted format is not touched";
    if (c.resultBuffer) {
        EXPECT_EQ(result.Format.nChannels, c.resultChannels);
        EXPECT_EQ(result.Format.wFormatTag, c.resultTag);
        EXPECT_EQ(result.Format.wBitsPerSample, 16);
    }

    // The samples come in the delivered layout: 16-bit, channel 0 positive, 1 negative.
    unsigned char* data = nullptr;
    // Frames 100 to 149 exist in every fixture, the shortest having 800.
    ASSERT_EQ(file.fnReadAudio(100, 50, &data, h), 1);
    ASSERT_NE(data, nullptr);
    const int16_t* frames = reinterpret_cast<const int16_t*>(data);
    const std::vector<int16_t>& stored = c.fixture->values;
    for (int f = 0; f < 50; ++f) {
        // Frames are interleaved, so frame 10 starts at sample 20 in stereo and at sample 60 with
        // six channels.
        const int16_t* frame = frames + f * c.resultChannels;
        // With the channel count kept, the samples must come back exactly. After a mix the levels
        // depend on the library's weights, so only the signs are checked.
        if (c.resultChannels == stored.size()) {
            for (size_t ch = 0; ch < stored.size(); ++ch)
                ASSERT_EQ(frame[ch], stored[ch]) << "frame " << f;
        } else {
            ASSERT_GT(frame[0], 0) << "frame " << f;
            ASSERT_LT(frame[1], 0) << "frame " << f;
        }
    }
    EXPECT_EQ(file.fnReadAudioEnd(h), 1);
}

// The case names become part of the test names, so they have to be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AudioFileRoads, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<RoadCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------

// The name comes from where each mode keeps it: the media record when
// reading, the path given to fnOpen when writing.
TEST_F(AudioFileRead, FileNameComesFromTheModesRecord) {
    CuAudioFile reader;
    ASSERT_EQ(reader.fnOpen(kMono.file, 1, nullptr), 1);
    EXPECT_STREQ(reader.fnGetFileName(), kMono.file);
    // Changing the record behind the object's back shows that the name is read from it at each
    // call, not kept from fnOpen.
    strcpy(reader.fnGetVidData()->szPath, "renamed by the library.wav");
    EXPECT_STREQ(reader.fnGetFileName(), "renamed by the library.wav");
    // Even a record without its terminator is read within its 260 bytes.
    memset(reader.fnGetVidData()->szPath, 'x', sizeof reader.fnGetVidData()->szPath);
    EXPECT_EQ(reader.fnGetFileName().GetLength(), 260);
    // The real path goes back into the record before the reader is destroyed.
    strcpy(reader.fnGetVidData()->szPath, kMono.file);

    tWAVEFORMATEX wfx = {WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    CuAudioFile writer;
    ASSERT_EQ(writer.fnOpen("read_written.wav", 0, &wfx), 1);
    // In write mode the same change must have no effect on the reported name.
    strcpy(writer.fnGetVidData()->szPath, "not this one.wav");
    EXPECT_STREQ(writer.fnGetFileName(), "read_written.wav");
    writer.fnClose();
}

TEST_F(AudioFileRead, UnknownFileFailsAndStaysClosed) {
    // One file exists but holds no known format, the other does not exist; both must fail alike.
    ASSERT_TRUE(writeFileBytes("read_garbage.wav", patternBytes(1000)));
    for (const char* path : {"read_garbage.wav", "read_missing.wav"}) {
        SCOPED_TRACE(path);
        CuAudioFile file;
        EXPECT_EQ(file.fnOpen(path, 1, nullptr), 0);
        EXPECT_EQ(file.fnIsOpened(), 0);
        // Closing an object that never opened counts as success.
        EXPECT_EQ(file.fnClose(), 1);
        EXPECT_EQ(file.fnOpen(kMono.file, 1, nullptr), 1) << "the object is usable afterwards";
    }
}

// The media record holds 259 characters: a longer path is refused before it
// reaches the record.
TEST_F(AudioFileRead, PathLongerThanTheRecordIsRefused) {
    char cwd[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, cwd);
    const std::string folder = std::string(cwd) + "\\";
    // The subtraction that sizes the name below is unsigned, so a folder too long for the 259 case
    // would wrap it to a huge length.
    ASSERT_LT(folder.size(), 200u) << "the test folder leaves no room for the cases";
    const Bytes wav = riffWave(kMono.format, constantFrames16(kMono.values, kMono.frames));

    // 259 characters and the terminator just fill the 260 bytes; 260 is the first length refused,
    // and 400 is well past it.
    struct {
        size_t length;
        int opened;
    } const cases[] = {{259, 1}, {260, 0}, {400, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // Pads the name to the exact length: a folder part of 60 characters and a length of 259
        // give 195 times p, then the 4 of the extension.
        const std::string path = folder + std::string(c.length - folder.size() - 4, 'p') + ".wav";
        ASSERT_EQ(path.size(), c.length);
        if (c.opened) {
            ASSERT_TRUE(writeFileBytes(path, wav));
        }
        CuAudioFile file;
        EXPECT_EQ(file.fnOpen(path.c_str(), 1, nullptr), c.opened);
        EXPECT_EQ(file.fnIsOpened(), c.opened);
        if (c.opened) {
            EXPECT_EQ(std::string(file.fnGetFileName()), path);
            EXPECT_EQ(file.fnGetTotalSample(), kMono.frames);
        } else {
            // An empty name and format 0 show that the refusal came before the record was filled.
            EXPECT_EQ(file.fnGetVidData()->szPath[0], '\0');
            EXPECT_EQ(file.fnGetFileFormat(), 0) << "nothing written past the path";
        }
        file.fnClose();
        if (c.opened) DeleteFileA(path.c_str());
    }
}

// Copies share the open record: the copy reads from it, only one closes it.
TEST_F(AudioFileRead, CopySharesTheOpenRecord) {
    CuAudioFile source;
    ASSERT_EQ(source.fnOpen(kSix.file, 1, nullptr), 1);
    CuAudioFile copy(source);
    EXPECT_EQ(copy.fnIsOpened(), 1);
    EXPECT_EQ(copy.fnGetChannelNum(), 6);
    EXPECT_STREQ(copy.fnGetFileName(), kSix.file);
    void* h = nullptr;
    ASSERT_EQ(copy.fnReadAudioBegin(&h, nullptr, nullptr, 0), 1);
    unsigned char* data = nullptr;
    EXPECT_EQ(copy.fnReadAudio(0, 10, &data, h), 1);
    // The session ends while the source still holds the record open; after the source's close
    // below, the copy can no longer start one.
    EXPECT_EQ(copy.fnReadAudioEnd(h), 1);

    CuAudioFile assigned;
    // Assignment is a separate path from the copy constructor, so it gets its own check that the
    // record's details come across.
    assigned = source;
    EXPECT_EQ(assigned.fnGetTotalSample(), kSix.frames);
    // The source frees the shared record; the library ignores the copies'
    // later frees of it.
    EXPECT_EQ(source.fnClose(), 1);
    EXPECT_EQ(copy.fnReadAudioBegin(&h, nullptr, nullptr, 0), 0) << "the copy's record is gone with it";
}

// The library's information box about the open file, answered as a user would.
TEST_F(AudioFileRead, ShowInfoRunsTheLibrarysBox) {
    CuAudioFile file;
    EXPECT_EQ(file.fnShowInfo(nullptr), -1) << "nothing to show while closed";
    ASSERT_EQ(file.fnOpen(kStereo.file, 1, nullptr), 1);
    std::string title;
    // The driver has to exist before fnShowInfo, which does not return until the box is closed.
    // #32770 is the window class of standard dialogs; the title is read before the button press,
    // while the box is still there.
    testsupport::ModalDriver driver("#32770", [&](HWND box) {
        title = testsupport::windowText(box);
        testsupport::pressButton(box, IDOK);
    });
    // The result is the button that closed the box, which sets it apart from the -1 of a closed
    // object.
    EXPECT_EQ(file.fnShowInfo(nullptr), IDOK);
    EXPECT_TRUE(driver.fired());
    EXPECT_EQ(title, std::string("File Information - ") + kStereo.file);
}

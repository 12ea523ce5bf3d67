// The record and handle contract: what corMediaGetFileInfo attaches, what
// freeing releases, misc data and format information, and handles that are
// stale, doubled or made up.
#include "MediaFixtures.h"
#include "MediaRecord.h"
#include "WavBuilder.h"
#include <gtest/gtest.h>
#include <cstring>

using namespace mediatest;

namespace {

// The static makes the file on the first call and hands out the same path afterwards. Tests share
// it, so none may change it. It holds one second: 44100 frames of 4 bytes.
std::string stereoWav() {
    static const std::string path = makeWav(tempPath("contract.wav"), 2, 44100, 16, 44100, ramp(16));
    return path;
}

// Freeing counts as done when there is nothing left to free: a zeroed record, a second call and a
// copy whose attachment is gone give 1. Only a null pointer gives 0.
TEST(FileInfo, FreeingTwiceOrAZeroedRecordIsHarmless) {
    VIDDATA zero = {};
    EXPECT_EQ(1, corMediaFreeFileInfo(&zero));
    EXPECT_EQ(0, corMediaFreeFileInfo(nullptr));
    VIDDATA v = {};
    lstrcpyA(v.szPath, stereoWav().c_str());
    ASSERT_GT(corMediaGetFileInfo(&v), 0);
    VIDDATA copy = v; // a host copy shares the attachment
    EXPECT_EQ(1, corMediaFreeFileInfo(&v));
    EXPECT_EQ(1, corMediaFreeFileInfo(&v));
    EXPECT_EQ(1, corMediaFreeFileInfo(&copy)); // already released through the original
    // The copy still carries the bytes of the old attachment, so this shows that the library
    // notices it was released instead of following them.
    EXPECT_EQ(-1, corMediaGetMiscData(&copy, CORMEDIA_MISC_READABLE, nullptr, 0));
    std::memset(v.reserved400, 0x5A, sizeof v.reserved400); // garbage where the attachment lives
    EXPECT_EQ(1, corMediaFreeFileInfo(&v));
}

// The second call is made without freeing first. The mono file's 1 channel and 800 frames must
// replace the stereo values of the first one.
TEST(FileInfo, AgainOnAFilledRecordReplacesItsAttachment) {
    MediaRecord m(stereoWav());
    ASSERT_GT(m.result, 0);
    const std::string other = makeWav(tempPath("contract_mono.wav"), 1, 8000, 8, 800, ramp(8));
    lstrcpyA(m.v.szPath, other.c_str());
    ASSERT_GT(corMediaGetFileInfo(&m.v), 0);
    EXPECT_EQ(1, m.v.wChannels);
    EXPECT_EQ(800u, m.v.dwTotalSamples);
}

// The documented refusals: 0 missing or unreadable, -1 not a known format,
// -2 damaged, -3 nothing usable in it.
TEST(FileInfo, RefusesWhatItCannotUseWithItsCode) {
    const std::string text = tempPath("notes.txt"), damaged = tempPath("damaged.wav"),
                      silent = tempPath("no_streams.avi");
    writeFile(text, std::vector<uint8_t>(1000, 'x'));
    auto wav = testsupport::wavFile(testsupport::pcmFormat(2, 44100, 16), std::vector<uint8_t>(400));
    // Byte 22 is the channel count: 12 bytes of RIFF header, 8 of chunk header and 2 of format tag
    // come before it. The rest of the file stays well formed, so the result is -2 and not -1.
    testsupport::setLe16(wav, 22, 0); // no channels
    writeFile(damaged, wav);
    // A recognisable AVI whose header list has the main header but no stream list, so the format
    // is known and there is nothing to decode.
    writeFile(silent, testsupport::riffForm(
                          "AVI ", {testsupport::riffList(
                                      "hdrl", {testsupport::riffChunk("avih", std::vector<uint8_t>(56))})}));
    const struct {
        const char* name;
        std::string path;
        int result;
    } cases[] = {{"missing file", tempPath("no_such.wav"), 0},
                 {"empty path", "", 0},
                 {"folder", tempDir(), 0},
                 {"text file", text, -1},
                 {"damaged format", damaged, -2},
                 {"no stream in it", silent, -3}};
    // Whatever the code, a refused record must show no channels and no rate, and must answer misc
    // data calls with -1 as an unfilled one does.
    for (const auto& c : cases) {
        MediaRecord m(c.path);
        EXPECT_EQ(c.result, m.result) << c.name;
        EXPECT_EQ(0, m.v.wChannels) << c.name;
        EXPECT_EQ(0u, m.v.dwSamplesPerSec) << c.name;
        EXPECT_EQ(-1, corMediaGetMiscData(&m.v, CORMEDIA_MISC_READABLE, nullptr, 0)) << c.name;
    }
    // The path has to be checked for a terminator within its own field, or the search would run on
    // into the fields behind it.
    VIDDATA full; // a path with no terminator in its 260 bytes
    std::memset(&full, 0, sizeof full);
    std::memset(full.szPath, 'a', sizeof full.szPath);
    EXPECT_EQ(0, corMediaGetFileInfo(&full));
    EXPECT_EQ(0, corMediaGetFileInfo(nullptr));
}

TEST(MiscData, WaveFormatTextsAndUnknownIds) {
    MediaRecord m(stereoWav());
    ASSERT_GT(m.result, 0);
    WAVEFORMATEXTENSIBLE x;
    // The fill is neither zero nor a plausible value, so the fields checked below must have been
    // written by the call.
    std::memset(&x, 0xCD, sizeof x);
    EXPECT_EQ(40, corMediaGetMiscData(&m.v, CORMEDIA_MISC_WFX, &x, 40));
    EXPECT_EQ(WAVE_FORMAT_PCM, x.Format.wFormatTag);
    // A plain PCM file reports cbSize 0, yet the full 40 bytes are filled in, with the stereo mask
    // and the PCM subformat included.
    EXPECT_EQ(0, x.Format.cbSize);
    EXPECT_EQ(3u, x.dwChannelMask);
    EXPECT_TRUE(IsEqualGUID(KSDATAFORMAT_SUBTYPE_PCM, x.SubFormat));
    EXPECT_EQ(-1, corMediaGetMiscData(&m.v, CORMEDIA_MISC_WFX, &x, 18)); // too small: refused, not cut
    EXPECT_EQ(-1, corMediaGetMiscData(&m.v, CORMEDIA_MISC_WFX, nullptr, 40));

    char a[260], b[260];
    ASSERT_GT(corMediaGetMiscData(&m.v, CORMEDIA_MISC_TEXT, a, sizeof a), 0);
    EXPECT_NE(nullptr, std::strstr(a, "WAV")) << a;
    EXPECT_NE(nullptr, std::strstr(a, "44100 Hz")) << a;
    // The selector in the record, not an argument, decides which text comes back. It therefore has
    // to be set before the call and put back to 0 before the size test below.
    m.v.dwInfoSelector = CORMEDIA_TEXT_VIDEOCODEC;
    ASSERT_GT(corMediaGetMiscData(&m.v, CORMEDIA_MISC_TEXT, b, sizeof b), 0);
    EXPECT_STRNE(a, b);
    m.v.dwInfoSelector = 7;
    EXPECT_EQ(-1, corMediaGetMiscData(&m.v, CORMEDIA_MISC_TEXT, b, sizeof b));
    m.v.dwInfoSelector = 0;

    char small[8];
    std::memset(small, 0x7F, sizeof small);
    // Unlike the wave format, a text is cut to fit: room for 5 gives 4 characters and the
    // terminator. The returned length leaves the terminator out, and byte 5 must stay as it was.
    EXPECT_EQ(4, corMediaGetMiscData(&m.v, CORMEDIA_MISC_TEXT, small, 5));
    EXPECT_EQ(0, small[4]);
    EXPECT_EQ(0x7F, small[5]);

    EXPECT_EQ(-1, corMediaGetMiscData(&m.v, 55, a, sizeof a));
    VIDDATA zero = {};
    EXPECT_EQ(-1, corMediaGetMiscData(&zero, CORMEDIA_MISC_READABLE, nullptr, 0));
    EXPECT_EQ(-1, corMediaGetMiscData(nullptr, CORMEDIA_MISC_READABLE, nullptr, 0));
}

TEST(FormatInfo, KnownFormatsCarryAudioUnknownAreRefused) {
    for (int id : {CORMEDIA_FMT_WAV, CORMEDIA_FMT_MPEG, CORMEDIA_FMT_AVI}) {
        // 97 words are the 388 bytes of the record, so record[97] is the guard.
        DWORD record[98]; // 388 bytes and one guard word
        std::memset(record, 0xCD, sizeof record);
        ASSERT_NE(0, corMediaGetFormatInfo(id, record)) << id;
        EXPECT_TRUE(record[2] & 0x10) << id;
        EXPECT_EQ(388u, record[0]);
        EXPECT_EQ(0xCDCDCDCDu, record[97]) << "wrote past 388 bytes";
    }
    DWORD record[97] = {};
    EXPECT_EQ(0, corMediaGetFormatInfo(0, record));
    EXPECT_EQ(0, corMediaGetFormatInfo(99, record));
    EXPECT_EQ(0, corMediaGetFormatInfo(CORMEDIA_FMT_WAV, nullptr));
    MediaRecord m(stereoWav());
    // The format number that the file information reports is accepted here as an id.
    EXPECT_NE(0, corMediaGetFormatInfo(m.v.dwFileFormat, record));
}

TEST(Sessions, OutliveTheRecordAndRefuseBadHandles) {
    VIDDATA v = {};
    lstrcpyA(v.szPath, stereoWav().c_str());
    ASSERT_GT(corMediaGetFileInfo(&v), 0);
    void* h = nullptr;
    // Two sessions are opened on one record, and both must survive the record being freed below.
    ASSERT_EQ(1, corMediaReadAudioBegin(&v, &h));
    void* h2 = nullptr;
    ASSERT_EQ(1, corMediaReadAudioBegin(&v, &h2));
    EXPECT_NE(h, h2);
    corMediaFreeFileInfo(&v);
    unsigned char* p = nullptr;
    ASSERT_EQ(1, corMediaReadAudio(&v, 44000, 100, &p, h)); // the session keeps what it needs
    // Frame 44000 starts at byte 176000, and the 100 frames read are the last of the file.
    EXPECT_EQ(0, std::memcmp(p, samples(2, 16, 44100, ramp(16)).data() + 44000 * 4, 100 * 4));
    EXPECT_EQ(1, corMediaReadAudio(&v, 0, 0, &p, h)); // nothing asked, nothing wrong
    EXPECT_NE(nullptr, p);
    // 0x7FFFFFFF frames of 4 bytes is more than 32 bits can count, so the size must be refused
    // before it wraps to something small.
    EXPECT_EQ(0, corMediaReadAudio(&v, 0, 0x7FFFFFFF, &p, h)); // beyond any buffer
    EXPECT_EQ(0, corMediaReadAudio(&v, 0, 10, nullptr, h));
    EXPECT_EQ(1, corMediaReadAudioEnd(&v, h));
    EXPECT_EQ(0, corMediaReadAudioEnd(&v, h));         // twice
    EXPECT_EQ(0, corMediaReadAudio(&v, 0, 10, &p, h)); // stale
    // The address of a local is readable memory but was never given out as a handle, so a lookup
    // has to turn it down, not a crash.
    int bogus = 0;
    EXPECT_EQ(0, corMediaReadAudio(&v, 0, 10, &p, &bogus));
    EXPECT_EQ(0, corMediaReadAudioEnd(&v, &bogus));
    EXPECT_EQ(0, corMediaReadAudioEnd(&v, nullptr));
    // Ending the first session, and the bad calls since, must leave the second one usable.
    EXPECT_EQ(1, corMediaReadAudioEnd(&v, h2));
    // A freed record starts no session.
    EXPECT_EQ(0, corMediaReadAudioBegin(&v, &h));
    EXPECT_EQ(0, corMediaReadAudioBegin(&v, nullptr));
}

// Decoding sessions on two threads at once, each with its own handle.
TEST(Sessions, RunOnSeveralThreads) {
    MediaRecord m(stereoWav());
    const auto want = samples(2, 16, 44100, ramp(16));
    // Each thread counts failures in its own job and only reads the shared samples, so no lock is
    // needed.
    struct Job {
        VIDDATA* v;
        const std::vector<uint8_t>* want;
        int failures = 0;
    } jobs[4] = {{&m.v, &want}, {&m.v, &want}, {&m.v, &want}, {&m.v, &want}};
    struct Worker {
        // Static, because CreateThread takes a plain function with one pointer argument, which
        // carries the job.
        static DWORD WINAPI run(void* p) {
            Job* j = static_cast<Job*>(p);
            void* h = nullptr;
            if (corMediaReadAudioBegin(j->v, &h) != 1) return j->failures = 1;
            // Steps of 997 with blocks of 1000 make neighbouring reads overlap by 3 frames and
            // start at uneven places. The last start is 42871, as the next, 43868, would run past
            // the end. That makes 44 reads a thread.
            for (unsigned long f = 0; f + 1000 <= 44100; f += 997) {
                unsigned char* d = nullptr;
                if (corMediaReadAudio(j->v, f, 1000, &d, h) != 1 ||
                    std::memcmp(d, j->want->data() + f * 4, 4000))
                    ++j->failures;
            }
            corMediaReadAudioEnd(j->v, h);
            return 0;
        }
    };
    HANDLE threads[4];
    for (int i = 0; i < 4; ++i)
        threads[i] = CreateThread(nullptr, 0, &Worker::run, &jobs[i], 0, nullptr);
    // TRUE waits for all four threads, not the first one to finish, since the failure counts are
    // read right after.
    WaitForMultipleObjects(4, threads, TRUE, 30000);
    for (int i = 0; i < 4; ++i) {
        CloseHandle(threads[i]);
        EXPECT_EQ(0, jobs[i].failures);
    }
}

} // namespace

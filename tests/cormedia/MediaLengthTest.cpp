// Damaged and unusual files (built by fuzz/classes.py from what ffmpeg
// writes): the length reported is what ffmpeg decodes from the same audio,
// every read inside it succeeds, in a second session too, and the sound
// goes on to the end; a file with no audio in it is refused.
#include "MediaFixtures.h"
#include "MediaRecord.h"
#include "UnixCommand.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>

using namespace mediatest;
using namespace testsupport;

namespace {

const char* kFfmpeg = "/usr/bin/ffmpeg";

struct LengthCase {
    const char* file;
    bool refused;
    long within; // frames ours may differ from ffmpeg's: one codec block, 0 exact
    long lag;    // ours runs this many frames short of ffmpeg (an MPEG decoder's own delay ffmpeg keeps)
};

const LengthCase kCases[] = {
    // ADPCM in AVI: a cut partial block is decoded as far as its bytes go.
    {"avi_ms_cut_inside_chunk.avi", false, 0, 0},
    {"avi_ima_cut_inside_block.avi", false, 0, 0},
    // Damaged chunk sizes: walking goes on at the next chunk (the damaged
    // one is left out, as ffmpeg does); a short size costs that chunk's
    // cut block.
    {"avi_ms_size_ffffffff_no_index.avi", false, 0, 0},
    {"avi_ms_size_short_no_index.avi", false, 2036, 0},
    {"avi_odml_size_ffffffff.avi", false, 0, 0},
    // With an index the damaged header does not matter: every chunk is read.
    {"avi_ms_size_ffffffff_index.avi", false, 0, 0},
    {"avi_movi_size0_index.avi", false, 0, 0},
    {"avi_movi_size4_index.avi", false, 0, 0},
    {"avi_odml_first_form_spans.avi", false, 0, 0},
    // One block with a predictor past the coefficients: decoded as
    // silence, so time holds (ffmpeg drops the block).
    {"wav_ms_predictor_out_of_range.wav", false, 2036, 0},
    {"wav_ms_every_predictor_out_of_range.wav", true, 0, 0}, // nothing in it decodes
    {"mp3_info_count_mode_switch.mp3", false, 0, 0},
    {"mp3_bare_frame_headers.mp3", true, 0, 0},
    {"mp3_joined_by_20k_id3v2.mp3", false, 0, 0},
    {"mp3_vbri_frame.mp3", false, 0, 529},
    {"mp3_200k_zeros_before.mp3", false, 0, 0},
    {"mpeg_lone_sync_at_end.dat", true, 0, 0},
    {"wav_riff_size_short_of_data.wav", false, 0, 0},
    {"wav_riff_size_short_of_fmt.wav", false, 0, 0},
    {"wav_5000_empty_chunks.wav", false, 0, 0},
    {"wav_pcm_block_align_0.wav", false, 0, 0},
    {"wav_ms_samples_per_block_0.wav", false, 0, 0},
    {"wav_ima_samples_per_block_0.wav", false, 0, 0},
};

std::string classesDir() {
    static std::string dir;
    if (dir.empty()) {
        const std::string d = tempPath("classes");
        const UnixResult r = runUnix(std::string("python3 ") + MEDIA_CLASSES_SCRIPT + " " + unixPath(d), 120000);
        if (r.exitCode == 0) dir = d;
        else ADD_FAILURE() << r.output;
    }
    return dir;
}

// ffmpeg's decode as 16-bit samples: the file's own, or its reference's.
std::vector<int16_t> ffmpegDecode(const std::string& file, const std::string& dir) {
    std::string from = dir + "\\ref\\" + file;
    if (GetFileAttributesA(from.c_str()) == INVALID_FILE_ATTRIBUTES) from = dir + "\\" + file;
    const std::string raw = tempPath(file + ".s16");
    runUnix(std::string(kFfmpeg) + " -nostdin -y -loglevel quiet -i " + unixPath(from) + " -f s16le " +
            unixPath(raw));
    return readS16(raw);
}

double rms(const int16_t* s, size_t n) {
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += double(s[i]) * s[i];
    return n ? std::sqrt(sum / n) : 0;
}

class MediaLengths : public ::testing::TestWithParam<LengthCase> {};

TEST_P(MediaLengths, AgreeWithFfmpegAndReadToTheEnd) {
    if (!haveTool(kFfmpeg)) GTEST_SKIP() << "ffmpeg missing";
    const LengthCase c = GetParam();
    const std::string dir = classesDir();
    ASSERT_FALSE(dir.empty());
    const std::vector<int16_t> ref = ffmpegDecode(c.file, dir);
    MediaRecord m(dir + "\\" + c.file);
    if (c.refused) {
        EXPECT_LE(m.result, 0) << m.v.dwTotalSamples << " frames";
        EXPECT_TRUE(ref.empty()) << "ffmpeg decodes " << ref.size() << " samples";
        return;
    }
    ASSERT_GT(m.result, 0);
    ASSERT_EQ(16, m.v.wBitsPerSample);
    const unsigned ch = m.v.wChannels;
    const long total = static_cast<long>(m.v.dwTotalSamples);
    const long expected = static_cast<long>(ref.size() / ch) - c.lag;
    EXPECT_NEAR(expected, total, c.within);

    // Read through in pieces, then again from the middle in a new session.
    std::vector<int16_t> ours(size_t(total) * ch);
    {
        ReadSession s(&m.v);
        ASSERT_EQ(1, s.begun);
        for (long at = 0; at < total; at += 1000) {
            const long n = std::min(1000L, total - at);
            const unsigned char* p = s.read(at, n);
            ASSERT_NE(nullptr, p) << "read at " << at << " of " << total;
            std::memcpy(&ours[size_t(at) * ch], p, size_t(n) * ch * 2);
        }
    }
    ReadSession again(&m.v);
    ASSERT_EQ(1, again.begun);
    EXPECT_NE(nullptr, again.read(total / 2, static_cast<unsigned long>(total - total / 2)));

    // The sound reaches the end: the last stretch is as loud as ffmpeg's.
    const size_t tail = size_t(std::min(total, 1500L)) * ch;
    const size_t refEnd = std::min(ref.size(), size_t(expected) * ch + size_t(c.lag) * ch);
    ASSERT_GE(refEnd, tail);
    const double a = rms(ours.data() + ours.size() - tail, tail), b = rms(ref.data() + refEnd - tail, tail);
    EXPECT_GT(a, 0.5 * b) << "ours " << a << ", ffmpeg " << b;
    EXPECT_LT(a, 2.0 * b) << "ours " << a << ", ffmpeg " << b;
}

INSTANTIATE_TEST_SUITE_P(Classes, MediaLengths, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LengthCase>& i) {
                             std::string n = i.param.file;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

} // namespace

// The meter's levels from one monitor buffer.
#include "CuVoiceTestDlg.h"
#include "PcmFormat.h"
#include <gtest/gtest.h>
#include <cstring>
#include <vector>

using testsupport::pcmWaveFormat;

namespace {
// The index counts samples, not frames or bytes: in stereo, even ones are left and odd ones right,
// so 511 is the right sample of frame 255.
struct Sample {
    int index;
    int value;
};

// For mono the left level is not checked, and the -1 in those cases only marks it as unused; the
// one level goes to the right side.
struct LevelCase {
    const char* name;
    WORD channels, bits;
    std::vector<Sample> samples; // on silence
    int left, right;
};

// 256 frames of silence in the format, then the given samples.
std::vector<BYTE> fnBuffer(const LevelCase& c) {
    // Silence is 128 in unsigned 8-bit samples and 0 in signed 16-bit ones. Stereo at 16 bits
    // gives 1024 bytes, or 512 samples.
    std::vector<BYTE> buf(256u * c.channels * c.bits / 8, c.bits == 8 ? 128 : 0);
    for (const Sample& s : c.samples) {
        if (c.bits == 16) {
            const short v = static_cast<short>(s.value);
            // Copied as bytes because the buffer is one of BYTE; the index is doubled to reach the
            // 16-bit sample.
            std::memcpy(&buf[s.index * 2], &v, 2);
        } else {
            buf[s.index] = static_cast<BYTE>(s.value);
        }
    }
    return buf;
}

class CalcVolume : public testing::TestWithParam<LevelCase> {};

TEST_P(CalcVolume, Levels) {
    const LevelCase& c = GetParam();
    CuVoiceTestDlg dialog;
    dialog.fnInit(pcmWaveFormat(c.channels, 44100, c.bits), 0);
    // No expected level is -1 where it is checked, so a level that fnCalcVolume failed to write
    // would show.
    dialog.m_nLevelLeft = dialog.m_nLevelRight = -1;
    std::vector<BYTE> buf = fnBuffer(c);
    dialog.fnCalcVolume(buf.data(), static_cast<DWORD>(buf.size()));
    if (c.channels == 2) {
        EXPECT_EQ(c.left, dialog.m_nLevelLeft);
    }
    EXPECT_EQ(c.right, dialog.m_nLevelRight);
}

// In stereo full scale is 18 steps, in mono 36, and fractions are cut: 16384 * 18 / 32768 = 9,
// 32767 gives 17, and 4000 gives 2. At 8 bits the distance from 128 counts: 0 is 128 away and
// gives 18, 255 is 127 away and gives 17. Mono at 16 bits examines only even samples, so the loud
// one at 101 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Table, CalcVolume,
    testing::Values(LevelCase{"Stereo16Peaks16384And32767", 2, 16, {{10, 16384}, {33, -32767}}, 9, 17},
                    LevelCase{"Stereo16Silence", 2, 16, {}, 0, 0},
                    LevelCase{"Stereo16OnlyMinus32768", 2, 16, {{0, -32768}, {1, -32768}}, 0, 0},
                    LevelCase{"Stereo16LastFrame", 2, 16, {{510, 2000}, {511, -4000}}, 1, 2},
                    LevelCase{"Stereo8Extremes", 2, 8, {{0, 0}, {511, 255}}, 18, 17},
                    LevelCase{"Stereo8Silence", 2, 8, {}, 0, 0}, LevelCase{"Mono8Silence", 1, 8, {}, -1, 0},
                    LevelCase{"Mono8OneByteOf0", 1, 8, {{77, 0}}, -1, 36},
                    LevelCase{"Mono8OneByteOf255", 1, 8, {{200, 255}}, -1, 35},
                    LevelCase{"Mono16LoudAtAnOddIndex", 1, 16, {{101, 32767}}, -1, 0},
                    LevelCase{"Mono16LoudAtAnEvenIndex", 1, 16, {{254, -32767}}, -1, 35},
                    LevelCase{"Mono16Half", 1, 16, {{0, 16384}}, -1, 18}),
    [](const testing::TestParamInfo<LevelCase>& info) { return info.param.name; });

// fnCalcVolume works in place, so a caller that still needs the samples must use them before the
// call.
TEST(CalcVolumeBuffer, EachExaminedSampleBecomesItsMagnitude) {
    CuVoiceTestDlg dialog;
    dialog.fnInit(pcmWaveFormat(1, 44100, 16), 0);
    std::vector<short> samples(256, 0);
    samples[0] = -1200, samples[1] = -1300, samples[2] = 1400, samples[4] = -32768;
    dialog.fnCalcVolume(reinterpret_cast<BYTE*>(samples.data()), 512);
    EXPECT_EQ(1200, samples[0]);
    EXPECT_EQ(-1300, samples[1]) << "odd samples are not examined";
    EXPECT_EQ(1400, samples[2]);
    // 32768 does not fit a short, so this one value stays as it is.
    EXPECT_EQ(-32768, samples[4]);

    dialog.fnInit(pcmWaveFormat(2, 44100, 8), 0);
    std::vector<BYTE> bytes(512, 128);
    // Both lie 100 from the middle value 128, one below and one above.
    bytes[0] = 28, bytes[1] = 228;
    dialog.fnCalcVolume(bytes.data(), 512);
    EXPECT_EQ(100, bytes[0]);
    EXPECT_EQ(100, bytes[1]);
}

// Only whole frames of what arrived are read, up to 256; a shorter buffer
// leaves the rest alone.
TEST(CalcVolumeBuffer, ReadsOnlyWhatArrived) {
    CuVoiceTestDlg dialog;
    dialog.fnInit(pcmWaveFormat(2, 44100, 16), 0);
    std::vector<short> samples(1024, 0);
    samples[100] = 30000; // frame 50
    samples[600] = 30000; // frame 300: past 256 frames
    // 40 stereo frames of 4 bytes: the loud sample in frame 50 has not arrived yet and must not
    // count.
    dialog.fnCalcVolume(reinterpret_cast<BYTE*>(samples.data()), 40 * 4);
    EXPECT_EQ(0, dialog.m_nLevelLeft);
    dialog.fnCalcVolume(reinterpret_cast<BYTE*>(samples.data()), 4096);
    // 30000 * 18 / 32768 is 16.5, cut to 16.
    EXPECT_EQ(30000 * 18 / 32768, dialog.m_nLevelLeft);
    // With frame 50 silenced, only frame 300 is loud, so any level above 0 would come from beyond
    // the limit.
    samples[100] = 0;
    dialog.fnCalcVolume(reinterpret_cast<BYTE*>(samples.data()), 4096);
    EXPECT_EQ(0, dialog.m_nLevelLeft) << "frame 300 is beyond the 256 examined";
}

TEST(CalcVolumeBuffer, FormatsTheMeterDoesNotReadLeaveItAlone) {
    for (WAVEFORMATEX f :
         {pcmWaveFormat(6, 44100, 16), pcmWaveFormat(2, 44100, 24), pcmWaveFormat(1, 44100, 32)}) {
        CuVoiceTestDlg dialog;
        dialog.fnInit(f, 0);
        // Read as 16-bit samples these bytes are 32639, near full scale, so a meter that did read
        // them would not stay at 0.
        std::vector<BYTE> loud(1024, 0x7F);
        dialog.fnCalcVolume(loud.data(), static_cast<DWORD>(loud.size()));
        EXPECT_EQ(0, dialog.m_nLevelLeft) << f.nChannels << "x" << f.wBitsPerSample;
        EXPECT_EQ(0, dialog.m_nLevelRight);
        EXPECT_EQ(0x7F, loud[0]) << "and the buffer untouched";
    }
}
} // namespace

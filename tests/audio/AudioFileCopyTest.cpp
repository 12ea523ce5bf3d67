// Copies of a CuAudioFile: a file being written has one writer, so its copy
// is a closed object and closing either never cuts the file short; a file
// open for reading copies as it always did.
#include <gtest/gtest.h>
#include "CuAudioFile.h"
#include "PcmFormat.h"
#include "WavBytes.h"
#include <string>

using namespace audiotest;

namespace {

enum class Copy { Construct, Assign, AssignOverWriting };

struct CopyCase {
    const char* name;
    Copy how;
};
std::ostream& operator<<(std::ostream& os, const CopyCase& c) {
    return os << c.name;
}
const CopyCase kCopyCases[] = {
    {"CopyConstructed", Copy::Construct},
    {"Assigned", Copy::Assign},
    {"AssignedOverAFileBeingWritten", Copy::AssignOverWriting},
};

class AudioFileCopy : public ::testing::TestWithParam<CopyCase> {};

// The copy is made, closed and gone in the middle of the writing; the
// original writes on and its close gives the file all its bytes.
TEST_P(AudioFileCopy, OfAFileBeingWrittenIsClosed) {
    const CopyCase& c = GetParam();
    const std::string path = std::string("copy_") + c.name + ".wav";
    const std::string other = std::string("copy_other_") + c.name + ".wav";
    tWAVEFORMATEX f = testsupport::pcmWaveFormat(2, 44100, 16);
    const Bytes first = patternBytes(1000), second = patternBytes(1000, 1000);
    CuAudioFile file;
    ASSERT_EQ(file.fnOpen(path.c_str(), 0, &f), 1);
    ASSERT_EQ(file.fnWriteData(const_cast<unsigned char*>(first.data()), 1000), 1);
    {
        CuAudioFile copy;
        if (c.how == Copy::AssignOverWriting) {
            ASSERT_EQ(copy.fnOpen(other.c_str(), 0, &f), 1);
            ASSERT_EQ(copy.fnWriteData(const_cast<unsigned char*>(first.data()), 4), 1);
        }
        if (c.how == Copy::Construct) {
            CuAudioFile made(file);
            EXPECT_EQ(made.fnIsOpened(), 0);
            EXPECT_EQ(made.fnClose(), 1);
        } else {
            copy = file;
            EXPECT_EQ(copy.fnIsOpened(), 0);
            EXPECT_EQ(copy.fnClose(), 1);
        }
    }
    EXPECT_EQ(file.fnIsOpened(), 1);
    EXPECT_EQ(file.fnWriteData(const_cast<unsigned char*>(second.data()), 1000), 1);
    EXPECT_EQ(file.fnClose(), 1);

    Bytes samples = first;
    samples.insert(samples.end(), second.begin(), second.end());
    EXPECT_EQ(readFileBytes(path), riffWave(pcmFormatFields(1, 2, 44100, 176400, 4, 16), samples));
    if (c.how == Copy::AssignOverWriting) {
        EXPECT_EQ(readFileBytes(other),
                  riffWave(pcmFormatFields(1, 2, 44100, 176400, 4, 16), Bytes(first.begin(), first.begin() + 4)))
            << "the target was closed with its sizes before it took the copy";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioFileCopy, ::testing::ValuesIn(kCopyCases),
                         [](const ::testing::TestParamInfo<CopyCase>& info) { return info.param.name; });

// A file open for reading still copies with everything the library told.
TEST(AudioFileCopyRead, KeepsWorking) {
    ASSERT_TRUE(writeFileBytes("copy_read.wav", riffWave(pcmFormatFields(1, 1, 8000, 16000, 2, 16),
                                                         constantFrames16({700}, 800))));
    // The two share the library's record: only the copy is closed, the
    // source is left as it is.
    auto* file = new CuAudioFile;
    ASSERT_EQ(file->fnOpen("copy_read.wav", 1, nullptr), 1);
    CuAudioFile copy(*file);
    EXPECT_EQ(copy.fnIsOpened(), 1);
    EXPECT_EQ(copy.fnGetTotalSample(), 800u);
    EXPECT_EQ(copy.fnGetSamplePerSec(), 8000u);
    EXPECT_EQ(copy.fnGetChannelNum(), 1);
    EXPECT_EQ(std::string(copy.fnGetFileName()), std::string(file->fnGetFileName()));
    EXPECT_EQ(copy.fnClose(), 1);
}

} // namespace

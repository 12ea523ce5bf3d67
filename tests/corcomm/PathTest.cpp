/*
 * Runs corSplitPathname over ordinary, share, device and malformed paths, then over null and
 * oversized input. The first test takes its rows from a table and compares drive and folder as
 * text; the file name is never returned. The limit tests use buffers with guard bytes, so a write
 * past MAX_PATH shows even when the text looks right.
 */
#include <gtest/gtest.h>
#include "corcomm.h"
#include <cstring>
#include <string>

namespace {

struct SplitCase {
    const char* path;
    const char* drive;
    const char* folder;
};

// Drive, folder and file name put together give the path back: "C:" + "\a\" + "b.wav". Case and
// the kind of slash therefore stay as written, and a prefix that is no drive ("1:") lands in the
// folder.
const SplitCase kSplits[] = {
    {"C:\\a\\b.wav", "C:", "\\a\\"},
    {"c:\\b.wav", "c:", "\\"},
    {"D:b.wav", "D:", ""},
    {"C:", "C:", ""},
    {"C:/music/take 1.wav", "C:", "/music/"},
    {"\\\\server\\share\\x\\y.wav", "\\\\server\\share", "\\x\\"},
    {"\\\\server\\share\\y.wav", "\\\\server\\share", "\\"},
    {"\\\\server\\share", "\\\\server\\share", ""},
    {"//server/share/x/y.wav", "//server/share", "/x/"},
    {"\\\\?\\C:\\long\\y.wav", "\\\\?\\C:", "\\long\\"},
    {"\\\\?\\UNC\\server\\share\\y.wav", "\\\\?\\UNC\\server\\share", "\\"},
    // Not a share: a server without one, or no server at all.
    {"\\\\server", "", "\\\\"},
    {"\\\\\\share\\y.wav", "", "\\\\\\share\\"},
    {"\\a\\b.wav", "", "\\a\\"},
    {"music\\b.wav", "", "music\\"},
    {"b.wav", "", ""},
    {"", "", ""},
    {"1:\\b.wav", "", "1:\\"},
    {"..\\b.wav", "", "..\\"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SplitCase; failures then show the path instead of raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << '"' << c.path << '"';
}

class SplitPathname : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitPathname, GivesDriveAndFolder) {
    const SplitCase& c = GetParam();
    char drive[MAX_PATH], folder[MAX_PATH];
    // Neither fill holds a terminator, so an expected "" passes only if the function wrote it.
    memset(drive, 'x', sizeof drive);
    memset(folder, 'x', sizeof folder);
    EXPECT_NE(0, corSplitPathname(c.path, folder, drive));
    EXPECT_STREQ(c.drive, drive);
    EXPECT_STREQ(c.folder, folder);
    // The recorder passes no folder buffer.
    memset(drive, 'x', sizeof drive);
    // The drive was refilled first because the call above had left the right answer in it.
    EXPECT_NE(0, corSplitPathname(c.path, nullptr, drive));
    EXPECT_STREQ(c.drive, drive);
}

// Test names end in the row's index in kSplits, so a row inserted in the middle renumbers the
// later ones.
INSTANTIATE_TEST_SUITE_P(Paths, SplitPathname, ::testing::ValuesIn(kSplits));

// A buffer of MAX_PATH bytes followed by guard bytes that must stay as they are.
struct Guarded {
    char bytes[MAX_PATH + 64];
    Guarded() { memset(bytes, '#', sizeof bytes); }
    bool guardIntact() const {
        for (size_t i = MAX_PATH; i < sizeof bytes; ++i)
            if (bytes[i] != '#') return false;
        return true;
    }
};

TEST(SplitPathnameLimits, NullPathGivesEmptyDrive) {
    Guarded drive, folder;
    EXPECT_EQ(0, corSplitPathname(nullptr, folder.bytes, drive.bytes));
    EXPECT_STREQ("", drive.bytes);
    EXPECT_STREQ("", folder.bytes);
}

// The limit applies to each part, not to the path: 2009 characters are accepted because "C:" and
// "\a\" are short.
TEST(SplitPathnameLimits, LongFileNameStillGivesItsDrive) {
    std::string path = "C:\\a\\" + std::string(2000, 'n') + ".wav";
    Guarded drive, folder;
    EXPECT_NE(0, corSplitPathname(path.c_str(), folder.bytes, drive.bytes));
    EXPECT_STREQ("C:", drive.bytes);
    EXPECT_STREQ("\\a\\", folder.bytes);
    EXPECT_TRUE(drive.guardIntact());
    EXPECT_TRUE(folder.guardIntact());
}

TEST(SplitPathnameLimits, PartsThatDoNotFitAreRefusedNotCut) {
    // A cut share name would name another disk; a cut folder another folder.
    const std::string longName(MAX_PATH, 's');
    // The first path has a drive of 269 characters, the second a folder of 262. In both the other
    // part would fit, yet it must come back empty too.
    const std::string paths[] = {"\\\\server\\" + longName + "\\y.wav", "C:\\" + longName + "\\y.wav"};
    for (const std::string& path : paths) {
        Guarded drive, folder;
        EXPECT_EQ(0, corSplitPathname(path.c_str(), folder.bytes, drive.bytes)) << path.substr(0, 12);
        EXPECT_STREQ("", drive.bytes);
        EXPECT_STREQ("", folder.bytes);
        EXPECT_TRUE(drive.guardIntact());
        EXPECT_TRUE(folder.guardIntact());
    }
}

TEST(SplitPathnameLimits, LongestFittingPartsAreKept) {
    // 1 + 257 + 1 = 259 characters, which with the terminator fill the 260 bytes of MAX_PATH
    // exactly.
    std::string folder259 = "\\" + std::string(MAX_PATH - 3, 'f') + "\\";
    ASSERT_EQ(size_t(MAX_PATH - 1), folder259.size());
    std::string path = "C:" + folder259 + "y.wav";
    Guarded drive, folder;
    EXPECT_NE(0, corSplitPathname(path.c_str(), folder.bytes, drive.bytes));
    EXPECT_EQ(folder259, folder.bytes);
    EXPECT_TRUE(folder.guardIntact());
}

} // namespace

/*
 * Compares the library's free-space figure with the one Windows gives for the same place. The
 * system drive is asked for in several spellings and may drift between two readings; a small disk
 * of the test's own must match exactly while it is filled and emptied again. Paths that cannot be
 * measured have to give a negative number.
 */
#include <gtest/gtest.h>
#include "corcomm.h"
#include "SmallDisk.h"
#include <cmath>
#include <string>

using testsupport::SmallDisk;

namespace {

// Gives the bytes available to the calling user, which a quota can hold below the disk's total
// free space. A failure gives -1.0, which no real reading can be.
double systemFree(const char* root) {
    ULARGE_INTEGER available{}, total{}, free{};
    if (!GetDiskFreeSpaceExA(root, &available, &total, &free)) return -1.0;
    return static_cast<double>(available.QuadPart);
}

// Other processes write to the same disk meanwhile: allow some drift.
void expectNear(double expected, double actual) {
    EXPECT_LE(std::fabs(expected - actual), 64.0 * 1024 * 1024) << expected << " vs " << actual;
}

TEST(DiskFreeSpace, OfTheSystemDriveMatchesTheSystem) {
    char windows[MAX_PATH] = {};
    ASSERT_NE(0u, GetWindowsDirectoryA(windows, MAX_PATH));
    char drive[MAX_PATH] = {};
    ASSERT_NE(0, corSplitPathname(windows, nullptr, drive));
    ASSERT_STREQ("C:", drive);
    double expected = systemFree("C:\\");
    ASSERT_GT(expected, 0.0);
    expectNear(expected, corGetDiskFreeSpace(drive));
    expectNear(expected, corGetDiskFreeSpace("C:\\"));
    expectNear(expected, corGetDiskFreeSpace(windows));
    expectNear(expected, corGetDiskFreeSpace("\\\\?\\C:"));
}

TEST(DiskFreeSpace, ErrorsAreNegative) {
    const char* bad[] = {nullptr, "", "Q:", "C:\\no such folder\\really not"};
    for (const char* drive : bad) {
        // Some machines do have a Q: drive, and there the case proves nothing. The null test comes
        // first because the list starts with a null pointer.
        if (drive && drive[0] == 'Q' && GetDriveTypeA("Q:\\") != DRIVE_NO_ROOT_DIR) continue;
        EXPECT_LT(corGetDiskFreeSpace(drive), 0.0) << (drive ? drive : "(null)");
    }
    // Far longer than MAX_PATH, which is 260.
    std::string huge(5000, 'a');
    EXPECT_LT(corGetDiskFreeSpace(huge.c_str()), 0.0);
}

// A recording's folder on a 64 KiB disk of its own that really fills up: the
// free space asked for the folder corSplitPathname finds for the recording
// follows that disk, not the drive's root.
TEST(DiskFreeSpace, FollowsASmallDiskAsItFills) {
    SmallDisk disk("diskfill", 64);
    if (!disk.mounted()) GTEST_SKIP() << disk.error();
    const std::string recording = disk.fullPath() + "\\corcomm_fill.bin";
    char drive[MAX_PATH] = {}, folder[MAX_PATH] = {};
    ASSERT_NE(0, corSplitPathname(recording.c_str(), folder, drive));
    const std::string where = std::string(drive) + folder;
    ASSERT_EQ(disk.fullPath() + "\\", where);
    ULARGE_INTEGER available{}, total{}, free{};
    ASSERT_TRUE(GetDiskFreeSpaceExA(where.c_str(), &available, &total, &free));
    // This has to hold before the loop below writes until the disk is full; otherwise it would be
    // filling the machine's own drive.
    ASSERT_LE(total.QuadPart, 64u * 1024) << "the folder is not on the small disk";

    const double before = corGetDiskFreeSpace(where.c_str());
    ASSERT_GT(before, 0.0);
    EXPECT_EQ(systemFree(where.c_str()), before);
    HANDLE h = CreateFileA(recording.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    std::string block(4096, 'z');
    DWORD written = 0;
    // Ends on a failed or a short write. At 4096 bytes a block, 64 KiB takes 16 blocks at the very
    // most.
    while (WriteFile(h, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) &&
           written == block.size()) {
    }
    // The file was opened without sharing, so the delete further down would fail while this handle
    // is open.
    CloseHandle(h);
    const double after = corGetDiskFreeSpace(where.c_str());
    EXPECT_GE(after, 0.0);
    // Less than two blocks may be left over, that is, under 8192 bytes.
    EXPECT_LT(after, 4096.0 * 2);
    EXPECT_EQ(systemFree(where.c_str()), after) << "nobody else writes to this disk";
    EXPECT_TRUE(DeleteFileA(recording.c_str()));
    EXPECT_EQ(before, corGetDiskFreeSpace(where.c_str())) << "the room comes back";
}

} // namespace

#include <gtest/gtest.h>
#include "corcomm.h"
#include <cmath>
#include <string>

namespace {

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
        if (drive && drive[0] == 'Q' && GetDriveTypeA("Q:\\") != DRIVE_NO_ROOT_DIR) continue;
        EXPECT_LT(corGetDiskFreeSpace(drive), 0.0) << (drive ? drive : "(null)");
    }
    std::string huge(5000, 'a');
    EXPECT_LT(corGetDiskFreeSpace(huge.c_str()), 0.0);
}

// A small disk that really fills up, skipped where it is not set up. As root,
// after the harness started: mount -t tmpfs -o size=300k tmpfs DIR;
// ln -s DIR $WINEPREFIX/dosdevices/t:  (unmount it afterwards).
TEST(DiskFreeSpace, FollowsASmallDiskAsItFills) {
    ULARGE_INTEGER available{}, total{}, free{};
    if (!GetDiskFreeSpaceExA("T:\\", &available, &total, &free) || total.QuadPart > 4 * 1024 * 1024)
        GTEST_SKIP() << "no small disk mounted as T:";
    double before = corGetDiskFreeSpace("T:");
    ASSERT_GT(before, 0.0);
    const char* file = "T:\\corcomm_fill.bin";
    HANDLE h = CreateFileA(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    std::string block(4096, 'z');
    DWORD written = 0;
    while (WriteFile(h, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) &&
           written == block.size()) {
    }
    CloseHandle(h);
    double after = corGetDiskFreeSpace("T:");
    DeleteFileA(file);
    EXPECT_GE(after, 0.0);
    EXPECT_LT(after, 4096.0 * 2);
    expectNear(systemFree("T:\\"), corGetDiskFreeSpace("T:"));
}

} // namespace

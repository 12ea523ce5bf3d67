/*
 * Exercises the one pending error record that corSetDllErrInfo fills, corGetDllErrInfo copies out
 * and corResetDllErrInfo clears. While a record is pending, further ones are refused with 0, so a
 * reset has to come between two errors. The record is shared by all threads: the last two tests
 * let several threads compete for it and check that what is read comes whole from a single caller.
 */
#include <gtest/gtest.h>
#include "corcomm.h"
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

class PendingError : public ::testing::Test {
protected:
    // A record left by earlier code in the process would make a test's first set return 0, hence
    // the reset before as well as after.
    void SetUp() override { corResetDllErrInfo(); }
    void TearDown() override { corResetDllErrInfo(); }
};

TEST_F(PendingError, KeepsAllSixValuesUntilReset) {
    // With a null pointer the call only tells whether an error is pending.
    EXPECT_EQ(0, corGetDllErrInfo(nullptr));
    // The five numbers all differ, so two fields stored in each other's place would show below.
    EXPECT_NE(0, corSetDllErrInfo("Cannot prepare the buffer.", 5000, 2, 19072, 4, 1));
    CORERRINFO info{};
    ASSERT_NE(0, corGetDllErrInfo(&info));
    EXPECT_STREQ("Cannot prepare the buffer.", info.szText);
    EXPECT_EQ(5000, info.nCode);
    EXPECT_EQ(2, info.nSeverity);
    EXPECT_EQ(19072, info.nModuleId);
    EXPECT_EQ(4, info.nFuncIndex);
    EXPECT_EQ(1, info.nPlaceIndex);
    EXPECT_NE(0, corGetDllErrInfo(nullptr)) << "asking does not clear it";
    corResetDllErrInfo();
    EXPECT_EQ(0, corGetDllErrInfo(&info));
}

TEST_F(PendingError, TheFirstOfSeveralIsKept) {
    // The voice test records the device's failure, then that the monitor
    // did not start: the device's failure is what the user can mend.
    EXPECT_NE(0, corSetDllErrInfo(nullptr, 4000, 0, 15102, 1, 1));
    EXPECT_EQ(0, corSetDllErrInfo(nullptr, 1001, 2, 15102, 1, 4));
    CORERRINFO info{};
    ASSERT_NE(0, corGetDllErrInfo(&info));
    EXPECT_EQ(4000, info.nCode);
    EXPECT_EQ(1, info.nPlaceIndex);
    corResetDllErrInfo();
    // The very call refused above is now accepted, so the refusal came from the pending record and
    // not from its arguments.
    EXPECT_NE(0, corSetDllErrInfo(nullptr, 1001, 2, 15102, 1, 4)) << "a new error after reset";
}

TEST_F(PendingError, TextIsOptionalAndLongTextsAreCut) {
    corSetDllErrInfo(nullptr, 2003, 2, 19071, 1, 1);
    CORERRINFO info;
    memset(&info, 'x', sizeof info);
    ASSERT_NE(0, corGetDllErrInfo(&info));
    EXPECT_STREQ("", info.szText);

    corResetDllErrInfo();
    std::string longText(2000, 'L');
    corSetDllErrInfo(longText.c_str(), 4008, 2, 19071, 0, 0);
    ASSERT_NE(0, corGetDllErrInfo(&info));
    // 519 characters and the terminator make 520 bytes. The code is checked next, as an overlong
    // text must not spill into the numbers.
    EXPECT_EQ(longText.substr(0, 519), info.szText);
    EXPECT_EQ(4008, info.nCode);
}

TEST_F(PendingError, OneOfManyThreadsRecordingAtOnceWinsWhole) {
    const int threads = 8;
    std::atomic<int> ready{0}, won{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop goes on changing it; the rest is by reference
        // and outlives the threads, which are joined below.
        pool.emplace_back([&, t] {
            std::string text = "error from thread " + std::to_string(t);
            ++ready;
            // Holds each thread until all eight have arrived; otherwise the first could be done
            // before the last is started.
            while (ready < threads)
                std::this_thread::yield();
            // Adds up the return values, so the check for 1 needs success to return exactly 1 and
            // refusal 0.
            won += corSetDllErrInfo(text.c_str(), 1000 + t, 2, 19072, t, t);
        });
    }
    for (auto& th : pool)
        th.join();
    EXPECT_EQ(1, won.load());
    CORERRINFO info{};
    ASSERT_NE(0, corGetDllErrInfo(&info));
    // The code names the winner: 1003 means thread 3, and then the text and both indexes must say
    // 3 too.
    int t = info.nCode - 1000;
    ASSERT_GE(t, 0);
    ASSERT_LT(t, threads);
    EXPECT_EQ("error from thread " + std::to_string(t), info.szText);
    EXPECT_EQ(t, info.nFuncIndex);
    EXPECT_EQ(t, info.nPlaceIndex);
}

TEST_F(PendingError, RecordsAreNeverTornWhileThreadsRecordReadAndReset) {
    const int threads = 6, rounds = 3000;
    std::atomic<int> torn{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            // Texts of different lengths, so a half-copied one shows.
            std::string text(50 + t * 60, static_cast<char>('a' + t));
            for (int i = 0; i < rounds; ++i) {
                // The result is ignored, since another thread's record may be pending.
                corSetDllErrInfo(text.c_str(), t, 2, t, t, t);
                CORERRINFO info{};
                // Finding nothing is no error: another thread may have reset the record since the
                // set above.
                if (corGetDllErrInfo(&info)) {
                    int owner = info.nCode;
                    // Owner 2 must come with 50 + 2 * 60 = 170 characters starting with 'c'. The
                    // longest text, 350 characters, stays below the cut at 519.
                    bool whole = owner >= 0 && owner < threads && info.nModuleId == owner &&
                                 info.nPlaceIndex == owner &&
                                 strlen(info.szText) == size_t(50 + owner * 60) &&
                                 info.szText[0] == 'a' + owner;
                    if (!whole) ++torn;
                }
                // Resetting only in rounds 0, 3, 6 and so on leaves records pending for other
                // threads to read, while still letting new ones in.
                if (i % 3 == 0) corResetDllErrInfo();
            }
        });
    }
    for (auto& th : pool)
        th.join();
    EXPECT_EQ(0, torn.load());
}

} // namespace

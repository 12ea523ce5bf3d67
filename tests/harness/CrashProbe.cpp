// Cases that end the way a broken test program does, for the self-test of
// scripts/wine-test. They are never run as tests of their own.
#include <windows.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>

namespace {

int recurse(volatile int depth) {
    volatile char pad[4096];
    pad[0] = static_cast<char>(depth);
    return depth < 0 ? 0 : recurse(depth + 1) + pad[0]; // never ends: depth only grows
}

void exitWith139() {
    ExitProcess(139);
}

TEST(Crash, PageFault) {
    volatile int* p = nullptr;
    *p = 1;
}

TEST(Crash, InASystemDll) {
    const char* volatile text = nullptr;
    EXPECT_EQ(0u, strlen(text));
}

TEST(Crash, StackOverflow) {
    EXPECT_NE(0, recurse(0));
}

TEST(Crash, RaisedExceptionWhoseCodeEndsIn139) {
    RaiseException(0xC000008B, 0, 0, nullptr);
}

TEST(Exit, With139AfterTheSummary) {
    std::atexit(exitWith139);
}

} // namespace

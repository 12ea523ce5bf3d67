// What a host keeps of the media library across calls, the record's
// attachment and a decoding session, is an id: a copy kept past its free, or
// a handle kept past its end, names nothing, even once a new object has taken
// the old one's place; ten thousand of them come and go without a leak.
#include "MediaFixtures.h"
#include "MediaRecord.h"
#include "ProcessCounts.h"
#include <gtest/gtest.h>

using namespace mediatest;

namespace {

std::string twoFiles(std::string* other) {
    *other = makeWav(tempPath("ids_stereo.wav"), 2, 48000, 16, 4800, sine(440, 48000, 16));
    return makeWav(tempPath("ids_mono.wav"), 1, 22050, 16, 2205, sine(440, 22050, 16));
}

// The record's attachment as a host copies it around: by value.
TEST(MediaIds, ARecordCopiedBeforeItsFreeNamesNothingAfterIt) {
    std::string stereo;
    const std::string mono = twoFiles(&stereo);
    for (int round = 0; round < 50; ++round) {
        VIDDATA a{};
        a.dwSize = sizeof a;
        lstrcpynA(a.szPath, mono.c_str(), sizeof a.szPath);
        ASSERT_GT(corMediaGetFileInfo(&a), 0);
        const VIDDATA copy = a;
        ASSERT_EQ(1, corMediaFreeFileInfo(&a));
        MediaRecord b(stereo); // takes the freed attachment's place
        ASSERT_GT(b.result, 0);
        VIDDATA stale = copy;
        unsigned char wfx[40] = {};
        EXPECT_EQ(-1, corMediaGetMiscData(&stale, CORMEDIA_MISC_WFX, wfx, sizeof wfx)) << "round " << round;
        EXPECT_EQ(-1, corMediaGetMiscData(&stale, CORMEDIA_MISC_READABLE, nullptr, 0));
        void* h = reinterpret_cast<void*>(1);
        EXPECT_EQ(0, corMediaReadAudioBegin(&stale, &h));
        EXPECT_EQ(nullptr, h);
        // Freeing the stale copy leaves the live record alone.
        EXPECT_EQ(1, corMediaFreeFileInfo(&stale));
        EXPECT_EQ(0, corMediaGetMiscData(&b.v, CORMEDIA_MISC_READABLE, nullptr, 0));
    }
}

TEST(MediaIds, AnEndedSessionNamesNothingAfterANewOneBegins) {
    std::string stereo;
    const std::string mono = twoFiles(&stereo);
    MediaRecord m(mono);
    ASSERT_GT(m.result, 0);
    for (int round = 0; round < 50; ++round) {
        void* old = nullptr;
        ASSERT_EQ(1, corMediaReadAudioBegin(&m.v, &old));
        ASSERT_EQ(1, corMediaReadAudioEnd(&m.v, old));
        ReadSession now(&m.v);
        ASSERT_EQ(1, now.begun);
        unsigned char* p = nullptr;
        EXPECT_EQ(0, corMediaReadAudio(&m.v, 0, 16, &p, old)) << "round " << round;
        EXPECT_EQ(0, corMediaReadAudioEnd(&m.v, old));
        EXPECT_NE(nullptr, now.read(0, 16)) << "the stale end left the new session alone";
    }
}

// Ten thousand attachments and sessions made and dropped, the last few
// dozen probed after each: none revives, and the process holds as much as
// before (the tables' own slots are made during a warm-up).
TEST(MediaIds, TenThousandCyclesLeaveNothingBehind) {
    std::string stereo;
    const std::string mono = twoFiles(&stereo);
    auto cycles = [&](int n, std::vector<VIDDATA>* staleRecords, std::vector<void*>* staleSessions) {
        for (int i = 0; i < n; ++i) {
            VIDDATA v{};
            v.dwSize = sizeof v;
            lstrcpynA(v.szPath, (i & 1 ? stereo : mono).c_str(), sizeof v.szPath);
            ASSERT_GT(corMediaGetFileInfo(&v), 0);
            void* h = nullptr;
            ASSERT_EQ(1, corMediaReadAudioBegin(&v, &h));
            for (VIDDATA& s : *staleRecords)
                ASSERT_EQ(-1, corMediaGetMiscData(&s, CORMEDIA_MISC_READABLE, nullptr, 0)) << "cycle " << i;
            for (void* s : *staleSessions) {
                unsigned char* p = nullptr;
                ASSERT_EQ(0, corMediaReadAudio(&v, 0, 1, &p, s)) << "cycle " << i;
            }
            ASSERT_EQ(1, corMediaReadAudioEnd(&v, h));
            const VIDDATA copy = v;
            ASSERT_EQ(1, corMediaFreeFileInfo(&v));
            staleRecords->push_back(copy);
            staleSessions->push_back(h);
            if (staleRecords->size() > 32) staleRecords->erase(staleRecords->begin());
            if (staleSessions->size() > 32) staleSessions->erase(staleSessions->begin());
        }
    };
    std::vector<VIDDATA> staleRecords;
    std::vector<void*> staleSessions;
    staleRecords.reserve(40);
    staleSessions.reserve(40);
    cycles(1500, &staleRecords, &staleSessions);
    const testsupport::ProcessCounts before = testsupport::countProcess(GetModuleHandleA("cormedia.dll"));
    cycles(10000, &staleRecords, &staleSessions);
    const testsupport::ProcessCounts after = testsupport::countProcess(GetModuleHandleA("cormedia.dll"));
    EXPECT_GT(before.handles, 0) << "the handle count works";
    EXPECT_EQ(before.handles, after.handles);
    EXPECT_EQ(before.gdiObjects, after.gdiObjects);
    EXPECT_EQ(before.threadsInModule, after.threadsInModule);
    // Heap blocks move between size classes; a leak of one byte per cycle
    // would already show as 10 KB.
    EXPECT_LT(after.heapBytes, before.heapBytes + 8192) << before.heapBytes << " -> " << after.heapBytes;
}

} // namespace

// A thousand checks of every kind, passing and failing, leave nothing
// behind: no kernel handle, GDI object, heap memory, thread or buffer.
#include "FileCheckFixtures.h"
#include "FileChecks.h"
#include "ProcessCounts.h"
#include "corbase.h"
#include <gtest/gtest.h>
#include <cstdio>

namespace {

using namespace filecheck;

TEST(ProcessCounts, SeeWhatTheyCount) {
    const testsupport::ProcessCounts before = testsupport::countProcess();
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    const testsupport::ProcessCounts during = testsupport::countProcess();
    DeleteObject(brush);
    CloseHandle(event);
    EXPECT_EQ(before.handles + 1, during.handles);
    EXPECT_EQ(before.gdiObjects + 1, during.gdiObjects);
    EXPECT_GE(before.heapBytes, 0);
}

TEST(FileCheckLeaks, NoneOverAThousandChecks) {
    const std::string ff = "/usr/bin/ffmpeg -nostdin -y -loglevel error ";
    const std::string wav = make("leak.wav", "/usr/bin/sox -n -r 22050 -c 2 -b 16 {out} synth 0.3 sine 440");
    const std::string avi = make("leak.avi", ff + "-f lavfi -i testsrc=size=64x48:rate=10 -f lavfi -i sine=duration=0.3 "
                                                  "-t 0.3 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le {out}");
    const std::string noCodec = make("leak4.avi", ff + "-f lavfi -i testsrc=size=64x48:rate=10 -t 0.3 -c:v mpeg4 {out}");
    const std::string png = make("leak.png", "/usr/bin/convert rose: PNG24:{out}");
    const std::string cover = make("leakcover.png", "/usr/bin/convert -size 40x30 xc:orange PNG24:{out}");
    ASSERT_FALSE(wav.empty() || avi.empty() || noCodec.empty() || png.empty() || cover.empty());
    std::vector<std::uint8_t> half = readBytes(png);
    half.resize(half.size() / 2);
    const std::string cut = pathOf("leakcut.png");
    ASSERT_TRUE(writeBytes(cut, half));
    const std::string project = pathOf("leak.upx");
    const std::string text = "KORVANE PROJECT 1\ntitle=Leak\ncanvas=160x90\npicture=leakcover.png\n";
    ASSERT_TRUE(writeBytes(project, std::vector<std::uint8_t>(text.begin(), text.end())));

    // Five checks a round: audio passing and failing, video passing and
    // refused, a picture, a cut picture, a project.
    auto round = [&] {
        EXPECT_TRUE(ufnCheckAudioFile(nullptr, wav.c_str(), 0, FALSE));
        EXPECT_FALSE(ufnCheckAudioFile(nullptr, avi.c_str(), 0, FALSE));
        EXPECT_TRUE(ufnCheckVideoFile(nullptr, avi.c_str(), 0, FALSE));
        EXPECT_FALSE(ufnCheckVideoFile(nullptr, noCodec.c_str(), 0, FALSE));
        EXPECT_TRUE(ufnCheckImageFile(nullptr, png.c_str(), FALSE));
        EXPECT_FALSE(ufnCheckImageFile(nullptr, cut.c_str(), FALSE));
        EXPECT_TRUE(ufnCheckImageFile(nullptr, project.c_str(), FALSE));
    };
    // The id registries (the buffers', the media library's records) hold
    // back 1,024 freed slots before they reuse one (stale ids stay stale
    // longer): their tables are full-grown after that.
    for (int i = 0; i < 1100; ++i) {
        CORBUF b = 0;
        ASSERT_NE(0, corBufAlloc(&b, 8, 1, 1, 0, 0));
        corBufFree(b);
        VIDDATA* info = nullptr;
        ASSERT_TRUE(ufnOpenMediaInfo(wav.c_str(), &info, FALSE));
        ufnFreeMediaInfo(&info);
    }
    for (int i = 0; i < 20; ++i) round(); // the codecs' and COM's caches fill up too
    const testsupport::ProcessCounts before = testsupport::countProcess();
    const int kRounds = 143; // 7 checks each: 1,001 checks
    for (int i = 0; i < kRounds && !HasFailure(); ++i) round();
    const testsupport::ProcessCounts after = testsupport::countProcess();

    std::printf("over %d checks: handles %ld -> %ld, GDI objects %ld -> %ld, heap bytes %lld -> %lld, "
                "private bytes %lld -> %lld, threads %ld -> %ld\n",
                kRounds * 7, before.handles, after.handles, before.gdiObjects, after.gdiObjects, before.heapBytes,
                after.heapBytes, before.privateBytes, after.privateBytes, before.threads, after.threads);
    EXPECT_EQ(before.handles, after.handles);
    EXPECT_EQ(before.gdiObjects, after.gdiObjects);
    EXPECT_EQ(before.threads, after.threads);
    EXPECT_EQ(0, corBufCount());
    // A leak of one record, description or row buffer a check would be
    // 1,001 of them; a block of the heap's own bookkeeping may come and go.
    EXPECT_LT(after.heapBytes - before.heapBytes, 4 * 1024);
}

} // namespace

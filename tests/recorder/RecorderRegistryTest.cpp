// The recorder registry under ten thousand recorders, made and ended through
// the exports with stale handles tried between them. No sound card is
// needed: nothing here records.
#include <gtest/gtest.h>
#include "Melvox.h"
#include "RecorderFixtures.h"
#include "corcomm.h"

using namespace rectest;

namespace {

class RecorderRegistry : public VoiceRecordingCase {
protected:
    void SetUp() override {
        VoiceRecordingCase::SetUp();
        threadsBefore = crtStartedThreads();
        ASSERT_GE(threadsBefore, 0) << "threads cannot be counted here";
    }
    int threadsBefore = 0;
};

// Ten thousand recorders made and ended both ways, with stale handles tried
// between them: nothing crashes, and the process holds afterwards what it
// held before (threads, handles, heap).
TEST_F(RecorderRegistry, TenThousandCyclesWithStaleHandlesLeakNothing) {
    DSRECORDVOICEDATA data = request(fullPath("own_stress.wav"));
    void* stale = nullptr;
    CuMCIAudioRecorder* staleRaw = nullptr;
    auto cycle = [&](int i) {
        if (i % 2) {
            void* handle = nullptr;
            if (ulfnRecordVoiceBegin(&handle, CWnd::FromHandle(owner.hwnd())) != 1) return false;
            if (stale && (ulfnRecordVoice(stale, data, pcm(2, 44100, 16)) != -1 || ulfnRecordVoiceEnd(stale) != 0))
                return false;
            if (ulfnRecordVoiceEnd(handle) != 1) return false;
            stale = handle;
        } else {
            CuMCIAudioRecorder* r = ufnCreateMCIAudioRecorder();
            if (!r || (stale && ulfnRecordVoiceEnd(stale) != 0)) return false;
            if (ufnDestroyMCIAudioRecorder(r) != 1) return false;
            staleRaw = r;
        }
        // Nothing lives now: the last address and id both find nothing.
        return ufnDestroyMCIAudioRecorder(staleRaw) == 0 && ulfnRecordVoiceEnd(stale) == 0;
    };
    // The first cycles fill what the libraries keep for good (the registry's
    // slots among them).
    for (int i = 0; i < 1100; ++i)
        ASSERT_TRUE(cycle(i)) << "cycle " << i;
    corResetDllErrInfo();
    const long handles = processHandles();
    const long long heap = heapBytesInUse();
    ASSERT_GE(handles, 0);
    ASSERT_GE(heap, 0);
    for (int i = 0; i < 10000; ++i)
        ASSERT_TRUE(cycle(i)) << "cycle " << i;
    EXPECT_EQ(crtStartedThreads(), threadsBefore);
    EXPECT_LE(processHandles(), handles + 8) << "handles before: " << handles;
    // One recorder object with its thread object is over 800 bytes: a leak of
    // one per cycle would be megabytes.
    EXPECT_LE(heapBytesInUse(), heap + 64 * 1024) << "heap before: " << heap;
}

} // namespace

// A wave-input device aimed at a thread the moment AfxBeginThread returns:
// every device message reaches the thread's message map.
#include <afxwin.h>
#include <afxhandles.h>
#include <gtest/gtest.h>
#include <atomic>
#include <vector>

namespace {

// All four are manual-reset events that start unsignalled. Once set they stay set, so the test may
// begin waiting after the message has already come.
struct Seen {
    HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE data = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE closed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE deleted = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<DWORD> bytes{0};
};
// Global because the thread object is created from its runtime class, which leaves no way to hand
// it a pointer.
Seen g_seen;

class CWaveThread : public CWinThread {
    DECLARE_DYNCREATE(CWaveThread)
protected:
    CWaveThread() = default;
    ~CWaveThread() override { SetEvent(g_seen.deleted); }

public:
    // FALSE would end the thread before its message loop starts.
    BOOL InitInstance() override { return TRUE; }

protected:
    afx_msg void OnOpen(WPARAM, LPARAM) { SetEvent(g_seen.opened); }
    afx_msg void OnData(WPARAM, LPARAM lParam) {
        // Stored before the event is set, so whoever wakes on data reads the finished count.
        g_seen.bytes = reinterpret_cast<WAVEHDR*>(lParam)->dwBytesRecorded;
        SetEvent(g_seen.data);
    }
    afx_msg LRESULT OnClose(WPARAM, LPARAM) {
        SetEvent(g_seen.closed);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CWaveThread, CWinThread)

BEGIN_MESSAGE_MAP(CWaveThread, CWinThread)
ON_THREAD_MESSAGE(MM_WIM_OPEN, OnOpen)
ON_THREAD_MESSAGE(MM_WIM_DATA, OnData)
ON_THREAD_MESSAGE(MM_WIM_CLOSE, OnClose)
END_MESSAGE_MAP()

bool waitFor(HANDLE h, DWORD ms = 5000) {
    return WaitForSingleObject(h, ms) == WAIT_OBJECT_0;
}

TEST(WaveInThread, DeviceMessagesReachTheThreadMap) {
    CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CWaveThread));
    ASSERT_NE(nullptr, thread);
    // Copied now because the thread object deletes itself when the thread ends.
    DWORD threadId = thread->m_nThreadID;

    // 16-bit mono at 8000 samples a second makes 2 bytes a sample and 16000 bytes a second, so the
    // 1600-byte buffer below holds 0.1 s.
    WAVEFORMATEX wfx = {WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    afx::unique_hwavein device;
    ASSERT_EQ(MMSYSERR_NOERROR, waveInOpen(device.put(), WAVE_MAPPER, &wfx, threadId, 0, CALLBACK_THREAD));
    EXPECT_TRUE(waitFor(g_seen.opened));

    std::vector<char> buffer(1600);
    WAVEHDR hdr = {};
    hdr.lpData = buffer.data();
    hdr.dwBufferLength = static_cast<DWORD>(buffer.size());
    ASSERT_EQ(MMSYSERR_NOERROR, waveInPrepareHeader(device.get(), &hdr, sizeof hdr));
    ASSERT_EQ(MMSYSERR_NOERROR, waveInAddBuffer(device.get(), &hdr, sizeof hdr));
    ASSERT_EQ(MMSYSERR_NOERROR, waveInStart(device.get()));
    EXPECT_TRUE(waitFor(g_seen.data, 10000)); // capture starts late under the null sink
    EXPECT_EQ(buffer.size(), g_seen.bytes.load());
    // Hands back any buffer still queued; a queued header cannot be unprepared.
    waveInReset(device.get());
    waveInUnprepareHeader(device.get(), &hdr, sizeof hdr);
    device.reset();
    EXPECT_TRUE(waitFor(g_seen.closed));

    // Ends the thread's message loop, after which the object's destructor signals deleted.
    PostThreadMessageA(threadId, WM_QUIT, 0, 0);
    EXPECT_TRUE(waitFor(g_seen.deleted));
}

} // namespace

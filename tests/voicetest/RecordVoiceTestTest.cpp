// The voice test before a recording: ulfnRecordVoice with bVoiceTest runs the
// dialog over the host's window; Cancel ends the attempt, OK records.
#include "Melvox.h"
#include "ModalDriver.h"
#include "VoiceTestSupport.h"
#include <gtest/gtest.h>
#include <tlhelp32.h>
#include <cstring>
#include <set>
#include <vector>
#include <fstream>
#include <string>

using namespace voicetest;
using testsupport::ModalDriver;

namespace {
std::string fnTempPath(const char* name) {
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    // GetTempPathA ends the folder with a backslash, so the name is simply appended.
    return std::string(folder) + name;
}

struct HostWindow {
    HWND hwnd = CreateWindowA("Static", "host", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                              nullptr, nullptr);
    ~HostWindow() { DestroyWindow(hwnd); }
};

std::set<DWORD> fnThreadIds() {
    std::set<DWORD> ids;
    // A thread snapshot covers the whole system whatever process id is passed, hence the owner
    // check in the loop.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {};
    // Thread32First fails unless the size is set first.
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ids.insert(entry.th32ThreadID);
    CloseHandle(snapshot);
    return ids;
}

// The dialog behind a window handle, as Melvox created it.
CuVoiceTestDlg* fnDialogOf(HWND wnd) {
    // FromHandlePermanent returns only an object already attached to the window, and null
    // otherwise. FromHandle could make a temporary plain CWnd, which the cast would reject. MFC
    // keeps this map per thread, so call it on the dialog's thread.
    return dynamic_cast<CuVoiceTestDlg*>(CWnd::FromHandlePermanent(wnd));
}

TEST(RecordWithVoiceTest, CancelEndsTheAttemptWithNothingLeft) {
    HostWindow host;
    const std::string path = fnTempPath("voicetest_cancelled.wav");
    // A file left by an earlier run would fail the check that none was written.
    DeleteFileA(path.c_str());
    void* handle = nullptr;
    // Taken before Begin, so that threads missing from this set are the new ones.
    const std::set<DWORD> before = fnThreadIds();
    ASSERT_EQ(1, ulfnRecordVoiceBegin(&handle, CWnd::FromHandle(host.hwnd)));
    // The handle is an id, not the recorder: its thread is the one Begin started.
    std::vector<HANDLE> started;
    // The handles are opened while the threads still run: an open handle can be waited on after
    // its thread ends, but the id may no longer lead to it.
    for (DWORD id : fnThreadIds())
        if (!before.count(id))
            if (HANDLE t = OpenThread(SYNCHRONIZE, FALSE, id)) started.push_back(t);
    ASSERT_FALSE(started.empty());
    DSRECORDVOICEDATA data = {1, host.hwnd, path.c_str(), nullptr};
    HWND owner = nullptr;
    // Set up before ulfnRecordVoice, which returns only once the modal dialog is closed. "#32770"
    // is the window class of Windows dialogs.
    ModalDriver cancel("#32770", [&](HWND dialog) {
        // Read before the button press, while the window still exists.
        owner = GetWindow(dialog, GW_OWNER);
        testsupport::pressButton(dialog, IDCANCEL);
    });
    EXPECT_EQ(0, ulfnRecordVoice(handle, data, fnPcm(1, 16, 22050)));
    EXPECT_TRUE(cancel.fired());
    EXPECT_EQ(host.hwnd, owner) << "the dialog sits over the host's window";
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str())) << "no file";
    for (HANDLE t : started) {
        // The timeout of 0 means the thread must already be over when ulfnRecordVoice returns.
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(t, 0)) << "the recorder's thread has ended";
        CloseHandle(t);
    }
    EXPECT_EQ(0, ulfnRecordVoiceEnd(handle)) << "the handle is gone";
}

TEST(RecordWithVoiceTest, OkRecordsInTheDialogsFormat) {
    HostWindow host;
    const std::string path = fnTempPath("voicetest_recorded.wav");
    DeleteFileA(path.c_str());
    void* handle = nullptr;
    ASSERT_EQ(1, ulfnRecordVoiceBegin(&handle, CWnd::FromHandle(host.hwnd)));
    DSRECORDVOICEDATA data = {1, host.hwnd, path.c_str(), nullptr};
    const WAVEFORMATEX format = fnPcm(1, 16, 22050);
    WAVEFORMATEX monitored = {};
    ModalDriver ok("#32770", [&](HWND dialog) {
        // Copied while the dialog is open. If no dialog object is found, monitored stays zero and
        // the comparison below fails.
        if (CuVoiceTestDlg* dlg = fnDialogOf(dialog)) monitored = dlg->m_wfx;
        testsupport::pressButton(dialog, IDOK);
    });
    ASSERT_EQ(1, ulfnRecordVoice(handle, data, format));
    EXPECT_TRUE(ok.fired());
    // The condition never holds, so the limit alone ends the wait and the recording gets its time.
    fnPumpUntil([] { return false; }, 1500);
    EXPECT_EQ(1, ulfnRecordVoiceEnd(handle));
    // The first 16 bytes hold the PCM fields; cbSize, which follows them, is left out.
    EXPECT_EQ(0, std::memcmp(&format, &monitored, 16)) << "the dialog listened in the recording's format";

    std::ifstream in(path, std::ios::binary);
    // Reaches just past the bits per sample, two bytes at offset 34. A shorter file makes the read
    // fail, which in.good() reports.
    char header[36] = {};
    in.read(header, sizeof header);
    ASSERT_TRUE(in.good()) << "a WAV file was written";
    WORD tag, channels, bits;
    DWORD rate;
    std::memcpy(&tag, header + 20, 2);
    std::memcpy(&channels, header + 22, 2);
    std::memcpy(&rate, header + 24, 4);
    std::memcpy(&bits, header + 34, 2);
    EXPECT_EQ(WAVE_FORMAT_PCM, tag);
    EXPECT_EQ(1, channels);
    EXPECT_EQ(22050u, rate);
    EXPECT_EQ(16, bits);
    // Closed first, because Windows may refuse to delete a file that is still open.
    in.close();
    DeleteFileA(path.c_str());
}
} // namespace

// The capture thread: records the sound card's input into a PCM WAV file.
// Its own thread runs the class library's message loop and receives the
// wave-input device's full buffers; the caller's thread prepares, starts,
// polls and stops it. Trouble during capture reaches the owner window as
// message MVX_WM_RECORDER (1224) with a reason in wParam.
#pragma once
#include <windows.h>
#include <mmsystem.h>
#include "afxwin.h"
#include "afxhandles.h"
#include "CuAudioFile.h"
#include "MelvoxExport.h"
#include <mmreg.h>
#include <memory>
#include <mutex>

// Posted to the owner window (wParam: MVX_RECORDER_*) and, wParam 1, to the
// recorder's own thread for the stop hand-shake.
#define MVX_WM_RECORDER (WM_USER + 200)
#define MVX_RECORDER_WRITE_FAILED 0 // a buffer could not be written or handed back
#define MVX_RECORDER_DATA_LOST 2    // all four buffers were full at once
#define MVX_RECORDER_DISK_FULL 4    // no room for the buffer (disk, or the 2 GB of a WAV file), or a
                                    // write fell short: dropped, and every later buffer with it
#define MVX_RECORDER_DEVICE_STALLED 8 // the device has delivered nothing for several buffer periods
                                      // (a sound server that died): sent once per recording

#define MVX_CAPTURE_BUFFERS 4
#define MVX_CAPTURE_BUFFER_BYTES 64000

// The start record of fnInitialResource.
struct DS_ULAUDIORECORDER_PARAM {
    HWND hNotifyWnd;
    tWAVEFORMATEX* pWaveFormat; // its 18 bytes are copied
    const char* pszFileName;
    DWORD dwReserved; // kept, never used
};
static_assert(sizeof(DS_ULAUDIORECORDER_PARAM) == 16, "four 32-bit fields");

class CuRecorderRegistry;

class MELVOX_API CuMCIAudioRecorder : public CWinThread {
    DECLARE_DYNCREATE(CuMCIAudioRecorder)
    DECLARE_MESSAGE_MAP()
    friend class CuRecorderRegistry;

protected:
    // Made only from the run-time class (AfxBeginThread); deleted by
    // ufnDestroyMCIAudioRecorder once its thread has ended, never by the
    // thread itself.
    CuMCIAudioRecorder();
    ~CuMCIAudioRecorder() override;

public:
    // Event, four buffers, the device (aimed at this thread) and the WAV
    // file; 1 when all are ready. A failure records a pending error and
    // releases everything.
    int fnInitialResource(DS_ULAUDIORECORDER_PARAM* pParam);
    int fnStartCaputre();
    // Stops, writes what the device still held, closes the file and
    // releases. 0 when the device would not stop (the file is closed all the
    // same) or would not hand its buffers back (they are kept, not freed).
    int fnStopCapture();
    // The capture position in sample frames; 0 while not capturing.
    unsigned long fnGetPosition();
    // 1 once this object has written any sample byte.
    int fnHasRecord();
    void fnReleaseResource();

    BOOL InitInstance() override;
    int ExitInstance() override;

protected:
    int fnCheckDataLost();
    int fnInitSyncEvent();
    int fnInitAudioCaptureBuf();
    int fnInitAudioDevice();
    int fnOpenAudioDevice();
    int fnAddAudioCaptureBufToDevice();

    afx_msg LRESULT OnBufferFull(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStopCapture(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWatchdog(WPARAM wParam, LPARAM lParam);

    int m_bReady;
    volatile int m_bCapturing; // written by the caller's thread, read by the recorder's
    HWND m_hNotifyWnd;
    tWAVEFORMATEX m_wfx;
    CString m_strFileName;
    char m_szDiskPath[260];
    CuAudioFile m_audioFile;
    DWORD m_dwReserved;
    afx::unique_event m_hSyncEvent;                             // manual reset
    std::unique_ptr<char[]> m_pCaptureBuf[MVX_CAPTURE_BUFFERS]; // 64000 bytes each
    WAVEHDR m_waveHdr[MVX_CAPTURE_BUFFERS];                     // dwUser: the buffer's index
    HWAVEIN m_hWaveIn; // raw: opened and closed through the wave-input table
    DWORD m_dwBytesWritten;

private:
    void fnNotify(WPARAM reason, bool send = false);
    // One numbered pass of the stop hand-shake: 1224 behind the device's
    // messages, then the event, bounded (5000 ms). True when the thread
    // answered this pass; a late answer to an earlier pass does not count.
    bool fnSyncWithThread();
    // Capture is over: taken under the lock, so a buffer being handled
    // finishes (and is queued again before the reset returns it) or finds
    // capture over and is not queued again.
    void fnEndCapturing();
    // Unprepares every header and closes the device, checking each; when the
    // device keeps a buffer, the buffers stay allocated for good and an
    // error is recorded. True when the device gave everything back.
    bool fnCloseDevice(int funcIndex);
    void fnRequeue(HWAVEIN hWaveIn, int index);
    void fnCloseFile();
    // 1 when the format can be captured and written as it is; the derived
    // fields (block align, bytes per second) are made consistent.
    int fnCheckFormat();
    DWORD fnStallLimitMs() const;

    // Held by the recorder's thread while it handles a buffer and by the
    // caller's thread while it closes the file, frees the buffers or the
    // event, or reads the byte count: a stop pass that timed out never closes
    // the file under a write.
    std::mutex m_lock;

    WAVEFORMATEXTENSIBLE m_wfxDevice; // the whole format the device and the file get
    char m_szFolder[260];             // the file's folder: its free space is the file's
    HMODULE m_hModulePin;             // keeps Melvox loaded while this thread runs
    LONG m_nPassPosted;               // the stop hand-shake's passes, numbered
    volatile LONG m_nPassAnswered;
    bool m_bDiskFull;     // a buffer was dropped: no later one is appended
    bool m_bBuffersHeld;  // the device kept a buffer: never freed
    UINT_PTR m_nWatchTimer;
    volatile DWORD m_dwLastDelivery; // tick of the last buffer (or of the start)
    volatile LONG m_bDelivered;
    volatile LONG m_bStalled;
};

extern "C" {
// A new recorder thread, idle; null when it could not start. Melvox stays
// loaded while the thread runs, even past the host's FreeLibrary.
MELVOX_API CuMCIAudioRecorder* __cdecl ufnCreateMCIAudioRecorder();
// Releases it, ends its thread, waits for the thread and deletes the object:
// 1. 0 for null or for anything this function did not hand out (never
// touched). A recorder whose thread does not end or whose device keeps a
// buffer is kept, not freed (0, with a pending error).
MELVOX_API int __cdecl ufnDestroyMCIAudioRecorder(CuMCIAudioRecorder* pRecorder);
}

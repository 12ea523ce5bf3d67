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
#include <memory>
#include <mutex>

// Posted to the owner window (wParam: MVX_RECORDER_*) and, wParam 1, to the
// recorder's own thread for the stop hand-shake.
#define MVX_WM_RECORDER (WM_USER + 200)
#define MVX_RECORDER_WRITE_FAILED 0 // a buffer could not be written or handed back
#define MVX_RECORDER_DATA_LOST 2    // all four buffers were full at once
#define MVX_RECORDER_DISK_FULL 4    // no room for the buffer (disk, or the 2 GB of a WAV file): dropped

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

class MELVOX_API CuMCIAudioRecorder : public CWinThread {
    DECLARE_DYNCREATE(CuMCIAudioRecorder)
    DECLARE_MESSAGE_MAP()
protected:
    // Made only from the run-time class (AfxBeginThread), deleted only by its
    // own thread when it ends.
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
    // same).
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
    // One pass of the stop hand-shake: 1224 behind the device's messages, then
    // the event, at most 5000 ms.
    void fnSyncWithThread(bool resetAfter);
    void fnRequeue(HWAVEIN hWaveIn, int index);
    void fnCloseFile();
    void fnFreeBuffers();

    // Held by the recorder's thread while it handles a buffer and by the
    // caller's thread while it closes the file, frees the buffers or the
    // event, or reads the byte count: a stop pass that timed out never closes
    // the file under a write.
    std::mutex m_lock;
};

extern "C" {
// A new recorder thread, idle; null when it could not start.
MELVOX_API CuMCIAudioRecorder* __cdecl ufnCreateMCIAudioRecorder();
// Releases and ends it; the object deletes itself with its thread. 1 (0 for null).
MELVOX_API int __cdecl ufnDestroyMCIAudioRecorder(CuMCIAudioRecorder* pRecorder);
}

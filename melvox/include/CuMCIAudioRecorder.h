/// @file
/// The capture thread: records the sound card's input into a PCM WAV file.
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

/// @addtogroup melvox
/// @{

/// Message 1224: posted by the capture thread to the owner window with a
/// reason (MVX_RECORDER_*) in wParam and 0 in lParam, and, wParam 1, to the
/// recorder's own thread for the stop hand-shake. The owner receives it on
/// its own thread, through its message loop; recording goes on unless the
/// reason says otherwise, and the host decides whether to stop.
/// @note A data-lost notice that fnGetPosition() finds (on the caller's
///       thread, every position tick) is sent rather than posted: the owner's
///       handler runs inside that call, before the position callback.
#define MVX_WM_RECORDER (WM_USER + 200)
/// @name Reasons of MVX_WM_RECORDER
/// @{
#define MVX_RECORDER_WRITE_FAILED 0 ///< a buffer could not be written or handed back
#define MVX_RECORDER_DATA_LOST 2    ///< all four buffers were full at once
#define MVX_RECORDER_DISK_FULL 4    ///< no room for the buffer (disk, or the 2 GB of a WAV file), or a
                                    ///< write fell short: dropped, and every later buffer with it
#define MVX_RECORDER_DEVICE_STALLED 8 ///< the device has delivered nothing for several buffer periods
                                      ///< (a sound server that died): sent once per recording
/// @}

#define MVX_CAPTURE_BUFFERS 4          ///< capture buffers queued on the device
#define MVX_CAPTURE_BUFFER_BYTES 64000 ///< bytes of each

/// The start record of CuMCIAudioRecorder::fnInitialResource(); the caller's.
struct DS_ULAUDIORECORDER_PARAM {
    HWND hNotifyWnd;            ///< receives #MVX_WM_RECORDER; may be null
    tWAVEFORMATEX* pWaveFormat; ///< the capture format; its 18 bytes are copied
    const char* pszFileName;    ///< the WAV file to create; copied
    DWORD dwReserved; ///< kept, never used
};
static_assert(sizeof(DS_ULAUDIORECORDER_PARAM) == 16, "four 32-bit fields");

class CuRecorderRegistry;

/// The capture thread: records the sound card's input into a PCM WAV file.
///
/// Its own thread runs the class library's message loop and receives the
/// wave-input device's full buffers, checks free space, appends them to the
/// file and queues them again. The caller's thread (the one that made it)
/// prepares, starts, polls and stops it; the object is made by
/// ufnCreateMCIAudioRecorder() and freed by ufnDestroyMCIAudioRecorder(), and
/// results are 1 for success and 0 for failure with a pending error. Trouble
/// during capture reaches the owner window as #MVX_WM_RECORDER.
class MELVOX_API CuMCIAudioRecorder : public CWinThread {
    DECLARE_DYNCREATE(CuMCIAudioRecorder)
    DECLARE_MESSAGE_MAP()
    friend class CuRecorderRegistry;

protected:
    /// Made only from the run-time class (AfxBeginThread); deleted by
    /// ufnDestroyMCIAudioRecorder once its thread has ended, never by the
    /// thread itself.
    CuMCIAudioRecorder();
    /// Releases what is still held (fnReleaseResource()).
    ~CuMCIAudioRecorder() override;

public:
    /// Prepares a recording: the event, four buffers, the device (aimed at
    /// this thread) and the WAV file.
    /// @param pParam the owner window, format and path; copied, stays the caller's
    /// @return 1 when all are ready; 0 when the format cannot be captured as
    ///         it is, the device refuses it or the file cannot be created: a
    ///         pending error says why and everything is released
    int fnInitialResource(DS_ULAUDIORECORDER_PARAM* pParam);
    /// Starts capturing once fnInitialResource() succeeded.
    /// @return 1 capturing; 0 when not prepared, or when the device would not
    ///         start (pending error #IDS_MVX_START_RECORDING)
    int fnStartCaputre();
    /// Stops, writes what the device still held, closes the file and
    /// releases; waits for the capture thread in two passes of at most 5000 ms.
    /// @return 1 when stopped cleanly; 0 when the device would not stop (the
    ///         file is closed all the same) or would not hand its buffers back
    ///         (they are kept, not freed), with a pending error
    int fnStopCapture();
    /// @return the capture position in sample frames; 0 while not capturing
    unsigned long fnGetPosition();
    /// @return 1 once this object has written any sample byte, else 0
    int fnHasRecord();
    /// Stops the device without writing what it holds, closes the file and
    /// frees the buffers, the event and the device; the object can be
    /// prepared again.
    void fnReleaseResource();

    /// The capture thread's start: sets up the device watchdog.
    /// @return TRUE
    BOOL InitInstance() override;
    /// The capture thread's end; the thread's reference on Melvox goes with it.
    /// @return the thread's exit code
    int ExitInstance() override;

protected:
    /// @name Preparation steps of fnInitialResource()
    /// @{

    /// One step of the preparation; 1 on success, else 0 with a pending error.
    int fnCheckDataLost();
    int fnInitSyncEvent();
    int fnInitAudioCaptureBuf();
    int fnInitAudioDevice();
    int fnOpenAudioDevice();
    int fnAddAudioCaptureBufToDevice();
    /// @}

    /// @name Message handlers of the capture thread
    /// @{

    /// A handler of the capture thread: MM_WIM_DATA (a full buffer),
    /// #MVX_WM_RECORDER with wParam 1 (a stop pass) or the watchdog timer.
    /// Any thread may post to the recorder's: only its own four buffers are taken.
    afx_msg LRESULT OnBufferFull(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStopCapture(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWatchdog(WPARAM wParam, LPARAM lParam);
    /// @}

    int m_bReady;                 ///< 1 between a successful fnInitialResource() and the release
    volatile int m_bCapturing; ///< written by the caller's thread, read by the recorder's
    HWND m_hNotifyWnd;            ///< the owner window of #MVX_WM_RECORDER
    tWAVEFORMATEX m_wfx;          ///< the capture format
    CString m_strFileName;        ///< the WAV file
    char m_szDiskPath[260];       ///< the drive whose free space is checked
    CuAudioFile m_audioFile;      ///< the WAV file being written
    DWORD m_dwReserved;           ///< the start record's reserved word
    afx::unique_event m_hSyncEvent;                             ///< manual reset
    std::unique_ptr<char[]> m_pCaptureBuf[MVX_CAPTURE_BUFFERS]; ///< 64000 bytes each
    WAVEHDR m_waveHdr[MVX_CAPTURE_BUFFERS];                     ///< dwUser: the buffer's index
    HWAVEIN m_hWaveIn; ///< raw: opened and closed through the wave-input table
    DWORD m_dwBytesWritten;       ///< sample bytes written to the file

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
/// Starts a new recorder thread, idle.
///
/// Melvox stays loaded while the thread runs, even past the host's FreeLibrary.
/// @return the recorder, Melvox's until ufnDestroyMCIAudioRecorder(); null
///         when it could not start
MELVOX_API CuMCIAudioRecorder* __cdecl ufnCreateMCIAudioRecorder();
/// Releases a recorder, ends its thread, waits for the thread and deletes
/// the object.
/// @param pRecorder a recorder from ufnCreateMCIAudioRecorder()
/// @return 1 when it is gone; 0 for null or for anything this function did
///         not hand out or already destroyed (never touched); 0 with a
///         pending error when its thread does not end or its device keeps a
///         buffer: the recorder is then kept, not freed
MELVOX_API int __cdecl ufnDestroyMCIAudioRecorder(CuMCIAudioRecorder* pRecorder);
}

/// @}

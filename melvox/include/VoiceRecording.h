/// @file
/// Recording a voice-over: one capture thread behind an opaque handle, the
/// position reported to the host every 30 ms.
///
/// Call on the host's user-interface thread, whose message loop must keep
/// running while recording (the position timer and the recorder's messages
/// arrive through it):
///   ulfnRecordVoiceBegin(), ulfnRecordVoice(), and after it returned 1,
///   ulfnRecordVoiceEnd() when the user stops. One recording runs at a time.
#pragma once
#include <windows.h>
#include <mmsystem.h>
#include "afxwin.h"
#include "MelvoxExport.h"

/// @addtogroup melvox
/// @{

/// The host's position callback.
///
/// Called on the host's thread from its own message dispatching (a thread
/// timer of 30 ms), with the position in sample frames since capture
/// started; 0 when capture is not running.
typedef void(__cdecl* PFN_RECORDPOSITION)(unsigned long dwSamplePosition);

/// The host's recording request; stays the host's.
struct DSRECORDVOICEDATA {
    int bVoiceTest;                 ///< non-zero: the voice test dialog runs first
    HWND hWnd;                      ///< parent of that dialog, owner of the recorder's messages (#MVX_WM_RECORDER)
    CString strFileName;            ///< the WAV file to create (an existing one is replaced)
    PFN_RECORDPOSITION pfnPosition; ///< called every 30 ms while recording; may be null
};

/// Creates an idle recorder (a capture thread) for the next recording.
///
/// While a recording runs, none is created (the running one keeps its
/// device, timer and callback). A handle that was begun but not yet recorded
/// with is superseded by the next begin: ulfnRecordVoice() then refuses it.
/// @param phRecorder receives the handle, an id rather than an address;
///                   null on failure
/// @param pWnd       the window the recording belongs to; kept, not owned
/// @return 1 when a recorder was created; 0 otherwise, with a pending error
///         (#IDS_MVX_RECORDING_RUNNING, #IDS_MVX_NO_MEMORY) unless
///         @p phRecorder is null
MELVOX_API int ulfnRecordVoiceBegin(void** phRecorder, CWnd* pWnd);
/// Runs the voice test when asked, then starts capturing into the request's
/// WAV file in the given format.
///
/// Only the 18 bytes of @p wfx are read (its extra size counts as 0).
/// Capture problems arrive later at @p data.hWnd as #MVX_WM_RECORDER.
/// @param hRecorder the handle from ulfnRecordVoiceBegin()
/// @param data      the request; stays the host's
/// @param wfx       the capture format (PCM)
/// @return 1 recording; 0 the voice test dialog ended without OK; -1 failure:
///         a pending error says why (#IDS_MVX_BAD_RECORDER for a handle that
///         is not live or was superseded, #IDS_MVX_RECORDING_RUNNING when
///         this handle records already, else the device's or the file's
///         reason), and a file this attempt created is deleted.
/// @note After 0, and after -1 other than for a handle that records already,
///       the handle is gone: begin again.
MELVOX_API int ulfnRecordVoice(void* hRecorder, DSRECORDVOICEDATA& data, tWAVEFORMATEX wfx);
/// Stops the recording (the timer, then capture, the WAV sizes fixed up) and
/// ends the recorder; on a handle that never recorded it just ends it.
/// @param hRecorder the handle from ulfnRecordVoiceBegin()
/// @return 1 when stopped cleanly and the recorder ended; 0 for a handle that
///         is not live (nothing is touched) or when stopping reported an
///         error (a pending error; the WAV file is closed anyway). The handle
///         is gone afterwards in either case.
MELVOX_API int ulfnRecordVoiceEnd(void* hRecorder);

/// @}

// Recording a voice-over: one capture thread behind an opaque handle, the
// position reported to the host every 30 ms. Call on the host's user-interface
// thread, whose message loop must keep running while recording:
//   ulfnRecordVoiceBegin, ulfnRecordVoice, and only after it returned 1,
//   ulfnRecordVoiceEnd when the user stops.
#pragma once
#include <windows.h>
#include <mmsystem.h>
#include "afxwin.h"
#include "MelvoxExport.h"

// The position in sample frames (0 when capture is not running); called on
// the host's thread from its own message dispatching.
typedef void(__cdecl* PFN_RECORDPOSITION)(unsigned long dwSamplePosition);

struct DSRECORDVOICEDATA {
    int bVoiceTest;                 // non-zero: the voice test dialog runs first
    HWND hWnd;                      // parent of that dialog, owner of the recorder's messages (1224)
    CString strFileName;            // the WAV file to create
    PFN_RECORDPOSITION pfnPosition; // every 30 ms while recording
};

// 1 and *phRecorder set when a recorder was created; 0 and null otherwise.
MELVOX_API int ulfnRecordVoiceBegin(void** phRecorder, CWnd* pWnd);
// 1 recording; 0 the voice test dialog did not end with OK; -1 failure (a
// pending error says why, no file is left at the path). After 0 or -1 the
// handle is gone.
MELVOX_API int ulfnRecordVoice(void* hRecorder, DSRECORDVOICEDATA& data, tWAVEFORMATEX wfx);
// 1 when stopped cleanly and the recorder ended; 0 when the handle is not the
// active one or stopping reported an error (the WAV file is closed anyway).
MELVOX_API int ulfnRecordVoiceEnd(void* hRecorder);

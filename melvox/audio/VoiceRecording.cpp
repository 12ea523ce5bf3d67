// The voice recording functions: the module's one recording in progress, its
// position timer on the host's thread, and the clean-up of a failed attempt.
#include "VoiceRecording.h"
#include "CuMCIAudioRecorder.h"
#include "CuRecorderRegistry.h"
#include "CuVoiceTestDlg.h"
#include "MelvoxModule.h"
#include "MelvoxStrings.h"
#include "corcomm.h"

// One set for the process. Handles are ids of the recorder registry, never
// addresses: the active one is the last Begin's, the recording one has its
// capture running.
CWnd* g_pRecordParentWnd = nullptr;
cormedia::LiveId g_idActiveRecorder = 0;
cormedia::LiveId g_idRecordingRecorder = 0;
PFN_RECORDPOSITION g_pfnRecordPosition = nullptr;
UINT_PTR g_nRecordTimerID = 0;

namespace {
constexpr UINT kPositionIntervalMs = 30;
constexpr int kModuleRecorder = 19072;
constexpr int kFuncBegin = 10;
constexpr int kFuncRecord = 11;

void fnOwnError(int stringId, int funcIndex, int placeIndex) {
    ufnSetErrorByStringID(stringId, MVX_ERR_OWN_TEXT, 2, kModuleRecorder, funcIndex, placeIndex);
}

void CALLBACK fnRecordPositionTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_pfnRecordPosition) return;
    try {
        if (auto recorder = CuRecorderRegistry::fnFind(g_idRecordingRecorder))
            g_pfnRecordPosition(recorder->fnGetPosition());
    } catch (...) {
        // Nothing crosses back into the host's dispatching.
    }
}

void fnStopPositionTimer() {
    if (g_nRecordTimerID) KillTimer(nullptr, g_nRecordTimerID);
    g_nRecordTimerID = 0;
    g_pfnRecordPosition = nullptr;
}

// A recording runs while its recorder lives and captures.
bool fnRecordingRuns() {
    return g_idRecordingRecorder && CuRecorderRegistry::fnFind(g_idRecordingRecorder);
}
// The voice test dialog that runs first when the request asks for it, over
// the host's window and in the recording's format: only OK goes on.
int fnRunVoiceTestFirst(HWND hParent, const tWAVEFORMATEX& wfx) {
    CuVoiceTestDlg dialog(CWnd::FromHandle(hParent));
    dialog.fnInit(wfx, 0);
    return static_cast<int>(dialog.DoModal());
}

void fnRepaint(HWND hWnd) {
    if (g_pRecordParentWnd && g_pRecordParentWnd->GetSafeHwnd()) {
        g_pRecordParentWnd->Invalidate(TRUE);
        g_pRecordParentWnd->UpdateWindow();
    }
    if (hWnd && IsWindow(hWnd)) {
        RECT client = {};
        GetClientRect(hWnd, &client);
        InvalidateRect(hWnd, &client, TRUE);
        UpdateWindow(hWnd);
    }
}

// What a file at the path looks like before the attempt, to tell afterwards
// whether the attempt made or truncated it.
struct FileStamp {
    bool exists = false;
    WIN32_FILE_ATTRIBUTE_DATA data = {};
};

FileStamp fnStampOf(LPCSTR path) {
    FileStamp stamp;
    stamp.exists = path && *path && GetFileAttributesExA(path, GetFileExInfoStandard, &stamp.data);
    return stamp;
}

// A failed attempt leaves no partial WAV behind; a file it never touched
// (the device failed before the file was opened) is the user's and stays.
void fnDeletePartialFile(LPCSTR path, const FileStamp& before) {
    const FileStamp after = fnStampOf(path);
    if (!after.exists || after.data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return;
    const bool untouched = before.exists && after.data.nFileSizeLow == before.data.nFileSizeLow &&
                           after.data.nFileSizeHigh == before.data.nFileSizeHigh &&
                           CompareFileTime(&after.data.ftLastWriteTime, &before.data.ftLastWriteTime) == 0;
    if (!untouched) DeleteFileA(path);
}

// The handle is gone: the globals no longer name it.
int fnDestroyRecorder(cormedia::LiveId id) {
    if (g_idActiveRecorder == id) g_idActiveRecorder = 0;
    if (g_idRecordingRecorder == id) g_idRecordingRecorder = 0;
    return CuRecorderRegistry::fnDestroy(id);
}
} // namespace

int ulfnRecordVoiceBegin(void** phRecorder, CWnd* pWnd) {
    if (!phRecorder) return 0;
    *phRecorder = nullptr;
    // The running recording stays the one: a second would take its device,
    // its timer and its callback.
    if (fnRecordingRuns()) {
        fnOwnError(IDS_MVX_RECORDING_RUNNING, kFuncBegin, 0);
        return 0;
    }
    CuMCIAudioRecorder* pRecorder = nullptr;
    const cormedia::LiveId id = CuRecorderRegistry::fnCreate(&pRecorder);
    if (!id) {
        fnOwnError(IDS_MVX_NO_MEMORY, kFuncBegin, 1);
        return 0;
    }
    g_pRecordParentWnd = pWnd;
    g_idActiveRecorder = id;
    *phRecorder = CuRecorderRegistry::fnToHandle(id);
    return 1;
}

int ulfnRecordVoice(void* hRecorder, DSRECORDVOICEDATA& data, tWAVEFORMATEX wfx) {
    const cormedia::LiveId id = CuRecorderRegistry::fnFromHandle(hRecorder);
    const CuRecorderRegistry::Ref recorder = CuRecorderRegistry::fnFind(id);
    if (!recorder) {
        fnOwnError(IDS_MVX_BAD_RECORDER, kFuncRecord, 0);
        return -1;
    }
    // Recording already: nothing of it is touched, and the handle stays.
    if (id == g_idRecordingRecorder) {
        fnOwnError(IDS_MVX_RECORDING_RUNNING, kFuncRecord, 1);
        return -1;
    }
    if (id != g_idActiveRecorder) {
        // Superseded by a later Begin: ended like any failed attempt.
        fnDestroyRecorder(id);
        fnOwnError(IDS_MVX_BAD_RECORDER, kFuncRecord, 2);
        return -1;
    }
    // Only the 18 bytes came by value: nothing behind them is a format.
    wfx.cbSize = 0;
    const FileStamp before = fnStampOf(data.strFileName);
    try {
        if (data.bVoiceTest && fnRunVoiceTestFirst(data.hWnd, wfx) != IDOK) {
            fnDestroyRecorder(id);
            return 0;
        }
        fnRepaint(data.hWnd);

        const CString path = data.strFileName;
        DS_ULAUDIORECORDER_PARAM param = {data.hWnd, &wfx, path, 0};
        g_pfnRecordPosition = data.pfnPosition;
        g_nRecordTimerID = SetTimer(nullptr, 0, kPositionIntervalMs, fnRecordPositionTimer);
        if (!g_nRecordTimerID) {
            fnOwnError(IDS_MVX_START_RECORDING, kFuncRecord, 3);
        } else if (recorder->fnInitialResource(&param) == 1 && recorder->fnStartCaputre() == 1) {
            g_idRecordingRecorder = id;
            return 1;
        }
    } catch (...) {
        // Out of memory copying the name: a failed attempt like any other.
    }
    // Every failure leaves its reason pending, also the device errors that
    // the recorder records none for.
    if (!corGetDllErrInfo(nullptr)) fnOwnError(IDS_MVX_START_RECORDING, kFuncRecord, 4);
    fnStopPositionTimer();
    fnDestroyRecorder(id);
    fnDeletePartialFile(data.strFileName, before);
    return -1;
}

int ulfnRecordVoiceEnd(void* hRecorder) {
    const cormedia::LiveId id = CuRecorderRegistry::fnFromHandle(hRecorder);
    const CuRecorderRegistry::Ref recorder = CuRecorderRegistry::fnFind(id);
    // A handle that is not live touches nothing, the running recording's
    // timer included.
    if (!recorder) return 0;
    int result = 1;
    if (id == g_idRecordingRecorder) {
        fnStopPositionTimer();
        try {
            // Stopping released the device, the buffers, the event and the
            // file either way.
            result = recorder->fnStopCapture() == 1;
        } catch (...) {
            result = 0;
        }
    }
    // What Begin made goes, also after a failed stop.
    if (!fnDestroyRecorder(id)) result = 0;
    return result;
}

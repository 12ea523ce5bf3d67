// The voice recording functions: the module's one recording in progress, its
// position timer on the host's thread, and the clean-up of a failed attempt.
#include "VoiceRecording.h"
#include "CuMCIAudioRecorder.h"
#include "CuVoiceTestDlg.h"

// One set for the process: a second ulfnRecordVoiceBegin replaces them.
CWnd* g_pRecordParentWnd = nullptr;
CuMCIAudioRecorder* g_pActiveRecorder = nullptr;
PFN_RECORDPOSITION g_pfnRecordPosition = nullptr;
UINT_PTR g_nRecordTimerID = 0;

namespace {
constexpr UINT kPositionIntervalMs = 30;

void CALLBACK fnRecordPositionTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_pActiveRecorder || !g_pfnRecordPosition) return;
    try {
        g_pfnRecordPosition(g_pActiveRecorder->fnGetPosition());
    } catch (...) {
        // Nothing crosses back into the host's dispatching.
    }
}

void fnStopPositionTimer() {
    if (g_nRecordTimerID) KillTimer(nullptr, g_nRecordTimerID);
    g_nRecordTimerID = 0;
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
void fnDestroyRecorder(CuMCIAudioRecorder* pRecorder) {
    ufnDestroyMCIAudioRecorder(pRecorder);
    if (g_pActiveRecorder == pRecorder) g_pActiveRecorder = nullptr;
}
} // namespace

int ulfnRecordVoiceBegin(void** phRecorder, CWnd* pWnd) {
    if (!phRecorder) return 0;
    *phRecorder = nullptr;
    g_pRecordParentWnd = pWnd;
    CuMCIAudioRecorder* pRecorder = ufnCreateMCIAudioRecorder();
    *phRecorder = pRecorder;
    g_pActiveRecorder = pRecorder;
    return pRecorder != nullptr;
}

int ulfnRecordVoice(void* hRecorder, DSRECORDVOICEDATA& data, tWAVEFORMATEX wfx) {
    auto* pRecorder = static_cast<CuMCIAudioRecorder*>(hRecorder);
    const FileStamp before = fnStampOf(data.strFileName);
    try {
        if (data.bVoiceTest && fnRunVoiceTestFirst(data.hWnd, wfx) != IDOK) {
            if (pRecorder) fnDestroyRecorder(pRecorder);
            return 0;
        }
        fnRepaint(data.hWnd);

        if (pRecorder && pRecorder == g_pActiveRecorder) {
            const CString path = data.strFileName;
            DS_ULAUDIORECORDER_PARAM param = {data.hWnd, &wfx, path, 0};
            g_pfnRecordPosition = data.pfnPosition;
            g_nRecordTimerID = SetTimer(nullptr, 0, kPositionIntervalMs, fnRecordPositionTimer);
            if (pRecorder->fnInitialResource(&param) == 1 && pRecorder->fnStartCaputre() == 1) return 1;
        }
    } catch (...) {
        // Out of memory copying the name: a failed attempt like any other.
    }
    fnStopPositionTimer();
    if (pRecorder) fnDestroyRecorder(pRecorder);
    fnDeletePartialFile(data.strFileName, before);
    return -1;
}

int ulfnRecordVoiceEnd(void* hRecorder) {
    fnStopPositionTimer();
    auto* pRecorder = static_cast<CuMCIAudioRecorder*>(hRecorder);
    if (!pRecorder || pRecorder != g_pActiveRecorder) return 0;
    try {
        // Stopping released the device, the buffers, the event and the file
        // either way; only the thread stays when it failed.
        if (pRecorder->fnStopCapture() != 1) return 0;
    } catch (...) {
        return 0;
    }
    fnDestroyRecorder(pRecorder);
    return 1;
}

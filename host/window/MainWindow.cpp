/*
 * Runs the host's frame window, where menu items and toolbar buttons share command ids and meet in
 * OnCommand, which starts one job per id. Each job resets m_outcome, calls into the recorder, the
 * clip shelf, the partner selection or the file check, stores the result there and reports through
 * fnLog. Recording is the exception that spans two commands: fnRecordStart sets up m_outcome and
 * m_recordingPath, position calls and posted notices add to them, and fnRecordStop completes them.
 * fnUpdateCommands must follow each change of the recording state, since it greys out whatever may
 * not run meanwhile.
 */
#include "MainWindow.h"
#include "FileDialogs.h"
#include "HostWindowClass.h"
#include "../ConsoleLine.h"
#include "../PartnerCommand.h"
#include "../WavReader.h"
#include "corcomm.h"
#include <cstdio>

namespace {
// fnClock divides by this same rate, so the clock is right only while recordings are started with
// it.
constexpr DWORD kRate = 44100;
constexpr WORD kBits = 16, kChannels = 2;
// Label and pattern alternate, each ended by a null; the literal's own terminator supplies the
// second null that closes the list.
const char kAudioFilter[] = "Audio files (*.wav;*.mp3)\0*.wav;*.mp3\0All files (*.*)\0*.*\0";
const char kWavFilter[] = "WAV files (*.wav)\0*.wav\0";
const char kAnyFilter[] = "Media and pictures\0*.wav;*.mp3;*.avi;*.png;*.bmp;*.jpg;*.upx;*.tpx\0All files (*.*)\0*.*\0";

std::string fnClock(unsigned long frames) {
    const double seconds = double(frames) / kRate;
    const int minutes = int(seconds / 60);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%04.1f", minutes, seconds - minutes * 60.0);
    return text;
}

// Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so a bare file name comes
// back whole.
std::string fnName(const std::string& path) {
    return path.substr(path.find_last_of("\\/") + 1);
}

const char* fnDialogResult(int result) {
    return result == IDOK ? "OK" : result == IDCANCEL ? "Cancel" : result == -1 ? "-1 (not created)" : "0 (nothing shown)";
}

struct ToolButton {
    const char* text;
    int id;
};
// The ids are those of the menu items, so a button needs no handler of its own and is enabled
// together with its menu item.
const ToolButton kToolbar[] = {
    {"Record", CMainWindow::kRecordWithTest}, {"Stop", CMainWindow::kStop},
    {"Voice test", CMainWindow::kVoiceTest},  {"Clip...", CMainWindow::kClipOne},
    {"Check files...", CMainWindow::kCheckFiles}, {"Controls", CMainWindow::kControlGallery},
};
} // namespace

BEGIN_MESSAGE_MAP(CMainWindow, CWnd)
ON_MESSAGE(MVX_WM_RECORDER, OnRecorderNotice)
ON_WM_CLOSE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CMainWindow::CMainWindow() = default;

// A control does not take over a font set with WM_SETFONT, so the font is freed here. The menu
// needs no such step: Windows destroys it with the window it is attached to.
CMainWindow::~CMainWindow() {
    if (m_bigFont) DeleteObject(m_bigFont);
}

bool CMainWindow::fnCreate() {
    RECT frame = {0, 0, 620, 420};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // The children are laid out for a client area of 620 by 420; this grows the rectangle by the
    // caption, the borders and, because of TRUE, one menu row.
    AdjustWindowRect(&frame, style, TRUE);
    if (!CreateEx(0, fnHostWindowClass(), "Melvox Host", style, 40, 30, frame.right - frame.left,
                  frame.bottom - frame.top, nullptr, nullptr))
        return false;
    // Menu and buttons must both exist before fnUpdateCommands sets their first state, and the
    // status control before fnStatus writes to it.
    fnBuildMenu();
    fnBuildChildren();
    fnUpdateCommands();
    fnStatus("Ready: Melvox.dll loaded. Choose a job from the menu or the toolbar.");
    ShowWindow(SW_SHOW);
    ::UpdateWindow(m_hWnd);
    return true;
}

void CMainWindow::fnBuildMenu() {
    m_menu = CreateMenu();
    HMENU voice = CreatePopupMenu(), clips = CreatePopupMenu(), partner = CreatePopupMenu(),
          tools = CreatePopupMenu();
    AppendMenuA(voice, MF_STRING, kRecordWithTest, "Record with &voice test first...");
    AppendMenuA(voice, MF_STRING, kRecord, "&Record without voice test...");
    AppendMenuA(voice, MF_STRING, kStop, "&Stop recording");
    AppendMenuA(voice, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(voice, MF_STRING, kVoiceTest, "Voice &test...");
    AppendMenuA(voice, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(voice, MF_STRING, kExit, "E&xit");
    AppendMenuA(clips, MF_STRING, kClipOne, "&One clip...");
    AppendMenuA(clips, MF_STRING, kClipSeveral, "&Several clips...");
    AppendMenuA(partner, MF_STRING, kPartnerAudio, "&Audio file...");
    AppendMenuA(partner, MF_STRING, kPartnerVideo, "&Video...");
    AppendMenuA(partner, MF_STRING, kPartnerImage, "&Image...");
    AppendMenuA(partner, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(partner, MF_STRING, kPartnerMultiAudio, "Several a&udio files...");
    AppendMenuA(partner, MF_STRING, kPartnerMultiVideo, "Several vi&deos...");
    AppendMenuA(partner, MF_STRING, kPartnerMultiImage, "Several i&mages...");
    AppendMenuA(tools, MF_STRING, kCheckFiles, "&Check files...");
    AppendMenuA(tools, MF_STRING, kControlGallery, "C&ontrol gallery");
    // Once appended, a popup belongs to the menu bar and goes with it, so the four local handles
    // are not destroyed separately.
    AppendMenuA(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(voice), "&Voice-over");
    AppendMenuA(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(clips), "&Clips");
    AppendMenuA(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(partner), "&ZYN Library");
    AppendMenuA(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(tools), "&Tools");
    SetMenu(m_hWnd, m_menu);
}

void CMainWindow::fnBuildChildren() {
    int x = 8;
    for (const ToolButton& b : kToolbar) {
        // With a gap of 6, four buttons of 86 start at 8, 100, 192 and 284, the wider one at 376
        // and the last at 482, ending at 568 within the 620 of the client area.
        const int w = b.id == kCheckFiles ? 100 : 86;
        fnAddChild(m_hWnd, "BUTTON", b.text, WS_TABSTOP | BS_PUSHBUTTON, x, 8, w, 28, b.id);
        x += w + 6;
    }
    fnAddChild(m_hWnd, "STATIC", "", SS_ETCHEDHORZ, 0, 44, 620, 2);
    fnAddChild(m_hWnd, "STATIC", "Recording position", SS_LEFT, 16, 56, 200, 16);
    HWND position = fnAddChild(m_hWnd, "STATIC", "00:00.0", SS_CENTER | SS_CENTERIMAGE | SS_SUNKEN, 16, 74, 170, 44,
                               kPositionId);
    // A negative height asks for a character height of 30 rather than a cell height. The fixed
    // pitch keeps the digits from shifting as the clock runs.
    m_bigFont = CreateFontA(-30, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
    // If the font could not be made, the control keeps the GUI font that fnAddChild gave it.
    if (m_bigFont) ::SendMessageA(position, WM_SETFONT, reinterpret_cast<WPARAM>(m_bigFont), FALSE);
    fnAddChild(m_hWnd, "STATIC", "Not recording.", SS_LEFT, 200, 78, 400, 40, kStateId);
    fnAddChild(m_hWnd, "STATIC", "What the jobs did, and the recorder's notices as they arrive", SS_LEFT, 16, 128, 500, 16);
    // The list has no LBS_SORT, so lines stay in the order they were logged.
    fnAddChild(m_hWnd, "LISTBOX", "", WS_VSCROLL | WS_HSCROLL | WS_BORDER | LBS_NOINTEGRALHEIGHT | LBS_NOSEL, 16,
               146, 588, 240, kLogId);
    fnAddChild(m_hWnd, "STATIC", "", SS_LEFT | SS_SUNKEN | SS_CENTERIMAGE, 0, 398, 620, 22, kStatusId);
}

// Writes the line to the console and to the list, so both show the same account of a job.
void CMainWindow::fnLog(const std::string& text) {
    fnLine("  %s", text.c_str());
    HWND list = ::GetDlgItem(m_hWnd, kLogId);
    // The list scrolls sideways only as far as its longest line needs.
    if (HDC dc = ::GetDC(list)) {
        // Measured with the font the list draws in; the old font goes back before the DC is
        // released.
        HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
        SIZE size = {};
        ::GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size);
        ::SelectObject(dc, old);
        ::ReleaseDC(list, dc);
        const LRESULT extent = ::SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0);
        // The extent only grows, so a short line after a long one does not cut off the sideways
        // scrolling. The 8 pixels are a margin at the right.
        if (size.cx + 8 > extent) ::SendMessageA(list, LB_SETHORIZONTALEXTENT, WPARAM(size.cx + 8), 0);
    }
    const LRESULT at = ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // LB_ADDSTRING returns a negative value on failure; otherwise the new line's index is used to
    // scroll it into view.
    if (at >= 0) ::SendMessageA(list, LB_SETTOPINDEX, WPARAM(at), 0);
}

void CMainWindow::fnStatus(const std::string& text) {
    SetDlgItemText(kStatusId, (" " + text).c_str());
}

// Stop is available only during a recording and the other listed commands only outside one, which
// keeps another job from resetting m_outcome halfway through a take. Exit is not listed and stays
// enabled; OnDestroy ends a running recording.
void CMainWindow::fnUpdateCommands() {
    const bool recording = m_voiceOver.fnRecording();
    static const int kIds[] = {kRecordWithTest, kRecord, kStop, kVoiceTest, kClipOne, kClipSeveral,
                               kPartnerAudio, kPartnerVideo, kPartnerImage, kPartnerMultiAudio,
                               kPartnerMultiVideo, kPartnerMultiImage, kCheckFiles, kControlGallery};
    for (int id : kIds) {
        const bool on = id == kStop ? recording : !recording;
        EnableMenuItem(m_menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
        // Commands that exist only in the menu have no child with their id, so GetDlgItem returns
        // null for them.
        if (HWND b = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(b, on);
    }
    DrawMenuBar(m_hWnd);
}

// A pending error some export left is the host's to show: in the suite's box.
void CMainWindow::fnShowPendingError() {
    // The text is logged and shown before the reset clears it, and the reset keeps the same error
    // from appearing again after the next command.
    if (!corGetDllErrInfo(nullptr)) return;
    fnLog("pending error: " + fnPendingErrorText());
    corShowErrMessage(m_hWnd);
    corResetDllErrInfo();
}

BOOL CMainWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Menu choices and button clicks both carry 0 in the high word, so they pass; other control
    // notifications go to the base class.
    if (HIWORD(wParam) != 0 && HIWORD(wParam) != BN_CLICKED) return CWnd::OnCommand(wParam, lParam);
    const int id = LOWORD(wParam);
    switch (id) {
    case kRecordWithTest:
    case kRecord:
        fnRecordStart(id == kRecordWithTest);
        break;
    case kStop:
        fnRecordStop();
        break;
    case kVoiceTest:
        fnVoiceTest();
        break;
    case kClipOne:
    case kClipSeveral:
        fnClipDialog(id == kClipSeveral);
        break;
    case kPartnerAudio:
    case kPartnerVideo:
    case kPartnerImage:
    case kPartnerMultiAudio:
    case kPartnerMultiVideo:
    case kPartnerMultiImage: {
        static const char* const kinds[] = {"audio", "video", "image"};
        // Relies on the enum listing audio, video, image twice in that order: kPartnerMultiVideo
        // is 40024, so (40024 - 40020) % 3 is 1, "video", and as it is not below 40023 it asks for
        // several.
        fnPartner(kinds[(id - kPartnerAudio) % 3], id >= kPartnerMultiAudio);
        break;
    }
    case kCheckFiles:
        fnCheckFiles();
        break;
    case kControlGallery:
        fnOpenGallery();
        break;
    case kExit:
        // Returns at once, because the window that would own the error box is gone.
        DestroyWindow();
        return TRUE;
    default:
        return CWnd::OnCommand(wParam, lParam);
    }
    // Dialogs pump messages while a job runs, so the window may have been destroyed before the job
    // returns.
    if (::IsWindow(m_hWnd)) fnShowPendingError();
    return TRUE;
}

void CMainWindow::fnRecordStart(bool voiceTest) {
    if (m_voiceOver.fnRecording()) return;
    // Reset before the file is asked for, so that a cancelled choice leaves an empty outcome and
    // not the previous job's.
    m_outcome = Outcome();
    const std::string chosen = fnAskSaveFile(m_hWnd, "Record a voice-over into", kWavFilter, "voiceover.wav");
    if (chosen.empty()) {
        fnLog("record: no file chosen");
        return;
    }
    char full[MAX_PATH] = {};
    const DWORD n = GetFullPathNameA(chosen.c_str(), MAX_PATH, full, nullptr);
    // GetFullPathNameA returns 0 on failure and the needed size when the buffer is too small; in
    // both cases the buffer holds no usable path.
    if (!n || n >= MAX_PATH) {
        fnLog("record: the path is too long");
        return;
    }
    // The full path is kept because fnRecordStop opens the file again later, when the current
    // directory may have changed.
    m_recordingPath = full;
    // Drops any older error, so that what OnCommand shows afterwards stems from this attempt.
    corResetDllErrInfo();
    fnLog(std::string("record ") + fnName(m_recordingPath) + (voiceTest ? ", voice test first" : "") +
          ": PCM 44100 Hz, 16 bit, stereo");
    // The result 1 means recording runs, 0 that the voice test was cancelled, and anything else
    // that the start failed. The callback captures this window, which owns m_voiceOver.
    const int started = m_voiceOver.fnStart(this, m_recordingPath, fnPcmFormat(kRate, kBits, kChannels), voiceTest,
                                            [this](unsigned long frames) { fnOnPosition(frames); });
    m_outcome.result = started;
    if (started == 1) {
        SetDlgItemText(kStateId, ("Recording " + fnName(m_recordingPath) + ". Stop ends it.").c_str());
        fnStatus("Recording into " + m_recordingPath);
    } else if (started == 0) {
        fnLog("record: the voice test was cancelled, nothing recorded");
    } else {
        fnLog("record: recording did not start (result " + std::to_string(started) + ")");
    }
    fnUpdateCommands();
}

void CMainWindow::fnOnPosition(unsigned long frames) {
    m_outcome.lastPosition = frames;
    SetDlgItemText(kPositionId, fnClock(frames).c_str());
}

// The count goes into m_outcome, which is not reset between start and stop, so fnRecordStop can
// report the total for the take.
LRESULT CMainWindow::OnRecorderNotice(WPARAM wParam, LPARAM) {
    ++m_outcome.notices;
    fnLog("notice 1224, reason " + std::to_string(unsigned(wParam)) + ": " + fnRecorderReasonText(wParam));
    return 0;
}

void CMainWindow::fnRecordStop() {
    if (!m_voiceOver.fnRecording()) return;
    const int ended = m_voiceOver.fnStop();
    // Notices the stop itself posted.
    MSG msg;
    // Dispatched here, these notices reach OnRecorderNotice before the summary below reads the
    // count; left in the queue, they would be logged after it. The filter leaves other messages
    // waiting, so no further command starts in between.
    while (PeekMessageA(&msg, m_hWnd, MVX_WM_RECORDER, MVX_WM_RECORDER, PM_REMOVE))
        DispatchMessageA(&msg);
    const WavFile wav = fnReadWav(m_recordingPath);
    m_outcome.result = ended;
    m_outcome.files = {m_recordingPath};
    // An unreadable file counts as 0 seconds, and the log line then gives the reader's error
    // instead of the summary.
    m_outcome.recordedSeconds = wav.ok ? wav.fnSeconds() : 0;
    char text[400];
    std::snprintf(text, sizeof text, "stopped (ulfnRecordVoiceEnd %d): %s holds %.2f s, %d notice%s", ended,
                  fnName(m_recordingPath).c_str(), m_outcome.recordedSeconds, m_outcome.notices,
                  m_outcome.notices == 1 ? "" : "s");
    fnLog(wav.ok ? text : "stopped: the file cannot be read: " + wav.error);
    SetDlgItemText(kStateId, ("Not recording. Last take: " + fnName(m_recordingPath)).c_str());
    fnStatus("Recorded " + m_recordingPath);
    fnUpdateCommands();
}

void CMainWindow::fnVoiceTest() {
    m_outcome = Outcome();
    // Uses the recording's own format, so the test runs with the settings a take will have.
    m_outcome.result = ulShowVoiceTestDlg(fnPcmFormat(kRate, kBits, kChannels), 0);
    fnLog(std::string("voice test: ") + fnDialogResult(m_outcome.result));
}

void CMainWindow::fnClipDialog(bool several) {
    m_outcome = Outcome();
    const std::vector<std::string> files =
        fnAskOpenFiles(m_hWnd, several ? "Clips to prepare" : "Clip to prepare", kAudioFilter, several);
    if (files.empty()) {
        fnLog("clip dialog: no file chosen");
        return;
    }
    m_outcome.files = files;
    m_outcome.result = several ? m_clips.fnShowSeveral(files, this) : m_clips.fnShowOne(files.front(), this);
    fnLog(std::string("clip dialog on ") + std::to_string(files.size()) + " clip" + (files.size() == 1 ? "" : "s") +
          ": " + fnDialogResult(m_outcome.result));
    // The records are read after the dialog has closed, so they show what it left behind. A file
    // without a record is skipped, which means m_outcome.records can be shorter than files and its
    // indexes need not match.
    for (const std::string& f : files) {
        const _AUDIO_DATA_* record = m_clips.fnRecord(f);
        if (!record) continue;
        m_outcome.records.push_back(CClipShelf::fnDescribe(*record));
        fnLog("  " + fnName(f) + ": " + m_outcome.records.back());
    }
}

void CMainWindow::fnPartner(const std::string& kind, bool multi) {
    m_outcome = Outcome();
    // The selection fills m_outcome.files directly; the reset above makes sure it starts empty.
    m_outcome.result = fnRunPartnerSelection(this, kind, multi, m_outcome.files);
    fnLog("ZYN library, " + std::string(multi ? "several " : "one ") + kind + ": returned " +
          std::to_string(m_outcome.result) + ", " + std::to_string(m_outcome.files.size()) + " handed back");
    for (const std::string& f : m_outcome.files)
        fnLog("  " + f);
}

void CMainWindow::fnCheckFiles() {
    m_outcome = Outcome();
    m_outcome.files = fnAskOpenFiles(m_hWnd, "Files to check", kAnyFilter, true);
    if (m_outcome.files.empty()) {
        fnLog("check: no file chosen");
        return;
    }
    // A refused file does not end the loop, so verdicts has one entry per file, in the same order.
    for (const std::string& f : m_outcome.files) {
        fnLine("%s", f.c_str());
        const FileVerdict v = fnCheckFile(this, f, 0, true);
        m_outcome.verdicts.push_back(v);
        fnLog("check " + fnName(f) + ": audio " + (v.audio ? "usable" : "refused") + ", video " +
              (v.video ? "usable" : "refused") + ", image " + (v.picture ? "usable" : "refused"));
    }
}

void CMainWindow::fnOpenGallery() {
    m_outcome = Outcome();
    // At most one gallery is open: a second request brings it to the front. After it was closed
    // the object remains without a window handle, and the code below replaces it.
    if (m_gallery && m_gallery->GetSafeHwnd()) {
        ::SetForegroundWindow(m_gallery->GetSafeHwnd());
        m_outcome.result = 1;
        return;
    }
    m_gallery.reset(new CControlGalleryWnd());
    m_outcome.result = m_gallery->fnOpen(this) ? 1 : 0;
    fnLog(m_outcome.result ? "control gallery: open (image buttons, trim slider, preview slider, time code)"
                           : "control gallery: a control could not be made");
}

void CMainWindow::OnClose() {
    DestroyWindow();
}

void CMainWindow::OnDestroy() {
    // While WM_DESTROY is handled the child controls still exist, so fnRecordStop can still write
    // to the log and the labels.
    if (m_voiceOver.fnRecording()) fnRecordStop();
    if (m_gallery && m_gallery->GetSafeHwnd()) m_gallery->DestroyWindow();
    // Ends the message loop in fnRunWindowMode.
    PostQuitMessage(0);
}

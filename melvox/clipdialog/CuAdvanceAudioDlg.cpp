/*
 * Runs a modal dialog that previews a sound clip, trims it with an in and an out mark and switches
 * its fades. Positions and marks are held in hundredths of a second and become samples only in
 * requests to the player. Loading a clip takes the same path at the start and on a list change:
 * fnOpenClipInfo, fnLoadMarks, then the slider's range, marks and waveform. While a clip plays, a
 * timer polls the player and moves the thumb. Mark and fade changes go into the clip's record as
 * they are made, not just on OK.
 */
#include "CuAdvanceAudioDlg.h"
#include "AppIni.h"
#include "CDataExchange.h"
#include "ClipDialogRC.h"
#include "ClipUnits.h"
#include "CuClipEnvelope.h"
#include "CuDialogLayout.h"
#include "CuResourceSwitch.h"
#include "MelvoxRC.h"
#include "cormedia.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

// Set by the two exported functions before the dialog is built and read in OnInitDialog to choose
// which fade buttons are shown.
unsigned long g_nFadeMode = 0;

namespace {
// The slider reports through this message: the high word of wParam names the part, the low word
// the event.
constexpr UINT kSliderNotify = WM_APP + 2;
// The waveform's worker: more columns are ready (wParam: its request id).
constexpr UINT kEnvelopeNote = WM_APP + 0x118;
constexpr const char* kTransportImage = "DAZ\\MELVOX\\CutCFBt.png";
constexpr const char* kTransportMask = "DAZ\\MELVOX\\CutCFBt-M.png";
constexpr const char* kFadeImage = "DAZ\\MELVOX\\FadOutBT.png";
constexpr const char* kFadeMask = "DAZ\\MELVOX\\FadOutBT-M.png";
// Width and height of one picture in the image strips. The x offsets used below are multiples of
// it, so 192 is the seventh cell.
constexpr int kCell = 32;
// Preview playback: the states, the slider's thumb events and the polling.
enum { kStopped = 0, kPlaying = 1, kPaused = 2 };
constexpr WORD kPartThumb = 9;
constexpr WORD kThumbHeld = 13, kThumbReleased = 14;
constexpr UINT_PTR kPlayTimer = 1;
// About 15 polls a second.
constexpr UINT kPlayPeriodMs = 67;
constexpr DWORD kEndPauseMs = 50;
// Longer than the player ever holds one position while it plays (it drains
// its last buffers in under a second): the device is gone.
constexpr DWORD kStalledMs = 2000;
// OnCommand takes this command id itself, before the base class sees it.
constexpr WORD kHostRewind = 34438;
// The longest clip the slider's and time code's integers can hold.
constexpr double kMaxUnits = INT_MAX - 1;

// The record's path, read within its 260 bytes even when it has no NUL.
CString fnPathOf(const _AUDIO_DATA_* clip) {
    if (!clip) return CString();
    const void* nul = std::memchr(clip->szFileName, 0, sizeof clip->szFileName);
    // Without a NUL the length is the whole field, which fnOpenClipInfo then refuses as a path
    // that may have been cut.
    const int length = nul ? static_cast<int>(static_cast<const char*>(nul) - clip->szFileName)
                           : static_cast<int>(sizeof clip->szFileName);
    return CString(clip->szFileName, length);
}

// The buffer starts zeroed, so a string missing from the resources gives an empty text.
CString fnLoad(UINT id) {
    char text[260] = {};
    ::LoadStringA(ulfnGetMELVOXRCInst(), id, text, sizeof text);
    return CString(text);
}
} // namespace

// Both fade boxes share OnFade, which reads their state instead of being told which one was
// clicked. Shortcuts and the class's own SendMessage calls arrive by the same WM_COMMAND entries
// as the buttons, so a handler cannot assume that its button is enabled.
BEGIN_MESSAGE_MAP(CuAdvanceAudioDlg, CDialog)
ON_COMMAND(IDC_CLIP_MARKIN, OnMarkIn)
ON_COMMAND(IDC_CLIP_MARKOUT, OnMarkOut)
ON_COMMAND(IDC_CLIP_PLAY, OnPlayPause)
ON_COMMAND(IDC_CLIP_BACKTOIN, OnBackToIn)
ON_COMMAND(IDC_CLIP_PREVMARK, OnPrevMark)
ON_COMMAND(IDC_CLIP_NEXTMARK, OnNextMark)
ON_COMMAND(IDC_CLIP_OK, OnClipOK)
ON_COMMAND(IDC_CLIP_CANCEL, OnClipCancel)
ON_COMMAND(IDC_CLIP_FADEIN, OnFade)
ON_COMMAND(IDC_CLIP_FADEOUT, OnFade)
ON_MESSAGE(kSliderNotify, OnSliderNotify)
ON_WM_TIMER()
ON_EN_CHANGE(IDC_CLIP_TIMECODE, OnTimeCodeChange)
ON_CBN_DROPDOWN(IDC_CLIP_LIST, OnListDropDown)
ON_CBN_SELCHANGE(IDC_CLIP_LIST, OnListSelChange)
ON_CONTROL(CBN_SELENDCANCEL, IDC_CLIP_LIST, OnListSelEndCancel)
ON_MESSAGE(kEnvelopeNote, OnEnvelopeNote)
END_MESSAGE_MAP()

CuAdvanceAudioDlg::CuAdvanceAudioDlg(_AUDIO_DATA_* pClip)
    : CDialog(IDD_CLIPDIALOG, nullptr), m_pClipArray(nullptr), m_pClip(pClip), m_pInfo(nullptr),
      m_pfnGetNames(nullptr), m_nPos(0), m_nMarkIn(0), m_nMarkOut(0), m_hPlay(0), m_strPath(fnPathOf(pClip)),
      m_nPlayState(0), m_nLengthMin(0), m_dLengthSec(0.0), m_dLength(0.0), m_nEnd(0), m_hAccel(nullptr),
      m_nDragCode(14), m_dScale(100.0), m_bPausedByDrag(FALSE), m_bSelOnly(FALSE), m_nPlayIn(0), m_nPlayOut(0),
      m_nFadeInTime(1000), m_nFadeOutTime(1000), m_bSpacePending(FALSE), m_nClipIndex(0),
      m_pEnvelope(new CuClipEnvelope()), m_dwLastTick(0), m_dwStillSince(0) {}

// Builds on the single-clip constructor with no clip. The path is taken here, but m_pClip stays
// null until OnInitDialog looks it up by index.
CuAdvanceAudioDlg::CuAdvanceAudioDlg(int nIndex, CAudioDataArray* pClipArray, PFN_GETCLIPNAMES pfnGetNames)
    : CuAdvanceAudioDlg(nullptr) {
    m_pClipArray = pClipArray;
    m_pfnGetNames = pfnGetNames;
    m_nClipIndex = nIndex;
    m_strPath = fnPathOf(fnClipAt(nIndex));
}

// A dialog that fails before it has a window still has to release its clip information, hence the
// second call. After DestroyWindow has run, that call finds m_pInfo null and has nothing left to
// free.
CuAdvanceAudioDlg::~CuAdvanceAudioDlg() {
    if (m_hWnd) DestroyWindow();
    fnCloseClipInfo();
}

// Without an array, the single clip answers to index 0 alone. An index outside the array gives
// null, and an element can be null as well, so callers check the result.
_AUDIO_DATA_* CuAdvanceAudioDlg::fnClipAt(int nIndex) const {
    if (!m_pClipArray) return nIndex == 0 ? m_pClip : nullptr;
    if (nIndex < 0 || nIndex >= m_pClipArray->GetSize()) return nullptr;
    return m_pClipArray->GetAt(nIndex);
}

// Turns a clip index into a list position. The two can differ, because the combo box decides where
// AddString puts an entry; the clip index travels in the item data. An index that is not in the
// list gives position 0.
int CuAdvanceAudioDlg::fnPositionOf(int nIndex) const {
    const int count = m_cmbClips.m_hWnd ? m_cmbClips.GetCount() : 0;
    for (int i = 0; i < count; ++i)
        if (static_cast<int>(m_cmbClips.GetItemData(i)) == nIndex) return i;
    return 0;
}

// Called from CDialog::OnInitDialog, so the members are attached before fnInitControls uses them.
// The slider and the time code are missing here because fnInitControls creates them itself.
void CuAdvanceAudioDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CLIP_FADEIN, m_btnFadeIn);
    DDX_Control(pDX, IDC_CLIP_FADEOUT, m_btnFadeOut);
    DDX_Control(pDX, IDC_CLIP_PATH, m_edtPath);
    DDX_Control(pDX, IDC_CLIP_LIST, m_cmbClips);
    DDX_Control(pDX, IDC_CLIP_SLIDER_FRAME, m_stcSliderFrame);
    DDX_Control(pDX, IDC_CLIP_SELLENGTH, m_stcSelLength);
    DDX_Control(pDX, IDC_CLIP_PLAY, m_btnPlay);
    DDX_Control(pDX, IDC_CLIP_BACKTOIN, m_btnBackToIn);
    DDX_Control(pDX, IDC_CLIP_PREVMARK, m_btnPrevMark);
    DDX_Control(pDX, IDC_CLIP_NEXTMARK, m_btnNextMark);
    DDX_Control(pDX, IDC_CLIP_LIST_LABEL, m_stcListLabel);
    DDX_Control(pDX, IDC_CLIP_POSITION_LABEL, m_stcPositionLabel);
    DDX_Control(pDX, IDC_CLIP_FADE_LABEL, m_stcFadeLabel);
    DDX_Control(pDX, IDC_CLIP_OK, m_btnOK);
    DDX_Control(pDX, IDC_CLIP_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_CLIP_MARKIN, m_btnMarkIn);
    DDX_Control(pDX, IDC_CLIP_MARKOUT, m_btnMarkOut);
    DDX_Control(pDX, IDC_CLIP_RULE, m_stcRule);
}

BOOL CuAdvanceAudioDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    {
        // Template units are pixels here, whatever the system font.
        CuDialogLayout layout(ulfnGetMELVOXRCInst(), IDD_CLIPDIALOG);
        layout.fnApplyLayout(this, 1.0f, 1.0f);
    }
    CenterWindow();
    // Must come before fnInitControls: loading the marks and setting the fade boxes both read
    // m_pClip.
    if (m_pClipArray) m_pClip = fnClipAt(m_nClipIndex);
    if (!fnInitControls()) return FALSE;
    fnReadFadeTimes();
    // The position was already refreshed inside fnInitControls, but the time code had no window
    // then and showed nothing.
    fnShowTime(m_nPos);
    fnLayoutFadeButtons(g_nFadeMode);
    return TRUE;
}

// Sets the controls up in the order they depend on each other: the list, the clip's information
// and marks, the slider scaled by them, the buttons, and last the time code. FALSE means that one
// of the custom controls could not be created or set up.
BOOL CuAdvanceAudioDlg::fnInitControls() {
    if (m_strTitle.IsEmpty()) m_strTitle = fnLoad(IDS_CLIP_CAPTION);
    SetWindowText(m_strTitle);
    m_stcListLabel.SetWindowText(fnLoad(IDS_CLIP_LIST_LABEL));
    m_stcPositionLabel.SetWindowText(fnLoad(IDS_CLIP_POSITION_LABEL));
    m_stcFadeLabel.SetWindowText(fnLoad(IDS_CLIP_FADE_LABEL));
    m_strSelFormat = fnLoad(IDS_CLIP_SELFORMAT);
    m_edtPath.SetWindowText(m_strPath);
    m_edtPath.ShowWindow(SW_HIDE);

    if (m_pfnGetNames) {
        m_cmbClips.EnableWindow(TRUE);
        fnFillClipList();
        m_cmbClips.SetCurSel(fnPositionOf(m_nClipIndex));
    } else {
        // The one entry stands for the clip the dialog opened on.
        const int position = m_cmbClips.AddString(m_strPath);
        m_cmbClips.SetItemData(position, static_cast<DWORD_PTR>(m_nClipIndex));
        m_cmbClips.SetCurSel(0);
    }
    fnFitListWidth();

    // An unreadable clip leaves the dialog open to say so and to choose another.
    fnOpenClipInfo();
    fnLoadMarks();

    // The template's frame only marks the slider's place. Its rectangle comes in screen
    // coordinates and has to be turned into the dialog's own.
    RECT rc;
    m_stcSliderFrame.GetWindowRect(&rc);
    ScreenToClient(&rc);
    if (!m_slider.fnCreate(this, IDC_CLIP_SLIDER, rc, kSliderNotify)) return FALSE;
    m_slider.fnShowTrimHandle(FALSE);
    m_slider.fnShowThumb(TRUE);
    m_slider.fnShowSelection(TRUE);
    m_slider.fnEnable(TRUE);
    // The scale is the clip's length in hundredths of a second: a clip of 2 min 30 s gives 0 to
    // 15000. An unreadable clip gives an empty range.
    m_slider.fnSetRange(m_nEnd, TRUE);
    m_slider.fnSetMark(0, m_nEnd);
    fnApplyMarks(m_nMarkIn, m_nMarkOut);
    m_slider.fnSetPos(m_nMarkIn);
    fnRefreshPos();
    m_slider.ShowWindow(SW_SHOW);
    // Needs the slider's column count, so it cannot run before fnCreate.
    fnRequestEnvelope();
    m_nPos = static_cast<int>(m_slider.fnGetPos());
    fnShowSelLength();

    // One row per picture button; x is the left edge of its cell in the strip. The transport cell
    // at 32 has no row because fnSetPlayButton uses it for the pause look.
    struct ButtonSetup {
        CuButtonEx& button;
        BOOL checkBox;
        const char* image;
        const char* mask;
        int x;
    } images[] = {
        {m_btnFadeIn, TRUE, kFadeImage, kFadeMask, 32},
        {m_btnFadeOut, TRUE, kFadeImage, kFadeMask, 0},
        {m_btnPlay, FALSE, kTransportImage, kTransportMask, 0},
        {m_btnBackToIn, FALSE, kTransportImage, kTransportMask, 192},
        {m_btnPrevMark, FALSE, kTransportImage, kTransportMask, 128},
        {m_btnNextMark, FALSE, kTransportImage, kTransportMask, 160},
        {m_btnMarkIn, FALSE, kTransportImage, kTransportMask, 64},
        {m_btnMarkOut, FALSE, kTransportImage, kTransportMask, 96},
    };
    for (ButtonSetup& b : images) {
        if (!b.button.fnInitButton(b.checkBox)) return FALSE;
        if (!b.button.fnSetImage(b.image, b.mask, b.x, 0, kCell, kCell, 0, 0)) return FALSE;
        // The record holds a fade length, not a flag: any value but 0 shows as checked. There may
        // be no record at all, which shows as unchecked.
        if (&b.button == &m_btnFadeIn) m_btnFadeIn.SetCheck(m_pClip && m_pClip->dwFadeIn ? BST_CHECKED : BST_UNCHECKED);
        if (&b.button == &m_btnFadeOut)
            m_btnFadeOut.SetCheck(m_pClip && m_pClip->dwFadeOut ? BST_CHECKED : BST_UNCHECKED);
        // The tool tip window does not exist yet, so only the picture is set here; the play text
        // is added below.
        if (&b.button == &m_btnPlay) fnSetPlayButton(TRUE);
    }
    if (!m_btnOK.fnInitButton(FALSE)) return FALSE;
    m_btnOK.SetWindowText(fnLoad(IDS_CLIP_OK));
    if (!m_btnCancel.fnInitButton(FALSE)) return FALSE;
    m_btnCancel.SetWindowText(fnLoad(IDS_CLIP_CANCEL));

    // Tool tips are optional: if their window cannot be created, the dialog works without them.
    if (m_toolTip.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX)) {
        fnAddToolTip(&m_btnPlay, IDS_CLIP_TIP_PLAY);
        fnAddToolTip(&m_btnMarkIn, IDS_CLIP_TIP_MARKIN);
        fnAddToolTip(&m_btnMarkOut, IDS_CLIP_TIP_MARKOUT);
        fnAddToolTip(&m_btnFadeIn, IDS_CLIP_TIP_FADEIN);
        fnAddToolTip(&m_btnFadeOut, IDS_CLIP_TIP_FADEOUT);
        fnAddToolTip(&m_btnBackToIn, IDS_CLIP_TIP_BACKTOIN);
        fnAddToolTip(&m_btnPrevMark, IDS_CLIP_TIP_PREVMARK);
        fnAddToolTip(&m_btnNextMark, IDS_CLIP_TIP_NEXTMARK);
        fnAddToolTip(&m_cmbClips, IDS_CLIP_TIP_LIST);
    }
    m_hAccel = ::LoadAcceleratorsA(ulfnGetMELVOXRCInst(), MAKEINTRESOURCEA(IDA_CLIPDIALOG));
    // Called here because the next step returns early when the template has no time code
    // placeholder, and again at the end, when the time code exists and needs its own state.
    fnEnableEditing();

    HWND placeholder = ::GetDlgItem(m_hWnd, IDC_CLIP_TIMECODE);
    if (!placeholder) return TRUE;
    ::GetWindowRect(placeholder, &rc);
    // The rectangle is read first, then the placeholder is destroyed, so that the real control
    // takes over both its place and its id without two children sharing that id.
    ScreenToClient(&rc);
    ::DestroyWindow(placeholder);
    if (!m_timeCode.Create(TIMECODE_CLASS_NAME, "0;0", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rc, this,
                           IDC_CLIP_TIMECODE))
        return FALSE;
    if (!m_timeCode.fnInitialize(TRUE, TRUE, TRUE)) return FALSE;
    m_timeCode.fnSetMinTime(0);
    m_timeCode.fnSetMaxTime(m_nEnd);
    m_timeCode.ShowWindow(SW_SHOW);
    fnEnableEditing();
    return TRUE;
}

void CuAdvanceAudioDlg::fnEnableEditing() {
    // Nothing to play or trim without the clip's information; marks need a
    // clip of at least a second, judged per clip.
    const BOOL readable = m_pInfo != nullptr;
    // m_dLength is in hundredths, so 100 is one second. A clip of 0.99 s can be played but not
    // marked, since OnMarkIn and OnMarkOut work with a distance of 100 between the marks.
    const BOOL markable = readable && m_dLength >= 100.0;
    for (CuButtonEx* button : {&m_btnPlay, &m_btnBackToIn, &m_btnPrevMark, &m_btnNextMark, &m_btnFadeIn,
                               &m_btnFadeOut})
        if (button->m_hWnd) button->EnableWindow(readable);
    for (CuButtonEx* button : {&m_btnMarkIn, &m_btnMarkOut})
        if (button->m_hWnd) button->EnableWindow(markable);
    if (m_slider.m_hWnd) m_slider.fnEnable(readable);
    if (m_timeCode.m_hWnd) m_timeCode.EnableWindow(readable);
}

// Describes the file at m_strPath. The rest of the class takes a non-null m_pInfo as the sign of a
// readable clip, so a file without sound or without a sample rate has its block freed again and
// the length set to 0.
BOOL CuAdvanceAudioDlg::fnOpenClipInfo() {
    // A path that fills the record's 260 bytes has lost its end: that file is not opened.
    if (m_strPath.IsEmpty() || m_strPath.GetLength() >= static_cast<int>(sizeof m_pInfo->szPath)) {
        m_dLength = 0.0;
        return FALSE;
    }
    if (!m_pInfo) {
        m_pInfo = static_cast<VIDDATA*>(std::calloc(1, sizeof(VIDDATA)));
        if (!m_pInfo) return FALSE;
    }
    // Clears whatever the block held, so information from an earlier clip must have been released
    // through fnCloseClipInfo before this.
    std::memset(m_pInfo, 0, sizeof *m_pInfo);
    // The length check above leaves room for the terminating NUL that is copied along.
    std::memcpy(m_pInfo->szPath, static_cast<LPCSTR>(m_strPath), m_strPath.GetLength() + 1);
    // A file the library describes but that holds no sound is as unreadable.
    const BOOL described = corMediaGetFileInfo(m_pInfo);
    if (!described || !m_pInfo->wHasAudio || !m_pInfo->dwSamplesPerSec) {
        // What the library attached to the block has to go before the block itself is freed.
        if (described) corMediaFreeFileInfo(m_pInfo);
        std::free(m_pInfo);
        m_pInfo = nullptr;
        m_dLength = 0.0;
        return FALSE;
    }
    // Computed in floating point so that parts of a second survive: 441,000 samples at 44,100 Hz
    // are 10 s, which gives 1000.
    m_dLength = static_cast<double>(m_pInfo->dwTotalSamples) / m_pInfo->dwSamplesPerSec * 100.0;
    // The cap keeps the rounding in fnLoadMarks within an int.
    m_dLength = std::min(m_dLength, kMaxUnits);
    return TRUE;
}

// The player works on m_pInfo, so it is stopped and closed before the information is freed.
// Calling this twice does no harm, as the pointer is cleared.
BOOL CuAdvanceAudioDlg::fnCloseClipInfo() {
    fnPlayStop();
    if (m_pInfo) {
        corMediaFreeFileInfo(m_pInfo);
        std::free(m_pInfo);
        m_pInfo = nullptr;
    }
    return TRUE;
}

// Turns the record's times in seconds into marks in hundredths and splits the clip's length for
// the text: 15025 becomes 2 minutes and 30.25 seconds. It relies on m_dLength, so fnOpenClipInfo
// runs first.
void CuAdvanceAudioDlg::fnLoadMarks() {
    const double length = m_dLength;
    m_nLengthMin = static_cast<int>(length / 6000.0);
    m_dLengthSec = (length - m_nLengthMin * 6000.0) / 100.0;
    m_nEnd = static_cast<int>(length + 0.5);
    // No record means no trimming: the marks span the whole clip.
    if (!m_pClip) {
        m_nMarkIn = 0;
        m_nMarkOut = m_nEnd;
        return;
    }
    // NaN, infinite, negative and huge times are outside the clip, never converted.
    const double in = m_pClip->dStartTime * m_dScale, out = m_pClip->dEndTime * m_dScale;
    // A start time of 1.5 s becomes 150. One that lies outside the clip counts as its beginning.
    m_nMarkIn = std::isfinite(in) && in >= 0.0 && in <= length ? static_cast<int>(in) : 0;
    // An end of 0 stands for the clip's end, as does one past it. In a 30 s clip a start of 5 and
    // an end of 0 give 500 and 3000, while an end of 2 lies before the start and falls onto the in
    // mark, 500.
    if (std::isnan(out) || out > length || out == 0.0)
        m_nMarkOut = m_nEnd;
    else if (out < in || out < 0.0)
        m_nMarkOut = m_nMarkIn;
    else
        m_nMarkOut = static_cast<int>(out);
}

// Writes the dialog's marks and fades into the record, turning hundredths back into seconds. FALSE
// means that nothing was written.
BOOL CuAdvanceAudioDlg::fnSaveToClip(_AUDIO_DATA_* pClip) {
    // Marks of a clip that could not be read were never loaded: the record keeps its own.
    if (!pClip || !m_pInfo) return FALSE;
    // A checked box stores the length read from the ini file, whatever length the record had
    // before; an unchecked box stores 0.
    pClip->dwFadeIn = m_btnFadeIn.m_hWnd && m_btnFadeIn.GetCheck() == BST_CHECKED ? m_nFadeInTime : 0;
    pClip->dwFadeOut = m_btnFadeOut.m_hWnd && m_btnFadeOut.GetCheck() == BST_CHECKED ? m_nFadeOutTime : 0;
    pClip->dStartTime = m_nMarkIn / 100.0;
    pClip->dEndTime = m_nMarkOut / 100.0;
    return TRUE;
}

// A key missing from the ini file gives 1000. Without an ini path the members keep the values they
// have, which the constructor also sets to 1000.
BOOL CuAdvanceAudioDlg::fnReadFadeTimes() {
    char ini[MAX_PATH];
    if (!fnAppIniPath(ini)) return FALSE;
    m_nFadeInTime = static_cast<int>(::GetPrivateProfileIntA("BGM_INFO", "FadeInTime", 1000, ini));
    m_nFadeOutTime = static_cast<int>(::GetPrivateProfileIntA("BGM_INFO", "FadeOutTime", 1000, ini));
    return TRUE;
}

void CuAdvanceAudioDlg::fnShowSelLength() {
    if (!m_stcSelLength.m_hWnd) return;
    if (!m_pInfo) {
        m_stcSelLength.SetWindowText(fnLoad(IDS_CLIP_UNAVAILABLE));
        return;
    }
    int minutes = 0;
    double seconds = 1.0;
    if (m_nMarkIn < m_nMarkOut) {
        const int length = m_nMarkOut - m_nMarkIn;
        // 6000 units make a minute: a selection of 7550 shows as 1 minute and 15.5 seconds.
        minutes = length / 6000;
        seconds = (length % 6000) * 0.01;
    }
    CString text;
    // The format comes from a string resource. Every translation of it must take an int, a double,
    // an int and a double in this order, or the arguments are misread.
    text.Format(m_strSelFormat, minutes, seconds, m_nLengthMin, m_dLengthSec);
    m_stcSelLength.SetWindowText(text);
}

// Does nothing until the time code has a window. UpdateWindow paints at once instead of waiting
// for an idle queue, which keeps the digits moving during playback.
void CuAdvanceAudioDlg::fnShowTime(int nValue) {
    if (!m_timeCode.m_hWnd) return;
    m_timeCode.fnSetTime(nValue, 100.0, FALSE);
    m_timeCode.InvalidateRect(nullptr, TRUE);
    m_timeCode.UpdateWindow();
}

// The slider takes unsigned values, where -1 would turn into 4294967295, so negative marks are
// raised to 0 first.
void CuAdvanceAudioDlg::fnApplyMarks(int nIn, int nOut) {
    m_slider.fnSetMarkIn(static_cast<UINT>(std::max(nIn, 0)), FALSE);
    m_slider.fnSetMarkOut(static_cast<UINT>(std::max(nOut, 0)), FALSE);
}

void CuAdvanceAudioDlg::fnAddToolTip(CWnd* pWnd, UINT nID) {
    if (!m_toolTip.m_hWnd || !pWnd || !pWnd->m_hWnd) return;
    TOOLINFOA info = {};
    // The V2 size leaves out the structure's last field; older common controls refuse a tool that
    // includes it.
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.uFlags = TTF_IDISHWND | TTF_TRANSPARENT;
    info.hwnd = ::GetParent(pWnd->m_hWnd);
    // With TTF_IDISHWND the id is the control's window handle. Together with the parent in hwnd it
    // identifies the tool, and fnSetPlayButton must use the same pair to delete it.
    info.uId = reinterpret_cast<UINT_PTR>(pWnd->m_hWnd);
    info.hinst = ulfnGetMELVOXRCInst();
    // With hinst set, an id in place of the text makes the tip load the string from the resources
    // itself.
    info.lpszText = MAKEINTRESOURCEA(LOWORD(nID));
    ::SendMessageA(m_toolTip.m_hWnd, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

// Widens the dropped list to its longest entry, plus one average character, the scroll bar and
// both edges, so that long names are not cut off.
void CuAdvanceAudioDlg::fnFitListWidth() {
    if (!m_cmbClips.m_hWnd) return;
    HDC dc = ::GetDC(m_cmbClips.m_hWnd);
    if (!dc) return;
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(m_cmbClips.SendMessage(WM_GETFONT, 0, 0));
    // A fresh device context has the system font selected; measuring needs the one the list draws
    // with. The old font goes back before the context is released.
    HGDIOBJ kept = font ? ::SelectObject(dc, font) : nullptr;
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(dc, &metrics);
    int widest = 0;
    for (int i = 0; i < m_cmbClips.GetCount(); ++i) {
        CString text;
        m_cmbClips.GetLBText(i, text);
        SIZE size = {};
        ::GetTextExtentPoint32A(dc, text, text.GetLength(), &size);
        widest = std::max(widest, static_cast<int>(size.cx + metrics.tmAveCharWidth));
    }
    if (kept) ::SelectObject(dc, kept);
    ::ReleaseDC(m_cmbClips.m_hWnd, dc);
    m_cmbClips.SendMessage(CB_SETDROPPEDWIDTH,
                           widest + ::GetSystemMetrics(SM_CXVSCROLL) + 2 * ::GetSystemMetrics(SM_CXEDGE), 0);
}

void CuAdvanceAudioDlg::fnFillClipList() {
    if (m_pfnGetNames && m_cmbClips.m_hWnd) {
        CArray<CString, CString> names;
        m_pfnGetNames(names);
        // This clears the selection too, so callers select the open clip again afterwards.
        m_cmbClips.ResetContent();
        // One entry per element whatever the callback named: a missing name
        // shows the clip's path, a name beyond the array is dropped.
        const int count = m_pClipArray ? m_pClipArray->GetSize() : 0;
        for (int i = 0; i < count; ++i) {
            const CString name = i < names.GetSize() ? names[i] : fnPathOf(fnClipAt(i));
            // The returned position says where the entry went, and a negative value means that it
            // was not added. The clip index is stored at that position for fnPositionOf and
            // OnListSelChange.
            const int position = m_cmbClips.AddString(name);
            if (position >= 0) m_cmbClips.SetItemData(position, static_cast<DWORD_PTR>(i));
        }
    }
    SetFocus();
}

// Mode 1 leaves only the fade-out button, mode 2 only the fade-in button, and mode 3 hides both
// with their label. Any other mode leaves the template's layout as it is.
void CuAdvanceAudioDlg::fnLayoutFadeButtons(unsigned long nMode) {
    // Puts the label 5 pixels to the right of the remaining button and keeps its height and size.
    auto placeLabelBeside = [this](const RECT& button) {
        RECT label;
        m_stcFadeLabel.GetWindowRect(&label);
        ScreenToClient(&label);
        m_stcFadeLabel.MoveWindow(button.right + 5, label.top, label.right - label.left, label.bottom - label.top,
                                  TRUE);
    };
    RECT rc;
    switch (nMode) {
    case 1:
        // Fade-out moves into the place of the hidden fade-in, so that button's rectangle is what
        // both the move and the label use.
        m_btnFadeIn.GetWindowRect(&rc);
        ScreenToClient(&rc);
        m_btnFadeIn.ShowWindow(SW_HIDE);
        m_btnFadeOut.ShowWindow(SW_SHOW);
        m_btnFadeOut.MoveWindow(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
        placeLabelBeside(rc);
        break;
    case 2:
        m_btnFadeOut.ShowWindow(SW_HIDE);
        m_btnFadeIn.ShowWindow(SW_SHOW);
        m_btnFadeIn.GetWindowRect(&rc);
        ScreenToClient(&rc);
        placeLabelBeside(rc);
        break;
    case 3:
        m_btnFadeIn.ShowWindow(SW_HIDE);
        m_btnFadeOut.ShowWindow(SW_HIDE);
        m_stcFadeLabel.ShowWindow(SW_HIDE);
        break;
    default:
        break;
    }
}

void CuAdvanceAudioDlg::OnMarkIn() {
    if (!m_btnMarkIn.m_hWnd || !m_btnMarkIn.IsWindowEnabled()) return; // its shortcut too
    // The player was given the old marks with its range, so playback ends before they change.
    if (m_nPlayState != 0) fnPlayStop();
    const int position = static_cast<int>(m_slider.fnGetPos());
    // The in mark keeps at least a second before the out mark. With the out mark at 1000, a
    // position of 950 gives 900, while 300 is taken as it is.
    const int limit = std::min(m_nMarkOut, m_nEnd) - 100;
    m_nMarkIn = limit >= 0 && position >= limit ? limit : position;
    fnMarksChanged(m_nMarkIn);
}

void CuAdvanceAudioDlg::OnMarkOut() {
    if (!m_btnMarkOut.m_hWnd || !m_btnMarkOut.IsWindowEnabled()) return;
    if (m_nPlayState != 0) fnPlayStop();
    const int position = static_cast<int>(m_slider.fnGetPos());
    // The same distance seen from the other side: with the in mark at 500, a position of 450 gives
    // 600, while 800 is taken as it is.
    const int floor = std::max(m_nMarkIn, 0) + 100;
    m_nMarkOut = position > floor ? position : floor;
    fnMarksChanged(m_nMarkOut);
}

// The slider and the length text show the new marks, the record gets them
// at once, and the position goes to the mark just set.
void CuAdvanceAudioDlg::fnMarksChanged(int nPos) {
    fnApplyMarks(m_nMarkIn, m_nMarkOut);
    fnShowSelLength();
    fnSaveToClip(m_pClip);
    fnMoveTo(nPos);
}

void CuAdvanceAudioDlg::OnFade() {
    // The player gets its fades with a play request, so a change takes effect at the next Play.
    if (m_nPlayState != 0) fnPlayStop();
    fnSaveToClip(m_pClip);
    SetFocus();
}

// Sets m_nPos, the slider and the time code together and leaves the player alone. The next play
// request passes m_nPos on as the place to start.
void CuAdvanceAudioDlg::fnMoveTo(int nPos) {
    m_nPos = nPos;
    m_slider.fnSetPos(static_cast<UINT>(std::max(m_nPos, 0)));
    fnShowTime(m_nPos);
    SetFocus();
}

void CuAdvanceAudioDlg::OnBackToIn() {
    if (!m_btnBackToIn.m_hWnd || !m_btnBackToIn.IsWindowEnabled()) return; // its shortcut too
    if (m_nPlayState == kPlaying) SendMessage(WM_COMMAND, IDC_CLIP_PLAY, 0); // pauses
    fnMoveTo(m_nMarkIn);
}

void CuAdvanceAudioDlg::OnPrevMark() {
    if (!m_btnPrevMark.m_hWnd || !m_btnPrevMark.IsWindowEnabled()) return;
    fnJumpToMark(FALSE);
}

void CuAdvanceAudioDlg::OnNextMark() {
    if (!m_btnNextMark.m_hWnd || !m_btnNextMark.IsWindowEnabled()) return;
    fnJumpToMark(TRUE);
}

// Jumps to the nearest of four stops: 0, the in mark, the out mark and the end. With marks at 500
// and 2000 and an end of 3000, Next goes from 100 to 500, then 2000, then 3000; Previous goes from
// 3000 to 2000, then 500, then 0.
void CuAdvanceAudioDlg::fnJumpToMark(BOOL bNext) {
    const BOOL wasPlaying = m_nPlayState == kPlaying;
    const int p = static_cast<int>(m_slider.fnGetPos());
    fnPlayPause(); // paused afterwards even when nothing played
    // Kept when the slider stands past the end: the jump then leaves the position alone.
    int target = m_nPos;
    if (p <= m_nEnd) {
        if (bNext)
            target = p < m_nMarkIn ? m_nMarkIn : p < m_nMarkOut ? m_nMarkOut : m_nEnd;
        else
            target = p <= m_nMarkIn ? 0 : p <= m_nMarkOut ? m_nMarkIn : m_nMarkOut;
    }
    fnMoveTo(target);
    // A clip that was playing goes on from the new position; otherwise the state stays paused and
    // the next Play resumes from there.
    if (wasPlaying) fnPlayResume();
    SetFocus();
}

// One button for three actions, chosen by the state: start, pause or resume. The player is opened
// at the first press and kept through pauses until fnPlayStop closes it.
void CuAdvanceAudioDlg::OnPlayPause() {
    if (m_nDragCode == kThumbHeld) return;
    // Without the clip's information there is nothing to play.
    if (!m_pInfo) return;
    // With Shift held the whole clip plays, without it the selection. The choice is made anew at
    // each press and also holds for a resume after a drag.
    m_bSelOnly = (::GetKeyState(VK_SHIFT) & 0x8000) == 0;
    // The marks as they stand at this press; OnSliderNotify compares the thumb with them after a
    // drag.
    m_nPlayIn = m_nMarkIn;
    m_nPlayOut = m_nMarkOut;
    m_pInfo->wHasVideo = 0;
    if (!m_hPlay) {
        void* handle = nullptr;
        if (!corMediaPlayBeginEx(m_pInfo, m_hWnd, m_hWnd, &handle, 0x44) || !handle) return;
        m_hPlay = static_cast<DWORD>(reinterpret_cast<DWORD_PTR>(handle));
    }
    BOOL done = FALSE;
    switch (m_nPlayState) {
    case kStopped: done = fnPlayStart(); break;
    case kPlaying: done = fnPlayPause(); break;
    default: done = fnPlayResume(); break;
    }
    // A start or resume that failed leaves the button on its play look.
    if (!done) fnSetPlayButton(TRUE);
    SetFocus();
}

BOOL CuAdvanceAudioDlg::fnPlayStart() {
    if (!m_pInfo) return FALSE;
    if (m_nPos == m_nEnd) {
        // Played to the end: the next Play starts from the in mark.
        m_slider.fnSetPos(static_cast<UINT>(m_nMarkIn));
        fnRefreshPos();
        // This press only rewinds. TRUE says that it was not a refusal, and the state is still
        // stopped.
        return TRUE;
    }
    fnIntoSelection();
    // Look and state change before the player is asked; fnPlayRefused puts both back if it
    // declines.
    fnSetPlayButton(FALSE);
    m_nPlayState = kPlaying;
    if (!fnRequestPlay(FALSE)) return fnPlayRefused(kStopped);
    fnStartPolling();
    return TRUE;
}

// Returns to paused when the player refuses, so another press tries to resume again. Without a
// player or clip information there is nothing to resume and the state becomes stopped.
BOOL CuAdvanceAudioDlg::fnPlayResume() {
    if (!m_hPlay || !m_pInfo) return fnPlayRefused(kStopped);
    fnSetPlayButton(FALSE);
    m_nPlayState = kPlaying;
    fnIntoSelection();
    // Starting exactly at the end would leave nothing to play, so the position steps back by a
    // hundredth of a second.
    if (m_nPos == m_nEnd) m_nPos = m_nEnd - 1;
    if (!fnRequestPlay(TRUE)) return fnPlayRefused(kPaused);
    fnStartPolling();
    return TRUE;
}

// The player refused: no timer, the play look, the state it goes back to.
BOOL CuAdvanceAudioDlg::fnPlayRefused(int nState) {
    m_nPlayState = nState;
    fnSetPlayButton(TRUE);
    return FALSE;
}

// Playing the selection from outside it starts at the in mark.
void CuAdvanceAudioDlg::fnIntoSelection() {
    // Positions on either mark count as outside. With marks at 500 and 2000, a position of 300 or
    // 2000 moves to 500, while 1200 stays.
    if (m_bSelOnly && (m_nPos <= m_nMarkIn || m_nPos >= m_nMarkOut)) {
        m_slider.fnSetPos(static_cast<UINT>(m_nMarkIn));
        fnRefreshPos();
    }
}

// The fades that are on, then the range: the selection, or the whole clip
// with Shift, from the position. A resume must be answered with exactly 1.
BOOL CuAdvanceAudioDlg::fnRequestPlay(BOOL bResume) {
    const std::uint32_t rate = m_pInfo->dwSamplesPerSec;
    // The player counts in samples: 1500 units at 48,000 Hz become 720,000. Results beyond 32 bits
    // are capped, because DWORD_PTR is that narrow in a 32-bit program and would wrap to an early
    // position.
    auto ticks = [rate](int units) {
        return static_cast<DWORD_PTR>(std::min<std::uint64_t>(fnTicksOfUnits(units, rate), UINT32_MAX));
    };
    void* h = fnPlayer();
    // Fades are tied to the marks even when the whole clip plays. They are sent before the range,
    // and a refused fade ends the request before playback begins.
    if (m_btnFadeIn.m_hWnd && m_btnFadeIn.GetCheck() == BST_CHECKED &&
        !corMediaPlayAction(m_pInfo, CORMEDIA_PLAY_FADEIN, static_cast<DWORD_PTR>(m_nFadeInTime), ticks(m_nMarkIn),
                            0, h))
        return FALSE;
    if (m_btnFadeOut.m_hWnd && m_btnFadeOut.GetCheck() == BST_CHECKED &&
        !corMediaPlayAction(m_pInfo, CORMEDIA_PLAY_FADEOUT, static_cast<DWORD_PTR>(m_nFadeOutTime),
                            ticks(m_nMarkOut), 0, h))
        return FALSE;
    const DWORD_PTR first = m_bSelOnly ? ticks(m_nMarkIn) : 0;
    // The whole clip ends at its own sample count, not at m_nEnd, which is rounded to a hundredth
    // of a second.
    const DWORD_PTR last = m_bSelOnly ? ticks(m_nMarkOut) : m_pInfo->dwTotalSamples;
    const int result = corMediaPlayAction(m_pInfo, CORMEDIA_PLAY_RANGE, first, last, ticks(m_nPos), h);
    return bResume ? result == 1 : result != 0;
}

// Starts the stall clock afresh, so time spent paused is not counted against the player. The clip
// list is disabled while the timer runs and comes back in fnStopPolling.
void CuAdvanceAudioDlg::fnStartPolling() {
    m_dwLastTick = 0;
    m_dwStillSince = ::GetTickCount();
    SetTimer(kPlayTimer, kPlayPeriodMs, nullptr);
    if (m_cmbClips.m_hWnd) m_cmbClips.EnableWindow(FALSE);
}

void CuAdvanceAudioDlg::fnStopPolling() {
    // fnPlayStop also runs from the destructor, when the window and its timer are already gone.
    if (m_hWnd) KillTimer(kPlayTimer);
    if (m_cmbClips.m_hWnd) m_cmbClips.EnableWindow(TRUE);
}

// m_hPlay keeps the handle as a DWORD, so its value must fit 32 bits; 0 stands for no player.
void* CuAdvanceAudioDlg::fnPlayer() const {
    return reinterpret_cast<void*>(static_cast<DWORD_PTR>(m_hPlay));
}

// Halts the player but keeps it open for fnPlayResume. The state changes first, so a timer message
// still in the queue is ignored by OnTimer.
BOOL CuAdvanceAudioDlg::fnPlayPause() {
    fnSetPlayButton(TRUE);
    m_nPlayState = kPaused;
    fnStopPolling();
    if (m_pInfo) corMediaPlayAction(m_pInfo, CORMEDIA_PLAY_PAUSE, 0, 0, 0, fnPlayer());
    return TRUE;
}

// Closes the player as well as stopping it, so the next Play opens a new one. The slider stays
// where it is; callers that want another position set it afterwards.
BOOL CuAdvanceAudioDlg::fnPlayStop() {
    fnSetPlayButton(TRUE);
    m_nPlayState = kStopped;
    fnStopPolling();
    // A player exists only while the clip's information does.
    if (m_pInfo) {
        corMediaPlayAction(m_pInfo, CORMEDIA_PLAY_STOP, 0, 0, 0, fnPlayer());
        corMediaPlayEnd(m_pInfo, fnPlayer());
    }
    m_hPlay = 0;
    return TRUE;
}

void CuAdvanceAudioDlg::fnSetPlayButton(BOOL bPlayLook) {
    if (!m_btnPlay.m_hWnd) return;
    // The play picture is the strip's first cell, the pause picture the second.
    m_btnPlay.fnSetImageX(bPlayLook ? 0 : kCell);
    // One tool per button: the old text goes before the new one comes.
    if (m_toolTip.m_hWnd) {
        TOOLINFOA info = {};
        info.cbSize = TTTOOLINFOA_V2_SIZE;
        info.hwnd = m_hWnd;
        info.uId = reinterpret_cast<UINT_PTR>(m_btnPlay.m_hWnd);
        ::SendMessageA(m_toolTip.m_hWnd, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    }
    fnAddToolTip(&m_btnPlay, bPlayLook ? IDS_CLIP_TIP_PLAY : IDS_CLIP_TIP_PAUSE);
}

// The slider leads here: its position is shown and copied to m_nPos. fnMoveTo works the other way
// round, from a given value to the slider.
void CuAdvanceAudioDlg::fnRefreshPos() {
    const int g = static_cast<int>(m_slider.fnGetPos());
    fnShowTime(g);
    m_nPos = g;
}

void CuAdvanceAudioDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kPlayTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // A tick queued before playback paused or stopped has nothing to follow.
    if (m_nPlayState != kPlaying || !m_hPlay || !m_pInfo) return;
    DWORD t = 0;
    corMediaPlayAction(m_pInfo, CORMEDIA_PLAY_POSITION, reinterpret_cast<DWORD_PTR>(&t), 0, 0, fnPlayer());
    // A position that falls back to 0 after playback has moved on is how the end is recognised.
    // While m_nPos is still 0, the same reading only means the beginning.
    if (t == 0 && m_nPos != 0) {
        // Played to the end: the thumb shows the end, then waits at the in mark.
        m_nPos = m_nEnd;
        m_slider.fnSetPos(static_cast<UINT>(m_nEnd));
        // Sleep below blocks the message loop, so the thumb has to be painted at the end now or it
        // would not be seen there.
        m_slider.UpdateWindow();
        fnPlayStop();
        ::Sleep(kEndPauseMs);
        m_slider.fnSetPos(static_cast<UINT>(m_nMarkIn));
        fnRefreshPos();
        return;
    }
    // A player whose position stands still has lost its device: stop where it is.
    const DWORD now = ::GetTickCount();
    // A changed position restarts the stall clock. The elapsed time is an unsigned difference, so
    // it stays right when GetTickCount wraps around.
    if (t != m_dwLastTick) {
        m_dwLastTick = t;
        m_dwStillSince = now;
    } else if (now - m_dwStillSince >= kStalledMs) {
        fnPlayStop();
        fnRefreshPos();
        return;
    }
    // For example, 66,150 samples at 22,050 Hz are 3 s, or 300 units. The result is capped at the
    // clip's end.
    const std::int64_t units = fnUnitsOfTicks(t, m_pInfo->dwSamplesPerSec);
    const int p = static_cast<int>(std::min<std::int64_t>(units, m_nEnd));
    // The thumb only moves forward here, so a reading behind the current position does not pull it
    // back.
    if (p > m_nPos) {
        m_nPos = p;
        m_slider.fnSetPos(static_cast<UINT>(p));
    }
    fnShowTime(static_cast<int>(m_slider.fnGetPos()));
}

// Grabbing the thumb pauses playback, and letting go resumes it if the grab was what paused it.
// m_nDragCode remembers whether the thumb is held; OnPlayPause ignores its button for that time.
LRESULT CuAdvanceAudioDlg::OnSliderNotify(WPARAM wParam, LPARAM) {
    if (HIWORD(wParam) != kPartThumb) return 0;
    const WORD event = LOWORD(wParam);
    if (event == kThumbHeld) {
        m_nDragCode = kThumbHeld;
        if (m_nPlayState == kPlaying) {
            fnPlayPause();
            m_bPausedByDrag = TRUE;
        }
    } else if (event == kThumbReleased) {
        // A release with no hold before it: playback stops at the place pressed, or goes back to
        // the in mark if that place is the clip's end.
        if (m_nPlayState == kPlaying && m_nDragCode == kThumbReleased) {
            // A press on the track let playback go on until now.
            fnPlayStop();
            m_nPos = static_cast<int>(m_slider.fnGetPos());
            m_slider.fnSetPos(static_cast<UINT>(m_nPos));
            if (m_nPos >= m_dLength) {
                m_slider.fnSetPos(static_cast<UINT>(m_nMarkIn));
                fnRefreshPos();
            }
        } else {
            m_nDragCode = kThumbReleased;
            if (m_nPlayState == kPaused && m_bPausedByDrag) {
                // Let go outside the selection, playback stops where the thumb is; a resume would
                // send it back to the in mark through fnIntoSelection. With Shift play there is no
                // such limit.
                if (m_bSelOnly && !(m_nPos > m_nPlayIn && m_nPos < m_nPlayOut))
                    fnPlayStop();
                else
                    fnPlayResume();
                // Cleared so that a later drag, made while the user has paused, does not start
                // playback.
                m_bPausedByDrag = FALSE;
            }
        }
    }
    fnRefreshPos();
    return 0;
}

void CuAdvanceAudioDlg::OnClipOK() {
    fnSaveToClip(m_pClip);
    // A paused player is not closed here; DestroyWindow does that through fnCloseClipInfo.
    if (m_nPlayState == 1) fnPlayStop();
    CDialog::OnOK();
}

void CuAdvanceAudioDlg::OnClipCancel() {
    if (m_nPlayState == 1) fnPlayStop();
    CDialog::OnCancel();
}

void CuAdvanceAudioDlg::OnTimeCodeChange() {
    if (!m_timeCode.m_hWnd || !m_slider.m_hWnd) return;
    // A typed time moves the slider, and m_nPos is read back from it, so both hold the same value.
    // The time code is not redrawn, as the change came from there.
    m_slider.fnSetPos(static_cast<UINT>(std::max(m_timeCode.fnGetTime(), 0)));
    m_nPos = static_cast<int>(m_slider.fnGetPos());
}

void CuAdvanceAudioDlg::OnListDropDown() {
    // The names are asked for again at each opening, so the list follows changes made since.
    // Refilling loses the selection, which is set again below.
    fnFillClipList();
    if (m_nClipIndex < 0) m_nClipIndex = 0;
    m_cmbClips.SetCurSel(fnPositionOf(m_nClipIndex));
    SetFocus();
}

// Shows the open clip again after the user browsed the list without choosing.
void CuAdvanceAudioDlg::OnListSelEndCancel() {
    m_cmbClips.SetCurSel(fnPositionOf(m_nClipIndex));
}

// Switches to another clip of the array. The fields follow the same order as at the start, and
// m_nClipIndex changes last, so a rejected choice can return to the clip that is still open.
void CuAdvanceAudioDlg::OnListSelChange() {
    const int position = m_cmbClips.GetCurSel();
    const int index = position >= 0 ? static_cast<int>(m_cmbClips.GetItemData(position)) : -1;
    _AUDIO_DATA_* clip = index >= 0 ? fnClipAt(index) : nullptr;
    if (!clip) {
        // A position with no clip behind it cannot be chosen.
        m_cmbClips.SetCurSel(fnPositionOf(m_nClipIndex));
        return;
    }
    // Must precede the new path: the player and the library's information belong to the old clip.
    // Its record needs no save here, since mark and fade changes were stored when they were made.
    fnCloseClipInfo();
    m_pClip = clip;
    m_strPath = fnPathOf(m_pClip);
    m_edtPath.SetWindowText(m_strPath);
    fnOpenClipInfo();
    fnLoadMarks();
    fnShowSelLength();
    fnReadFadeTimes();
    m_slider.fnSetRange(m_nEnd, TRUE);
    m_slider.fnSetMark(0, m_nEnd);
    fnApplyMarks(m_nMarkIn, m_nMarkOut);
    fnRequestEnvelope();
    m_slider.fnSetPos(m_nMarkIn);
    m_nPos = m_nMarkIn;
    // The time code reaches to this clip's end, not the first one's.
    if (m_timeCode.m_hWnd) m_timeCode.fnSetMaxTime(m_nEnd);
    fnShowTime(static_cast<int>(m_slider.fnGetPos()));
    m_btnFadeIn.SetCheck(m_pClip->dwFadeIn ? BST_CHECKED : BST_UNCHECKED);
    m_btnFadeOut.SetCheck(m_pClip->dwFadeOut ? BST_CHECKED : BST_UNCHECKED);
    m_nClipIndex = index;
    fnEnableEditing();
    SetFocus();
}

void CuAdvanceAudioDlg::fnRequestEnvelope() {
    // Clears the waveform first, so the previous clip's picture does not stand behind the new one
    // while the worker reads.
    m_slider.fnClearEnvelope();
    // Unreadable clips get none; the worker reads the file on its own record.
    const DWORD id = m_pInfo ? m_pEnvelope->fnRequest(m_strPath, m_slider.fnEnvelopeColumns(), m_hWnd,
                                                      kEnvelopeNote)
                             : 0;
    // Id 0 means that no request is running for this clip, so an earlier one is dropped too.
    if (!id) m_pEnvelope->fnDrop();
    fnShowEnvelope(id); // a cached one is there at once
}

// Hands the slider the whole column array with the number of columns ready so far, so a waveform
// can fill in step by step.
void CuAdvanceAudioDlg::fnShowEnvelope(DWORD nId) {
    std::vector<WORD> peaks;
    const int ready = m_pEnvelope->fnRead(nId, peaks);
    // A note of a request dropped meanwhile (another clip, or none) is stale.
    if (ready <= 0) return;
    m_slider.fnSetEnvelope(peaks.data(), static_cast<int>(peaks.size()), ready);
}

// The worker reports by window message, so the slider is changed on the dialog's own thread.
LRESULT CuAdvanceAudioDlg::OnEnvelopeNote(WPARAM wParam, LPARAM) {
    fnShowEnvelope(static_cast<DWORD>(wParam));
    return 0;
}

BOOL CuAdvanceAudioDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The host's own command: back to the in mark, paused.
    if (LOWORD(wParam) == kHostRewind) {
        // Only these two high words, and only with a readable clip, cause a rewind. The command is
        // consumed in any case and does not reach the base class.
        if (m_pInfo && (HIWORD(wParam) == 0x1313 || HIWORD(wParam) == 0x1314)) {
            fnPlayPause();
            m_nPlayState = kPaused;
            m_slider.fnSetPos(static_cast<UINT>(m_nMarkIn));
            fnRefreshPos();
        }
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Sees messages before the dialog's controls do. Enter is sent on as OK at once, while Space is
// only noted and acts as Play after the accelerators have had their turn.
BOOL CuAdvanceAudioDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) SendMessage(WM_COMMAND, IDC_CLIP_OK, 0);
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_SPACE) m_bSpacePending = TRUE;
    if (m_toolTip.m_hWnd) {
        // The tip gets a copy carrying the window it finds under the pointer, so the original
        // message goes on unchanged.
        MSG relayed = *pMsg;
        POINT point = pMsg->pt;
        relayed.hwnd = reinterpret_cast<HWND>(
            ::SendMessageA(m_toolTip.m_hWnd, TTM_WINDOWFROMPOINT, 0, reinterpret_cast<LPARAM>(&point)));
        ::SendMessageA(m_toolTip.m_hWnd, TTM_ACTIVATE, TRUE, 0);
        ::SendMessageA(m_toolTip.m_hWnd, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    }
    if (m_hAccel && m_hWnd && ::TranslateAcceleratorA(m_hWnd, m_hAccel, pMsg)) return TRUE;
    if (m_bSpacePending) {
        m_bSpacePending = FALSE;
        SendMessage(WM_COMMAND, IDC_CLIP_PLAY, 0);
        // Consuming the key keeps a focused button from also taking Space as a click.
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// Shuts down what depends on the window while it still exists: the worker that sends notes to it,
// the playback timer, the player that was given its handle, and the custom controls.
BOOL CuAdvanceAudioDlg::DestroyWindow() {
    m_pEnvelope->fnDrop();
    m_slider.fnClearEnvelope();
    fnCloseClipInfo();
    m_slider.fnUninit();
    for (CuButtonEx* button : {&m_btnFadeIn, &m_btnFadeOut, &m_btnMarkIn, &m_btnMarkOut, &m_btnOK, &m_btnCancel})
        button->fnReleaseButton();
    return CDialog::DestroyWindow();
}

// Edits the caller's record in place. Gives 0 without a clip, -1 after an exception, which must
// not leave a C interface, and otherwise the modal result.
extern "C" int __cdecl ulShowAdvanceAudioDB(_AUDIO_DATA_* pClip, const char* pszTitle, CWnd*,
                                            unsigned long nFadeMode) {
    if (!pClip) return 0;
    try {
        g_nFadeMode = nFadeMode;
        CuAdvanceAudioDlg dialog(pClip);
        // An empty title makes fnInitControls load the default caption.
        dialog.m_strTitle = pszTitle ? pszTitle : "";
        return CuResourceSwitch::fnDoModal(dialog);
    } catch (...) {
        return -1;
    }
}

// The variant for a list of clips, with the same results. The array is used throughout the modal
// run and its records are edited in place. Without a name callback the list shows just the opening
// clip's path.
extern "C" int __cdecl ulShowAdvanceAudioDBEx(int nIndex, CAudioDataArray* pClipArray, const char* pszTitle,
                                              CWnd*, unsigned long nFadeMode, PFN_GETCLIPNAMES pfnGetNames) {
    // An index that names no clip opens nothing.
    if (!pClipArray || nIndex < 0 || nIndex >= pClipArray->GetSize() || !pClipArray->GetAt(nIndex)) return 0;
    try {
        g_nFadeMode = nFadeMode;
        CuAdvanceAudioDlg dialog(nIndex, pClipArray, pfnGetNames);
        dialog.m_strTitle = pszTitle ? pszTitle : "";
        return CuResourceSwitch::fnDoModal(dialog);
    } catch (...) {
        return -1;
    }
}

/*
 * Runs a modal dialog that records from the default input device, shows the level on a meter and
 * lets a slider set the mixer's volume. OnInitDialog opens the device and queues one buffer; from
 * then on the device's window messages drive the work. OnWaveOpen starts recording, OnWaveData
 * measures the buffer and queues it again, and OnWaveClose ends the dialog. OK and Cancel
 * therefore only begin the closing while a device is open: the buffer must come back and the
 * device close first, because both refer to this object and its window.
 */
#include "CuVoiceTestDlg.h"
#include "CuDialogLayout.h"
#include "CDataExchange.h"
#include "MelvoxRC.h"
#include "VoiceTestRC.h"
#include "corcomm.h"
#include "cordraw.h"
#include "afxhandles.h"
#include <cstring>

namespace {
constexpr int kModuleId = 15102;
constexpr UINT kFrames = 256;
// The meter bitmap's lit row, and where lit cells go in the meter.
constexpr int kLitRowY = 39;
constexpr int kCellY = 9;
constexpr int kCellWidth = 6;
constexpr int kCellHeight = 20;
// One pixel more than the cell's width, which leaves a gap between cells.
constexpr int kCellPitch = 7;

void fnRecord(int code, int severity, int place) {
    corSetDllErrInfo(nullptr, code, severity, kModuleId, 1, place);
}

// Peak magnitude of every `step`-th sample from `first`, each sample replaced
// by its magnitude. The value -32768 has no positive form and stays below 0.
int fnPeak16(short* samples, UINT count, UINT first, UINT step) {
    int peak = 0;
    for (UINT i = first; i < count; i += step) {
        const short magnitude = static_cast<short>(samples[i] < 0 ? -samples[i] : samples[i]);
        samples[i] = magnitude;
        if (magnitude > peak) peak = magnitude;
    }
    return peak;
}

// Peak distance of unsigned bytes from 128, each byte replaced by it.
int fnPeak8(BYTE* samples, UINT count, UINT first, UINT step) {
    int peak = 0;
    for (UINT i = first; i < count; i += step) {
        // Silence is 128 in unsigned 8-bit sound, so 0 gives 128 and 255 gives 127; both fit a
        // BYTE.
        const int magnitude = samples[i] >= 128 ? samples[i] - 128 : 128 - samples[i];
        samples[i] = static_cast<BYTE>(magnitude);
        if (magnitude > peak) peak = magnitude;
    }
    return peak;
}
} // namespace

BEGIN_MESSAGE_MAP(CuVoiceTestDlg, CDialog)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_MESSAGE(MM_WIM_OPEN, OnWaveOpen)
ON_MESSAGE(MM_WIM_DATA, OnWaveData)
ON_MESSAGE(MM_WIM_CLOSE, OnWaveClose)
ON_MESSAGE(MM_MIXM_CONTROL_CHANGE, OnMixerCtrlChange)
ON_MESSAGE(MVX_WM_MICVOLSLIDER, OnMicVolSlider)
END_MESSAGE_MAP()

CuVoiceTestDlg::CuVoiceTestDlg(CWnd* pParent) : CuVoiceTestDlg(pParent, fnSystemMixerApi()) {}

CuVoiceTestDlg::CuVoiceTestDlg(CWnd* pParent, const MIXERAPI& mixerApi)
    : CDialog(), m_mixer(mixerApi), m_rcMeter{0, 0, 0, 0}, m_nLevelRight(0),
      m_nLevelLeft(0), m_wfx{}, m_waveHdr{}, m_hWaveIn(nullptr), m_monitorBuf{}, m_bClosing(0),
      m_bOKPressed(0), m_bImagesFromFiles(0), m_hPictures{nullptr, nullptr}, m_bCloseIssued(false) {
    // CDialog's default constructor takes no parent; DoModal hands this one to InitModalIndirect.
    m_pParentWnd = pParent;
}

CuVoiceTestDlg::~CuVoiceTestDlg() {
    // The window goes first, then the device. For the device the order is fixed: the reset takes
    // the buffer out of the queue, and neither unpreparing nor closing works while it is still
    // queued.
    if (m_hWnd) DestroyWindow();
    // A device still open here would go on writing into this object.
    if (m_hWaveIn) {
        ::waveInReset(m_hWaveIn);
        ::waveInUnprepareHeader(m_hWaveIn, &m_waveHdr, sizeof m_waveHdr);
        ::waveInClose(m_hWaveIn);
    }
    for (HBITMAP& picture : m_hPictures)
        if (picture) ::DeleteObject(picture);
}

void CuVoiceTestDlg::fnInit(tWAVEFORMATEX wfx, int bImagesFromFiles) {
    m_wfx = wfx;
    m_wfx.cbSize = 0; // only the fixed part was handed over
    m_bImagesFromFiles = bImagesFromFiles;
}

INT_PTR CuVoiceTestDlg::DoModal() {
    try {
        HINSTANCE module = ulfnGetMELVOXRCInst();
        HRSRC found = module ? ::FindResourceA(module, MAKEINTRESOURCEA(IDD_VOICETEST), RT_DIALOG) : nullptr;
        HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
        auto* dialogTemplate = loaded ? static_cast<LPCDLGTEMPLATE>(::LockResource(loaded)) : nullptr;
        if (!dialogTemplate) return -1;
        // The template comes from the resource module, so it is passed as memory instead of an ID
        // that CDialog would look up itself.
        InitModalIndirect(dialogTemplate, m_pParentWnd);
        return CDialog::DoModal();
    } catch (...) {
        return -1;
    }
}

void CuVoiceTestDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    // The four picture IDs have to be consecutive.
    for (int i = 0; i < 4; ++i)
        DDX_Control(pDX, IDC_VOICETEST_MIC_PICTURE + i, m_stcImage[i]);
}

// The order counts: the layout first, as the meter's place is read from the resized placeholder,
// and centring only once the size is final. The slider comes after the device, whose failure ends
// the dialog.
BOOL CuVoiceTestDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    HINSTANCE module = ulfnGetMELVOXRCInst();
    {
        // Template units are pixels here, whatever the system font.
        CuDialogLayout layout(module, IDD_VOICETEST);
        layout.fnApplyLayout(this, 1.0f, 1.0f);
    }
    // The placeholder only marks the place and is then removed. Without it m_rcMeter stays empty
    // and OnPaint draws no meter.
    if (HWND placeholder = ::GetDlgItem(m_hWnd, IDC_VOICETEST_METER)) {
        ::GetWindowRect(placeholder, &m_rcMeter);
        ScreenToClient(&m_rcMeter);
        ::DestroyWindow(placeholder);
    }
    CenterWindow();
    m_hPictures[0] = ::LoadBitmapA(module, MAKEINTRESOURCEA(IDB_VOICETEST_MICROPHONE));
    m_hPictures[1] = ::LoadBitmapA(module, MAKEINTRESOURCEA(IDB_VOICETEST_VOLUME));
    m_stcImage[0].SetBitmap(m_hPictures[0]);
    m_stcImage[1].SetBitmap(m_hPictures[1]);

    if (!RecMonInit()) {
        fnRecord(CORSTR_NO_MEMORY, 2, 4);
        EndDialog(IDCANCEL);
    } else {
        fnSetupVolume();
    }
    if (corGetDllErrInfo(nullptr)) corShowErrMessage(m_hWnd);
    corResetDllErrInfo();
    return TRUE;
}

// Each failure here just returns: the level meter works without a mixer or slider, so the dialog
// stays open.
void CuVoiceTestDlg::fnSetupVolume() {
    if (!m_mixer.fnInitMixer(this)) return;
    HWND placeholder = ::GetDlgItem(m_hWnd, IDC_VOICETEST_SLIDER);
    if (!placeholder) return;
    RECT rc;
    ::GetWindowRect(placeholder, &rc);
    ScreenToClient(&rc);
    ::DestroyWindow(placeholder);
    if (!m_slider.fnCreate(this, IDC_VOICETEST_SLIDER, rc, MVX_WM_MICVOLSLIDER)) return;
    m_slider.fnSetRange(m_mixer.fnGetMaxVolume() - m_mixer.fnGetMinVolume(), 0);
    m_slider.ShowWindow(SW_SHOW);
    const DWORD volume = m_mixer.fnGetVolume();
    if (volume != 0xFFFFFFFF) m_slider.fnSetPos(volume);
}

int CuVoiceTestDlg::RecMonInit() {
    if (::waveInOpen(&m_hWaveIn, WAVE_MAPPER, &m_wfx, reinterpret_cast<DWORD_PTR>(m_hWnd), 0,
                     CALLBACK_WINDOW) != MMSYSERR_NOERROR) {
        m_hWaveIn = nullptr;
        fnRecord(CORSTR_WAVEIN_OPEN, 0, 1);
        return 0;
    }
    // 256 frames; a format whose frames are wider than 4 bytes gets the whole
    // frames that fit the buffer, never more.
    DWORD length = static_cast<DWORD>(m_wfx.wBitsPerSample) * m_wfx.nChannels * kFrames / 8;
    // In 24-bit stereo, 256 frames need 1536 bytes; a buffer of 1024 would take 1024 / 6 = 170
    // whole frames, or 1020 bytes.
    if (length > sizeof m_monitorBuf) {
        const DWORD frame = m_wfx.nBlockAlign ? m_wfx.nBlockAlign : length / kFrames;
        length = frame ? sizeof m_monitorBuf / frame * frame : 0;
    }
    m_waveHdr = WAVEHDR{};
    m_waveHdr.lpData = reinterpret_cast<LPSTR>(m_monitorBuf);
    m_waveHdr.dwBufferLength = length;
    // Each failure from here undoes the steps already taken and clears m_hWaveIn, which the rest
    // of the class reads as no device.
    if (length == 0 || ::waveInPrepareHeader(m_hWaveIn, &m_waveHdr, sizeof m_waveHdr) != MMSYSERR_NOERROR) {
        fnRecord(CORSTR_WAVEIN_PREPARE, 0, 2);
        ::waveInClose(m_hWaveIn);
        m_hWaveIn = nullptr;
        return 0;
    }
    // Queued before recording starts: MM_WIM_OPEN is posted, so OnWaveOpen runs only after this
    // function has returned.
    if (::waveInAddBuffer(m_hWaveIn, &m_waveHdr, sizeof m_waveHdr) != MMSYSERR_NOERROR) {
        fnRecord(CORSTR_WAVEIN_QUEUE, 0, 3);
        ::waveInUnprepareHeader(m_hWaveIn, &m_waveHdr, sizeof m_waveHdr);
        ::waveInClose(m_hWaveIn);
        m_hWaveIn = nullptr;
        return 0;
    }
    return 1;
}

LRESULT CuVoiceTestDlg::OnWaveOpen(WPARAM wParam, LPARAM) {
    if (reinterpret_cast<HWAVEIN>(wParam) != m_hWaveIn || !m_hWaveIn) return 1;
    m_bClosing = 0;
    ::waveInStart(m_hWaveIn);
    m_nLevelLeft = m_nLevelRight = 0;
    return 1;
}

LRESULT CuVoiceTestDlg::OnWaveData(WPARAM wParam, LPARAM lParam) {
    // Only our device's one buffer.
    if (!m_hWaveIn || reinterpret_cast<HWAVEIN>(wParam) != m_hWaveIn ||
        reinterpret_cast<WAVEHDR*>(lParam) != &m_waveHdr)
        return 1;
    if (m_bCloseIssued) return 1; // the buffer came back after the close began
    if (m_bClosing) {
        fnCloseMonitor();
        return 1;
    }
    // Measured before the buffer is queued again, since fnCalcVolume overwrites the samples and
    // the device may write to a queued buffer at any time. The header stays prepared between
    // rounds.
    fnCalcVolume(m_monitorBuf, m_waveHdr.dwBytesRecorded);
    ::waveInAddBuffer(m_hWaveIn, &m_waveHdr, sizeof m_waveHdr);
    return 1;
}

LRESULT CuVoiceTestDlg::OnWaveClose(WPARAM wParam, LPARAM) {
    if (reinterpret_cast<HWAVEIN>(wParam) != m_hWaveIn || !m_hWaveIn) return 1;
    // Cleared first so that the destructor does not close the device again. CDialog's handlers are
    // called directly, as the class's own would start the closing anew.
    m_hWaveIn = nullptr;
    if (m_bOKPressed)
        CDialog::OnOK();
    else
        CDialog::OnCancel();
    return 1;
}

// The header is given back while the device is still open (afterwards its
// handle no longer exists); MM_WIM_CLOSE then ends the dialog.
void CuVoiceTestDlg::fnCloseMonitor() {
    if (m_bCloseIssued) return;
    m_bCloseIssued = true;
    ::waveInUnprepareHeader(m_hWaveIn, &m_waveHdr, sizeof m_waveHdr);
    if (::waveInClose(m_hWaveIn) != MMSYSERR_NOERROR) {
        // Nothing will come: end here rather than leave the user stuck.
        m_hWaveIn = nullptr;
        if (m_bOKPressed)
            CDialog::OnOK();
        else
            CDialog::OnCancel();
    }
}

void CuVoiceTestDlg::fnBeginClosing() {
    // Must be on before the reset, because it makes OnWaveData close the device instead of queuing
    // the buffer again.
    m_bClosing = 1;
    if (!m_hWaveIn) {
        if (m_bOKPressed)
            CDialog::OnOK();
        else
            CDialog::OnCancel();
        return;
    }
    // The reset hands the buffer back and OnWaveData closes the device. A
    // device that lost its sound server refuses the reset, and Wine's
    // multichannel capture marks the buffer done without ever sending it:
    // then nothing is coming, and the device is closed straight away.
    if (::waveInReset(m_hWaveIn) != MMSYSERR_NOERROR || !(m_waveHdr.dwFlags & WHDR_INQUEUE)) fnCloseMonitor();
}

void CuVoiceTestDlg::OnOK() {
    m_bOKPressed = 1;
    fnBeginClosing();
}

void CuVoiceTestDlg::OnCancel() {
    fnBeginClosing();
}

// Turns the peak of a buffer into the number of lit cells, and repaints only when that number
// changes. The samples are overwritten with their magnitudes on the way.
void CuVoiceTestDlg::fnCalcVolume(BYTE* pData, DWORD cbData) {
    if (!pData) return;
    const bool stereo = m_wfx.nChannels == 2, mono = m_wfx.nChannels == 1;
    // The meter reads 8-bit and 16-bit samples; wider ones leave it as it is.
    const bool wide = m_wfx.wBitsPerSample == 16;
    if ((!stereo && !mono) || (m_wfx.wBitsPerSample != 8 && !wide)) return;
    const UINT frameBytes = m_wfx.nChannels * (wide ? 2u : 1u);
    UINT frames = cbData / frameBytes;
    if (frames > kFrames) frames = kFrames;
    const UINT samples = frames * m_wfx.nChannels;

    // Mono uses only the right level; left keeps its old value so that the comparison below
    // ignores it.
    int left = m_nLevelLeft, right;
    if (stereo && wide) {
        auto* s = reinterpret_cast<short*>(pData);
        // A peak of 16384 gives 16384 * 18 / 32768 = 9, and the highest, 32767, gives 17, the
        // number of cells on each side.
        left = fnPeak16(s, samples, 0, 2) * 18 / 32768;
        right = fnPeak16(s, samples, 1, 2) * 18 / 32768;
    } else if (stereo) {
        // Here a sample of 0 has magnitude 128 and gives 18, one past the last cell;
        // DoPaintSpectrum stops at 17.
        left = fnPeak8(pData, samples, 0, 2) * 18 / 128;
        right = fnPeak8(pData, samples, 1, 2) * 18 / 128;
    } else if (wide) {
        right = fnPeak16(reinterpret_cast<short*>(pData), samples, 0, 2) * 36 / 32768;
    } else {
        // One channel spans the whole meter, hence 36 in place of 18: a magnitude of 64 gives 18.
        right = fnPeak8(pData, samples, 0, 1) * 36 / 128;
    }
    if (left == m_nLevelLeft && right == m_nLevelRight) return;
    m_nLevelLeft = left;
    m_nLevelRight = right;
    if (m_hWnd) {
        InvalidateRect(&m_rcMeter, TRUE);
        UpdateWindow();
    }
}

// The caller owns the bitmap; DoPaint and DoPaintSpectrum each load their own and free it through
// unique_hbitmap.
HBITMAP CuVoiceTestDlg::fnLoadMeterBitmap() {
    const bool mono = m_wfx.nChannels == 1;
    if (m_bImagesFromFiles) {
        HBITMAP bitmap = nullptr;
        fnLoadImageFile(&bitmap, nullptr, mono ? "one_channel.png" : "two_channel.png", nullptr);
        return bitmap;
    }
    return ::LoadBitmapA(ulfnGetMELVOXRCInst(),
                         MAKEINTRESOURCEA(mono ? IDB_VOICETEST_METER_MONO : IDB_VOICETEST_METER_STEREO));
}

int CuVoiceTestDlg::fnLoadImageFile(HBITMAP* phBitmap1, HBITMAP* phBitmap2, LPCSTR lpszFile1,
                                    LPCSTR lpszFile2) {
    HBITMAP* outs[2] = {phBitmap1, phBitmap2};
    LPCSTR names[2] = {lpszFile1, lpszFile2};
    for (HBITMAP* out : outs)
        if (out) *out = nullptr;

    char folder[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(AfxGetInstanceHandle(), folder, sizeof folder);
    if (length == 0 || length >= sizeof folder) return 0;
    char* slash = std::strrchr(folder, '\\');
    if (!slash) return 0;
    slash[1] = '\0';
    if (lstrlenA(folder) + lstrlenA("Bitmap\\DAZ\\") >= MAX_PATH) return 0;
    lstrcatA(folder, "Bitmap\\DAZ\\");

    // Held here until both loads have succeeded: if the second fails, the first is freed and the
    // outputs stay null.
    afx::unique_hbitmap loaded[2];
    for (int i = 0; i < 2; ++i) {
        if (!names[i]) continue;
        if (lstrlenA(folder) + lstrlenA(names[i]) >= MAX_PATH) return 0;
        char path[MAX_PATH];
        lstrcpyA(path, folder);
        lstrcatA(path, names[i]);
        loaded[i].reset(static_cast<HBITMAP>(::LoadImageA(
            nullptr, path, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_DEFAULTSIZE | LR_LOADFROMFILE)));
        if (!loaded[i]) return 0;
    }
    for (int i = 0; i < 2; ++i)
        if (outs[i]) *outs[i] = loaded[i].release();
    return 1;
}

BOOL CuVoiceTestDlg::OnEraseBkgnd(CDC* pDC) {
    return CDialog::OnEraseBkgnd(pDC);
}

void CuVoiceTestDlg::OnPaint() {
    CPaintDC dc(this);
    const int cx = m_rcMeter.right - m_rcMeter.left, cy = m_rcMeter.bottom - m_rcMeter.top;
    if (cx > 0 && cy > 0) {
        // The meter is put together off screen and copied in one block.
        CDC memory;
        afx::unique_hdc memoryDC(::CreateCompatibleDC(dc.m_hDC));
        afx::unique_hbitmap canvas(::CreateCompatibleBitmap(dc.m_hDC, cx, cy));
        if (memoryDC && canvas) {
            // The viewport origin set next shifts the canvas so that painting code can use the
            // dialog's own coordinates: with the meter at left 40, x = 40 falls on column 0. The
            // guard is declared after the canvas, so the bitmap is deselected before it is
            // deleted.
            afx::select_object_guard selected(memoryDC.get(), canvas.get());
            ::SetViewportOrgEx(memoryDC.get(), -m_rcMeter.left, -m_rcMeter.top, nullptr);
            memory.Attach(memoryDC.get());
            if (DoPaint(&memory)) {
                DoPaintSpectrum(&memory);
                ::BitBlt(dc.m_hDC, m_rcMeter.left, m_rcMeter.top, cx, cy, memoryDC.get(), m_rcMeter.left,
                         m_rcMeter.top, SRCCOPY);
            }
            // memoryDC owns the handle; left attached, CDC's destructor would delete it as well.
            memory.Detach();
        }
    }
    Default();
}

// Copies the unlit meter from the top left of the bitmap; DoPaintSpectrum then lays lit cells from
// lower in the same bitmap over it.
BOOL CuVoiceTestDlg::DoPaint(CDC* pDC) {
    afx::unique_hbitmap bitmap(fnLoadMeterBitmap());
    if (!bitmap) return FALSE;
    afx::unique_hdc source(::CreateCompatibleDC(pDC->m_hDC));
    if (!source) return FALSE;
    afx::select_object_guard selected(source.get(), bitmap.get());
    return ::BitBlt(pDC->m_hDC, m_rcMeter.left, m_rcMeter.top, m_rcMeter.right - m_rcMeter.left,
                    m_rcMeter.bottom - m_rcMeter.top, source.get(), 0, 0, SRCCOPY);
}

void CuVoiceTestDlg::DoPaintSpectrum(CDC* pDC) {
    afx::unique_hbitmap bitmap(fnLoadMeterBitmap());
    if (!bitmap) return;
    afx::unique_hdc source(::CreateCompatibleDC(pDC->m_hDC));
    if (!source) return;
    afx::select_object_guard selected(source.get(), bitmap.get());
    auto cell = [&](int x, int sourceX) {
        ::BitBlt(pDC->m_hDC, m_rcMeter.left + x, m_rcMeter.top + kCellY, kCellWidth, kCellHeight,
                 source.get(), sourceX, kLitRowY, SRCCOPY);
    };
    if (m_wfx.nChannels == 1) {
        for (int i = 0; i < 35; ++i)
            if (i < m_nLevelRight) cell(8 + kCellPitch * i, 8 + kCellPitch * i);
        return;
    }
    cell(127, 141); // the centre, always lit
    // Cells grow outward from the centre: the left side runs from 120 down to 120 - 7 * 16 = 8,
    // the right from 134 up to 246. A level of 9 lights nine cells on its side.
    for (int i = 0; i < 17; ++i) {
        if (i < m_nLevelLeft) cell(120 - kCellPitch * i, 120 - kCellPitch * i);
        if (i < m_nLevelRight) cell(134 + kCellPitch * i, 134 + kCellPitch * i);
    }
}

void CuVoiceTestDlg::fnPaint9CellBk(const CString& strType, const CString& strName, CDC* pDC) {
    ICorDrawingTool* tool = corGetDrawingTool("default");
    if (!tool || !pDC || !m_hWnd) return;
    RECT rc;
    GetClientRect(&rc);
    CORDRAWCTX* ctx = tool->BeginDraw(pDC->m_hDC, rc);
    if (!ctx) return;
    if (ICorBitmap* bitmap = tool->GetBitmap(strType, strName)) {
        bitmap->SetRect(rc);
        tool->Draw(ctx, bitmap);
    }
    tool->EndDraw(ctx, TRUE);
}

LRESULT CuVoiceTestDlg::OnMicVolSlider(WPARAM wParam, LPARAM) {
    // Presses are ignored: a click on the track reaches the mixer with the release that follows,
    // or the first drag.
    const UINT event = LOWORD(wParam), part = HIWORD(wParam);
    if (part == CuAudSlider::PART_THUMB &&
        (event == CuAudSlider::EVENT_RELEASE || event == CuAudSlider::EVENT_DRAG))
        m_mixer.fnSetVolume(m_slider.fnGetPos());
    return 0;
}

// Follows volume changes, including those the slider caused itself. That cannot loop: fnSetPos
// sends no notice to the dialog, and returns at once when the position is the same.
LRESULT CuVoiceTestDlg::OnMixerCtrlChange(WPARAM wParam, LPARAM) {
    if (!m_mixer.fnGetMixerHandle() || reinterpret_cast<HMIXER>(wParam) != m_mixer.fnGetMixerHandle())
        return -1;
    const DWORD volume = m_mixer.fnGetVolume();
    if (m_slider.GetSafeHwnd() && volume != 0xFFFFFFFF) m_slider.fnSetPos(volume);
    return 1;
}

// Returns IDOK or IDCANCEL, or -1 when the dialog could not be made or something threw; no
// exception may cross the C interface.
extern "C" int __cdecl ulShowVoiceTestDlg(tWAVEFORMATEX wfx, int bImagesFromFiles) {
    try {
        CuVoiceTestDlg dialog(nullptr);
        dialog.fnInit(wfx, bImagesFromFiles);
        return static_cast<int>(dialog.DoModal());
    } catch (...) {
        return -1;
    }
}

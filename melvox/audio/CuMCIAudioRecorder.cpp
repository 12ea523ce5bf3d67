// The capture thread: four 64000-byte buffers cycle between the wave-input
// device and this thread, which appends each full one to the WAV file.
#include "CuMCIAudioRecorder.h"
#include "CuRecorderRegistry.h"
#include "MelvoxModule.h"
#include "MelvoxStrings.h"
#include "WaveInApi.h"
#include "corcomm.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {
constexpr int kModuleRecorder = 19072;
constexpr int kSeverityError = 2;
constexpr WPARAM kStopPass = 1;
constexpr UINT kWatchPeriodMs = 250;
// A device is taken for dead after this many buffer periods without a
// buffer, and never sooner than the floor; before its first buffer it gets
// the start-up grace (a new sound server can take 2 s and more to deliver).
constexpr DWORD kStallPeriods = 4;
constexpr DWORD kStallFloorMs = 2000;
constexpr DWORD kStartGraceMs = 10000;

enum Function {
    kFuncInitialResource = 0,
    kFuncInitSyncEvent = 1,
    kFuncInitAudioCaptureBuf = 2,
    kFuncOpenAudioDevice = 3,
    kFuncAddBuffers = 4,
    kFuncStartCapture = 5,
    kFuncStopCapture = 6,
    kFuncBufferFull = 7,
    kFuncReleaseResource = 8,
    kFuncWatchdog = 9,
};

void fnOwnError(int stringId, int funcIndex, int placeIndex) {
    ufnSetErrorByStringID(stringId, MVX_ERR_OWN_TEXT, kSeverityError, kModuleRecorder, funcIndex, placeIndex);
}

void fnSharedError(int code, int funcIndex, int placeIndex) {
    corSetDllErrInfo(nullptr, code, kSeverityError, kModuleRecorder, funcIndex, placeIndex);
}

// waveInOpen's answers as the recorder reports them: string id and place.
struct OpenError {
    MMRESULT result;
    int stringId;
    int placeIndex;
};
constexpr OpenError kOpenErrors[] = {
    {MMSYSERR_ALLOCATED, IDS_MVX_DEVICE_ALLOCATED, 1}, {MMSYSERR_BADDEVICEID, IDS_MVX_BAD_DEVICE_ID, 2},
    {MMSYSERR_NODRIVER, IDS_MVX_NO_DRIVER, 3},         {MMSYSERR_NOMEM, IDS_MVX_NO_MEMORY, 4},
    {WAVERR_BADFORMAT, IDS_MVX_BAD_FORMAT, 5},
};

WaveInApi& device() {
    return *mvxWaveInApi();
}

// KSDATAFORMAT_SUBTYPE_PCM and _IEEE_FLOAT, spelled out so no GUID library
// needs linking.
constexpr GUID kSubtypePcm = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
constexpr GUID kSubtypeFloat = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
constexpr WORD kExtensibleExtra = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);

bool fnPcmBits(WORD bits) {
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}
bool fnFloatBits(WORD bits) {
    return bits == 32 || bits == 64;
}

constexpr UINT kHeaderSize = sizeof(WAVEHDR);
static_assert(sizeof(WAVEHDR) == 32, "the header size the device is given");
} // namespace

IMPLEMENT_DYNCREATE(CuMCIAudioRecorder, CWinThread)

BEGIN_MESSAGE_MAP(CuMCIAudioRecorder, CWinThread)
ON_THREAD_MESSAGE(MM_WIM_DATA, OnBufferFull)
ON_THREAD_MESSAGE(MVX_WM_RECORDER, OnStopCapture)
ON_THREAD_MESSAGE(WM_TIMER, OnWatchdog)
END_MESSAGE_MAP()

CuMCIAudioRecorder::CuMCIAudioRecorder()
    : m_bReady(0), m_bCapturing(0), m_hNotifyWnd(nullptr), m_dwReserved(0), m_hWaveIn(nullptr),
      m_dwBytesWritten(0), m_hModulePin(nullptr), m_nPassPosted(0), m_nPassAnswered(0), m_bDiskFull(false),
      m_bBuffersHeld(false), m_nWatchTimer(0), m_dwLastDelivery(0), m_bDelivered(0), m_bStalled(0) {
    std::memset(&m_wfx, 0, sizeof m_wfx);
    std::memset(m_szDiskPath, 0, sizeof m_szDiskPath);
    std::memset(m_waveHdr, 0, sizeof m_waveHdr);
    std::memset(&m_wfxDevice, 0, sizeof m_wfxDevice);
    std::memset(m_szFolder, 0, sizeof m_szFolder);
}

CuMCIAudioRecorder::~CuMCIAudioRecorder() = default;

BOOL CuMCIAudioRecorder::InitInstance() {
    // Ended and deleted by ufnDestroyMCIAudioRecorder, which waits for it.
    m_bAutoDelete = FALSE;
    // The watchdog of a device that stops delivering; without the timer a
    // dead device is simply not noticed.
    m_nWatchTimer = SetTimer(nullptr, 0, kWatchPeriodMs, nullptr);
    return TRUE;
}

int CuMCIAudioRecorder::ExitInstance() {
    const int code = CWinThread::ExitInstance();
    if (m_nWatchTimer) KillTimer(nullptr, m_nWatchTimer);
    m_nWatchTimer = 0;
    HMODULE pin = m_hModulePin;
    if (!pin) return code;
    // The reference on Melvox goes with the thread's last instruction, which
    // is the system's: the class library's own end of the thread (its
    // temporary window map; nothing to delete) is done here instead.
    m_hModulePin = nullptr;
    CWnd::DeleteTempMap();
    FreeLibraryAndExitThread(pin, static_cast<DWORD>(code));
}

// ---------------------------------------------------------------------------
// Preparing

int CuMCIAudioRecorder::fnInitialResource(DS_ULAUDIORECORDER_PARAM* pParam) {
    try {
        // A missing record or format is all zeros: the device refuses it.
        if (m_bBuffersHeld) {
            // The device still holds this object's buffers: they are not reused.
            fnOwnError(IDS_MVX_PREPARE_BUFFER, kFuncAddBuffers, 2);
            return 0;
        }
        m_hNotifyWnd = pParam ? pParam->hNotifyWnd : nullptr;
        std::memset(&m_wfx, 0, sizeof m_wfx);
        std::memset(&m_wfxDevice, 0, sizeof m_wfxDevice);
        if (pParam && pParam->pWaveFormat) {
            std::memcpy(&m_wfx, pParam->pWaveFormat, sizeof m_wfx);
            // An extensible format comes as its whole record, or not at all.
            const bool whole = m_wfx.wFormatTag == WAVE_FORMAT_EXTENSIBLE && m_wfx.cbSize >= kExtensibleExtra;
            std::memcpy(&m_wfxDevice, pParam->pWaveFormat, whole ? sizeof m_wfxDevice : sizeof m_wfx);
            if (!whole) m_wfxDevice.Format.cbSize = 0;
        }
        m_bDiskFull = false;
        m_bStalled = 0;
        m_bDelivered = 0;
        m_strFileName = pParam && pParam->pszFileName ? pParam->pszFileName : "";
        m_dwReserved = pParam ? pParam->dwReserved : 0;

        if (!fnInitSyncEvent() || !fnInitAudioCaptureBuf() || !fnInitAudioDevice() ||
            !m_audioFile.fnOpen(m_strFileName, 0, &m_wfxDevice.Format)) {
            fnReleaseResource();
            return 0;
        }
        m_szDiskPath[0] = '\0';
        m_szFolder[0] = '\0';
        // The free space is asked of the file's own folder: a folder can be a
        // disk of its own (a mount), which its drive's root knows nothing of.
        char folder[MAX_PATH] = {};
        corSplitPathname(m_audioFile.fnGetFileName(), folder, m_szDiskPath);
        if (std::strlen(m_szDiskPath) + std::strlen(folder) < sizeof m_szFolder) {
            std::strcpy(m_szFolder, m_szDiskPath);
            std::strcat(m_szFolder, folder);
        }
        if (!m_szDiskPath[0]) {
            fnSharedError(CORSTR_NO_DISK, kFuncInitialResource, 0);
            fnReleaseResource();
            return 0;
        }
        m_bReady = 1;
        return 1;
    } catch (...) {
        // Copying the name ran out of memory.
        fnSharedError(CORSTR_NO_MEMORY, kFuncInitialResource, 0);
        fnReleaseResource();
        return 0;
    }
}

int CuMCIAudioRecorder::fnInitSyncEvent() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_hSyncEvent.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (m_hSyncEvent) return 1;
    fnSharedError(CORSTR_NO_EVENT, kFuncInitSyncEvent, 0);
    return 0;
}

int CuMCIAudioRecorder::fnInitAudioCaptureBuf() {
    std::lock_guard<std::mutex> guard(m_lock);
    try {
        for (auto& buffer : m_pCaptureBuf)
            buffer.reset(new char[MVX_CAPTURE_BUFFER_BYTES]);
        return 1;
    } catch (const std::bad_alloc&) {
    } catch (CMemoryException* e) {
        e->Delete();
    }
    // The buffers made before are freed by the release that follows.
    fnSharedError(CORSTR_NO_MEMORY, kFuncInitAudioCaptureBuf, 0);
    return 0;
}

int CuMCIAudioRecorder::fnInitAudioDevice() {
    if (fnOpenAudioDevice() && fnAddAudioCaptureBufToDevice()) return 1;
    if (m_hWaveIn) {
        // Buffers queued before a failure come back first; none is written.
        device().reset(m_hWaveIn);
        fnCloseDevice(kFuncAddBuffers);
    }
    return 0;
}

int CuMCIAudioRecorder::fnOpenAudioDevice() {
    if (device().getNumDevs() == 0) {
        fnOwnError(IDS_MVX_NO_CAPTURE_DEVICE, kFuncOpenAudioDevice, 0);
        return 0;
    }
    if (!fnCheckFormat()) {
        m_hWaveIn = nullptr;
        fnOwnError(IDS_MVX_BAD_FORMAT, kFuncOpenAudioDevice, 5);
        return 0;
    }
    const MMRESULT result =
        device().open(&m_hWaveIn, WAVE_MAPPER, &m_wfxDevice.Format, m_nThreadID, 0, CALLBACK_THREAD);
    if (result == MMSYSERR_NOERROR) return 1;
    m_hWaveIn = nullptr;
    for (const OpenError& e : kOpenErrors)
        if (e.result == result) fnOwnError(e.stringId, kFuncOpenAudioDevice, e.placeIndex);
    return 0;
}

int CuMCIAudioRecorder::fnCheckFormat() {
    WAVEFORMATEX& f = m_wfxDevice.Format;
    if (!f.nChannels || !f.nSamplesPerSec) return 0;
    switch (f.wFormatTag) {
    case WAVE_FORMAT_PCM:
        if (!fnPcmBits(f.wBitsPerSample)) return 0;
        f.cbSize = 0;
        break;
    case WAVE_FORMAT_IEEE_FLOAT:
        if (!fnFloatBits(f.wBitsPerSample)) return 0;
        f.cbSize = 0;
        break;
    case WAVE_FORMAT_EXTENSIBLE: {
        if (f.cbSize < kExtensibleExtra) return 0; // not the whole record
        const bool isFloat = IsEqualGUID(m_wfxDevice.SubFormat, kSubtypeFloat);
        if (!isFloat && !IsEqualGUID(m_wfxDevice.SubFormat, kSubtypePcm)) return 0;
        if (isFloat ? !fnFloatBits(f.wBitsPerSample) : !fnPcmBits(f.wBitsPerSample)) return 0;
        WORD& valid = m_wfxDevice.Samples.wValidBitsPerSample;
        if (valid > f.wBitsPerSample) return 0;
        if (!valid) valid = f.wBitsPerSample;
        f.cbSize = kExtensibleExtra; // nothing past the record is read
        break;
    }
    default:
        return 0;
    }
    // The derived fields follow from the others; a host's wrong ones would
    // make the device and every reader of the file count differently.
    const DWORD blockAlign = DWORD(f.nChannels) * (f.wBitsPerSample / 8);
    if (blockAlign > 0xFFFF || f.nSamplesPerSec > 0xFFFFFFFFu / blockAlign) return 0;
    f.nBlockAlign = static_cast<WORD>(blockAlign);
    f.nAvgBytesPerSec = blockAlign * f.nSamplesPerSec;
    std::memcpy(&m_wfx, &f, sizeof m_wfx);
    return 1;
}

int CuMCIAudioRecorder::fnAddAudioCaptureBufToDevice() {
    for (int i = 0; i < MVX_CAPTURE_BUFFERS; ++i) {
        WAVEHDR& hdr = m_waveHdr[i];
        std::memset(&hdr, 0, sizeof hdr);
        hdr.lpData = m_pCaptureBuf[i].get();
        hdr.dwBufferLength = MVX_CAPTURE_BUFFER_BYTES;
        hdr.dwUser = static_cast<DWORD_PTR>(i);
        if (device().prepareHeader(m_hWaveIn, &hdr, kHeaderSize) != MMSYSERR_NOERROR) {
            fnOwnError(IDS_MVX_PREPARE_BUFFER, kFuncAddBuffers, 0);
            return 0;
        }
    }
    for (WAVEHDR& hdr : m_waveHdr) {
        if (device().addBuffer(m_hWaveIn, &hdr, kHeaderSize) != MMSYSERR_NOERROR) {
            fnOwnError(IDS_MVX_PREPARE_BUFFER, kFuncAddBuffers, 1);
            return 0;
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Capturing

int CuMCIAudioRecorder::fnStartCaputre() {
    if (!m_bReady) return 0;
    m_dwLastDelivery = GetTickCount();
    InterlockedExchange(reinterpret_cast<volatile LONG*>(&m_bCapturing), 1);
    if (device().start(m_hWaveIn) == MMSYSERR_NOERROR) return 1;
    InterlockedExchange(reinterpret_cast<volatile LONG*>(&m_bCapturing), 0);
    fnOwnError(IDS_MVX_START_RECORDING, kFuncStartCapture, 1);
    return 0;
}

LRESULT CuMCIAudioRecorder::OnBufferFull(WPARAM wParam, LPARAM lParam) {
    // Any thread of any process can post to this one: only our own four
    // headers, as the device hands them back, are taken.
    auto* pHdr = reinterpret_cast<WAVEHDR*>(lParam);
    const int index = static_cast<int>(pHdr - m_waveHdr);
    if (pHdr < m_waveHdr || pHdr >= m_waveHdr + MVX_CAPTURE_BUFFERS || pHdr != &m_waveHdr[index]) return 0;
    if (!m_bCapturing || pHdr->dwBufferLength == 0 || pHdr->dwUser != static_cast<DWORD_PTR>(index)) return 0;
    m_dwLastDelivery = GetTickCount();
    m_bDelivered = 1;
    if (fnCheckDataLost()) fnNotify(MVX_RECORDER_DATA_LOST);

    // Asked outside the lock: the caller's thread never waits for the disk.
    // An unknown answer (negative) is "write and see".
    const DWORD bytes = std::min<DWORD>(pHdr->dwBytesRecorded, MVX_CAPTURE_BUFFER_BYTES);
    const double freeBytes = m_bDiskFull ? 0.0 : corGetDiskFreeSpace(m_szFolder);

    std::lock_guard<std::mutex> guard(m_lock);
    // Capture ended while the disk was asked: the buffer is the reset's.
    if (!m_bCapturing) return 0;
    // Closed early because the device would not stop: the rest is not written.
    if (m_audioFile.fnIsOpened()) {
        // The file ends where the sound stops being continuous: once a
        // buffer is dropped, no later one is appended. A WAV file's 2 GB are
        // its disk; a write that falls short is a full disk too (the file
        // is cut back to the last whole buffer).
        bool dropped = m_bDiskFull || (freeBytes >= 0 && static_cast<double>(bytes) >= freeBytes) ||
                       !m_audioFile.fnCanAppend(bytes);
        if (!dropped) {
            if (m_audioFile.fnWriteData(pHdr->lpData, bytes))
                m_dwBytesWritten += bytes;
            else
                dropped = true;
        }
        if (dropped) {
            m_bDiskFull = true;
            fnNotify(MVX_RECORDER_DISK_FULL);
        }
    }
    fnRequeue(reinterpret_cast<HWAVEIN>(wParam), index);
    return 0;
}

void CuMCIAudioRecorder::fnRequeue(HWAVEIN hWaveIn, int index) {
    WAVEHDR& hdr = m_waveHdr[index];
    if (device().unprepareHeader(hWaveIn, &hdr, kHeaderSize) != MMSYSERR_NOERROR) {
        // The device still counts it as its own: it is left to the device.
        fnOwnError(IDS_MVX_PREPARE_BUFFER, kFuncBufferFull, 3);
        fnNotify(MVX_RECORDER_WRITE_FAILED);
        return;
    }
    std::memset(&hdr, 0, sizeof hdr);
    hdr.lpData = m_pCaptureBuf[index].get();
    hdr.dwBufferLength = MVX_CAPTURE_BUFFER_BYTES;
    hdr.dwUser = static_cast<DWORD_PTR>(index);
    if (device().prepareHeader(hWaveIn, &hdr, kHeaderSize) != MMSYSERR_NOERROR) {
        fnOwnError(IDS_MVX_PREPARE_BUFFER, kFuncBufferFull, 1);
        fnNotify(MVX_RECORDER_WRITE_FAILED);
    } else if (device().addBuffer(hWaveIn, &hdr, kHeaderSize) != MMSYSERR_NOERROR) {
        fnOwnError(IDS_MVX_PREPARE_BUFFER, kFuncBufferFull, 2);
        fnNotify(MVX_RECORDER_WRITE_FAILED);
    }
}

int CuMCIAudioRecorder::fnCheckDataLost() {
    int done = 0;
    for (const WAVEHDR& hdr : m_waveHdr)
        if (reinterpret_cast<const volatile DWORD&>(hdr.dwFlags) & WHDR_DONE) ++done;
    return done == MVX_CAPTURE_BUFFERS;
}

void CuMCIAudioRecorder::fnNotify(WPARAM reason, bool send) {
    if (!m_hNotifyWnd) return;
    if (send)
        SendMessageA(m_hNotifyWnd, MVX_WM_RECORDER, reason, 0);
    else
        PostMessageA(m_hNotifyWnd, MVX_WM_RECORDER, reason, 0);
}

unsigned long CuMCIAudioRecorder::fnGetPosition() {
    if (!m_bCapturing) return 0;
    if (fnCheckDataLost()) fnNotify(MVX_RECORDER_DATA_LOST, true);
    MMTIME time = {};
    time.wType = TIME_SAMPLES;
    if (device().getPosition(m_hWaveIn, &time, sizeof time) != MMSYSERR_NOERROR) return 0;
    const unsigned long rate = m_wfx.nSamplesPerSec;
    switch (time.wType) {
    case TIME_SAMPLES:
        return time.u.sample;
    case TIME_BYTES: {
        // A format of fewer than 8 bits or no channels has no byte position.
        const unsigned sampleBytes = m_wfx.wBitsPerSample / 8;
        if (!sampleBytes || !m_wfx.nChannels) return 0;
        return time.u.cb / sampleBytes / m_wfx.nChannels;
    }
    case TIME_MS:
        // In 64 bits: milliseconds × rate passes 32 bits after 97 s at 44.1 kHz.
        return static_cast<unsigned long>(static_cast<unsigned long long>(time.u.ms) * rate / 1000);
    case TIME_SMPTE: {
        const auto& s = time.u.smpte;
        double seconds = s.hour * 3600.0 + s.min * 60.0 + s.sec;
        if (s.fps) seconds += static_cast<double>(s.frame) / s.fps;
        return static_cast<unsigned long>(std::trunc(seconds * rate));
    }
    default:
        return 0;
    }
}

int CuMCIAudioRecorder::fnHasRecord() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_dwBytesWritten != 0;
}

// ---------------------------------------------------------------------------
// Stopping and releasing

LRESULT CuMCIAudioRecorder::OnStopCapture(WPARAM, LPARAM lParam) {
    // After a pass that timed out the caller may have closed the event.
    std::lock_guard<std::mutex> guard(m_lock);
    const LONG pass = static_cast<LONG>(lParam);
    if (pass > m_nPassAnswered) InterlockedExchange(&m_nPassAnswered, pass);
    if (m_hSyncEvent) SetEvent(m_hSyncEvent.get());
    return 0;
}

LRESULT CuMCIAudioRecorder::OnWatchdog(WPARAM, LPARAM) {
    if (!m_bCapturing || m_bStalled) return 0;
    if (GetTickCount() - m_dwLastDelivery < fnStallLimitMs()) return 0;
    // Wine tells nothing when the sound server goes: silence from the device
    // for several buffer periods is the only sign. The file stays as it is,
    // complete up to the last buffer.
    m_bStalled = 1;
    fnOwnError(IDS_MVX_DEVICE_STALLED, kFuncWatchdog, 0);
    fnNotify(MVX_RECORDER_DEVICE_STALLED);
    return 0;
}

DWORD CuMCIAudioRecorder::fnStallLimitMs() const {
    const DWORD rate = m_wfx.nAvgBytesPerSec ? m_wfx.nAvgBytesPerSec : 1;
    const DWORD periods = static_cast<DWORD>(
        std::min<unsigned long long>(1000ull * MVX_CAPTURE_BUFFER_BYTES * kStallPeriods / rate, 600000ull));
    return std::max(periods, m_bDelivered ? kStallFloorMs : kStartGraceMs);
}

bool CuMCIAudioRecorder::fnSyncWithThread() {
    HANDLE event = m_hSyncEvent.get();
    if (!event) return false;
    const LONG pass = ++m_nPassPosted;
    if (!::PostThreadMessageA(m_nThreadID, MVX_WM_RECORDER, kStopPass, pass)) return false;
    const DWORD timeout = device().stopPassTimeoutMs;
    const DWORD start = GetTickCount();
    for (;;) {
        // An answer that comes after the look sets the event again; a late
        // answer to an earlier pass only wakes the wait once more.
        if (m_nPassAnswered >= pass) return true;
        const DWORD spent = GetTickCount() - start;
        if (spent >= timeout) return false;
        const DWORD wait = WaitForSingleObject(event, timeout - spent);
        if (wait == WAIT_OBJECT_0) {
            if (!ResetEvent(event)) return m_nPassAnswered >= pass;
        } else if (wait != WAIT_TIMEOUT) {
            return false;
        }
    }
}

void CuMCIAudioRecorder::fnEndCapturing() {
    std::lock_guard<std::mutex> guard(m_lock);
    InterlockedExchange(reinterpret_cast<volatile LONG*>(&m_bCapturing), 0);
}

bool CuMCIAudioRecorder::fnCloseDevice(int funcIndex) {
    bool held = false;
    {
        // A thread still busy after a timed-out pass finishes its buffer
        // first; it then finds capture over and touches nothing.
        std::lock_guard<std::mutex> guard(m_lock);
        for (WAVEHDR& hdr : m_waveHdr)
            if ((hdr.dwFlags & WHDR_PREPARED) &&
                device().unprepareHeader(m_hWaveIn, &hdr, kHeaderSize) != MMSYSERR_NOERROR)
                held = true;
    }
    if (held) fnOwnError(IDS_MVX_STOP_RECORDING, funcIndex, 2);
    if (device().close(m_hWaveIn) != MMSYSERR_NOERROR) {
        if (!held) fnOwnError(IDS_MVX_STOP_RECORDING, funcIndex, 3);
        held = true;
    }
    m_hWaveIn = nullptr;
    // The device may still write into them: they stay for good.
    if (held) m_bBuffersHeld = true;
    return !held;
}

void CuMCIAudioRecorder::fnCloseFile() {
    // Waits for a write in progress: what it writes is in the file.
    std::lock_guard<std::mutex> guard(m_lock);
    m_audioFile.fnClose();
}

int CuMCIAudioRecorder::fnStopCapture() {
    int result = 1;
    if (device().stop(m_hWaveIn) != MMSYSERR_NOERROR) {
        fnOwnError(IDS_MVX_STOP_RECORDING, kFuncStopCapture, 1);
        fnCloseFile();
        result = 0;
    }
    // Every buffer the device returned so far, the partly filled one that
    // waveInStop gave back among them, is written when the thread answers.
    // A pass that times out is no error: the lock keeps the two threads apart.
    fnSyncWithThread();
    fnEndCapturing();
    device().reset(m_hWaveIn);
    fnSyncWithThread();
    if (m_hWaveIn && !fnCloseDevice(kFuncStopCapture)) result = 0;
    fnCloseFile();
    fnReleaseResource();
    return result;
}

void CuMCIAudioRecorder::fnReleaseResource() {
    if (m_hWaveIn) {
        fnEndCapturing();
        device().reset(m_hWaveIn);
        fnSyncWithThread();
        fnCloseDevice(kFuncReleaseResource);
    }
    m_bReady = 0;
    InterlockedExchange(reinterpret_cast<volatile LONG*>(&m_bCapturing), 0);
    std::lock_guard<std::mutex> guard(m_lock);
    m_hNotifyWnd = nullptr;
    std::memset(&m_wfx, 0, sizeof m_wfx);
    if (m_audioFile.fnIsOpened()) m_audioFile.fnClose();
    if (!m_bBuffersHeld)
        for (auto& buffer : m_pCaptureBuf)
            buffer.reset();
    m_strFileName.Empty();
    m_dwReserved = 0;
    m_hSyncEvent.reset();
}

// ---------------------------------------------------------------------------
// Creating and ending

extern "C" CuMCIAudioRecorder* __cdecl ufnCreateMCIAudioRecorder() {
    CuMCIAudioRecorder* pRecorder = nullptr;
    try {
        CuRecorderRegistry::fnCreate(&pRecorder);
    } catch (...) {
        return nullptr;
    }
    return pRecorder;
}

extern "C" int __cdecl ufnDestroyMCIAudioRecorder(CuMCIAudioRecorder* pRecorder) {
    try {
        // Looked up by address, never dereferenced unless it is one of ours.
        return CuRecorderRegistry::fnDestroy(CuRecorderRegistry::fnIdOf(pRecorder));
    } catch (...) {
        return 0;
    }
}

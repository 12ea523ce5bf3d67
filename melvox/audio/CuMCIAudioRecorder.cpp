// The capture thread: four 64000-byte buffers cycle between the wave-input
// device and this thread, which appends each full one to the WAV file.
#include "CuMCIAudioRecorder.h"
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
constexpr DWORD kPassTimeoutMs = 5000;
constexpr WPARAM kStopPass = 1;

enum Function {
    kFuncInitialResource = 0,
    kFuncInitSyncEvent = 1,
    kFuncInitAudioCaptureBuf = 2,
    kFuncOpenAudioDevice = 3,
    kFuncAddBuffers = 4,
    kFuncStartCapture = 5,
    kFuncStopCapture = 6,
    kFuncBufferFull = 7,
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

constexpr UINT kHeaderSize = sizeof(WAVEHDR);
static_assert(sizeof(WAVEHDR) == 32, "the header size the device is given");
} // namespace

IMPLEMENT_DYNCREATE(CuMCIAudioRecorder, CWinThread)

BEGIN_MESSAGE_MAP(CuMCIAudioRecorder, CWinThread)
ON_THREAD_MESSAGE(MM_WIM_DATA, OnBufferFull)
ON_THREAD_MESSAGE(MVX_WM_RECORDER, OnStopCapture)
END_MESSAGE_MAP()

CuMCIAudioRecorder::CuMCIAudioRecorder()
    : m_bReady(0), m_bCapturing(0), m_hNotifyWnd(nullptr), m_dwReserved(0), m_hWaveIn(nullptr),
      m_dwBytesWritten(0) {
    std::memset(&m_wfx, 0, sizeof m_wfx);
    std::memset(m_szDiskPath, 0, sizeof m_szDiskPath);
    std::memset(m_waveHdr, 0, sizeof m_waveHdr);
}

CuMCIAudioRecorder::~CuMCIAudioRecorder() = default;

BOOL CuMCIAudioRecorder::InitInstance() {
    m_bAutoDelete = TRUE;
    return TRUE;
}

int CuMCIAudioRecorder::ExitInstance() {
    return CWinThread::ExitInstance();
}

// ---------------------------------------------------------------------------
// Preparing

int CuMCIAudioRecorder::fnInitialResource(DS_ULAUDIORECORDER_PARAM* pParam) {
    try {
        // A missing record or format is all zeros: the device refuses it.
        m_hNotifyWnd = pParam ? pParam->hNotifyWnd : nullptr;
        std::memset(&m_wfx, 0, sizeof m_wfx);
        if (pParam && pParam->pWaveFormat) std::memcpy(&m_wfx, pParam->pWaveFormat, sizeof m_wfx);
        m_strFileName = pParam && pParam->pszFileName ? pParam->pszFileName : "";
        m_dwReserved = pParam ? pParam->dwReserved : 0;

        if (!fnInitSyncEvent() || !fnInitAudioCaptureBuf() || !fnInitAudioDevice() ||
            !m_audioFile.fnOpen(m_strFileName, 0, &m_wfx)) {
            fnReleaseResource();
            return 0;
        }
        m_szDiskPath[0] = '\0';
        corSplitPathname(m_audioFile.fnGetFileName(), nullptr, m_szDiskPath);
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
        for (WAVEHDR& hdr : m_waveHdr)
            if (hdr.dwFlags & WHDR_PREPARED) device().unprepareHeader(m_hWaveIn, &hdr, kHeaderSize);
        device().close(m_hWaveIn);
        m_hWaveIn = nullptr;
    }
    return 0;
}

int CuMCIAudioRecorder::fnOpenAudioDevice() {
    if (device().getNumDevs() == 0) {
        fnOwnError(IDS_MVX_NO_CAPTURE_DEVICE, kFuncOpenAudioDevice, 0);
        return 0;
    }
    const MMRESULT result = device().open(&m_hWaveIn, WAVE_MAPPER, reinterpret_cast<LPCWAVEFORMATEX>(&m_wfx),
                                          m_nThreadID, 0, CALLBACK_THREAD);
    if (result == MMSYSERR_NOERROR) return 1;
    m_hWaveIn = nullptr;
    for (const OpenError& e : kOpenErrors)
        if (e.result == result) fnOwnError(e.stringId, kFuncOpenAudioDevice, e.placeIndex);
    return 0;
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

    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bCapturing || pHdr->dwBufferLength == 0 || pHdr->dwUser != static_cast<DWORD_PTR>(index)) return 0;
    if (fnCheckDataLost()) fnNotify(MVX_RECORDER_DATA_LOST);

    // Closed early because the device would not stop: the rest is not written.
    if (m_audioFile.fnIsOpened()) {
        const DWORD bytes = std::min<DWORD>(pHdr->dwBytesRecorded, MVX_CAPTURE_BUFFER_BYTES);
        const double freeBytes = corGetDiskFreeSpace(m_szDiskPath);
        // A WAV file's 2 GB are its disk: past them the buffer is dropped as
        // on a full disk, and the file stays complete up to there.
        if (static_cast<double>(bytes) < freeBytes && m_audioFile.fnCanAppend(bytes)) {
            if (m_audioFile.fnWriteData(pHdr->lpData, bytes))
                m_dwBytesWritten += bytes;
            else
                fnNotify(MVX_RECORDER_WRITE_FAILED);
        } else {
            fnNotify(MVX_RECORDER_DISK_FULL);
        }
    }
    fnRequeue(reinterpret_cast<HWAVEIN>(wParam), index);
    return 0;
}

void CuMCIAudioRecorder::fnRequeue(HWAVEIN hWaveIn, int index) {
    WAVEHDR& hdr = m_waveHdr[index];
    device().unprepareHeader(hWaveIn, &hdr, kHeaderSize);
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

LRESULT CuMCIAudioRecorder::OnStopCapture(WPARAM, LPARAM) {
    // After a pass that timed out the caller may have closed the event.
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_hSyncEvent) SetEvent(m_hSyncEvent.get());
    return 0;
}

void CuMCIAudioRecorder::fnSyncWithThread(bool resetAfter) {
    HANDLE event = m_hSyncEvent.get();
    if (!event) return;
    ::PostThreadMessageA(m_nThreadID, MVX_WM_RECORDER, kStopPass, 0);
    WaitForSingleObject(event, kPassTimeoutMs);
    if (resetAfter) ResetEvent(event);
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
    fnSyncWithThread(true);
    InterlockedExchange(reinterpret_cast<volatile LONG*>(&m_bCapturing), 0);
    device().reset(m_hWaveIn);
    fnSyncWithThread(false);
    {
        // A thread still busy after a timed-out pass finishes its buffer
        // first; it then finds capture over and touches nothing.
        std::lock_guard<std::mutex> guard(m_lock);
        for (WAVEHDR& hdr : m_waveHdr)
            if (hdr.dwFlags & WHDR_PREPARED) device().unprepareHeader(m_hWaveIn, &hdr, kHeaderSize);
    }
    device().close(m_hWaveIn);
    m_hWaveIn = nullptr;
    fnCloseFile();
    fnReleaseResource();
    return result;
}

void CuMCIAudioRecorder::fnReleaseResource() {
    if (m_hWaveIn) {
        device().reset(m_hWaveIn);
        ::PostThreadMessageA(m_nThreadID, MVX_WM_RECORDER, kStopPass, 0);
        if (m_hSyncEvent) WaitForSingleObject(m_hSyncEvent.get(), kPassTimeoutMs);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            for (WAVEHDR& hdr : m_waveHdr)
                if (hdr.dwFlags & WHDR_PREPARED) device().unprepareHeader(m_hWaveIn, &hdr, kHeaderSize);
        }
        device().close(m_hWaveIn);
        m_hWaveIn = nullptr;
    }
    m_bReady = 0;
    InterlockedExchange(reinterpret_cast<volatile LONG*>(&m_bCapturing), 0);
    std::lock_guard<std::mutex> guard(m_lock);
    m_hNotifyWnd = nullptr;
    std::memset(&m_wfx, 0, sizeof m_wfx);
    if (m_audioFile.fnIsOpened()) m_audioFile.fnClose();
    for (auto& buffer : m_pCaptureBuf)
        buffer.reset();
    m_strFileName.Empty();
    m_dwReserved = 0;
    m_hSyncEvent.reset();
}

// ---------------------------------------------------------------------------
// Creating and ending

extern "C" CuMCIAudioRecorder* __cdecl ufnCreateMCIAudioRecorder() {
    try {
        return static_cast<CuMCIAudioRecorder*>(
            AfxBeginThread(RUNTIME_CLASS(CuMCIAudioRecorder), THREAD_PRIORITY_NORMAL, 0, 0, nullptr));
    } catch (...) {
        return nullptr;
    }
}

extern "C" int __cdecl ufnDestroyMCIAudioRecorder(CuMCIAudioRecorder* pRecorder) {
    if (!pRecorder) return 0;
    try {
        pRecorder->fnReleaseResource();
    } catch (...) {
    }
    PostThreadMessageA(pRecorder->m_nThreadID, WM_QUIT, 0, 0);
    return 1;
}

// The audio file: WAV writing through the multimedia file functions, reading
// through the media library.
#include "CuAudioFile.h"
#include "WavSizeKeeper.h"
#include "afxhandles.h"
#include "corcomm.h"
#include <climits>
#include <cstddef>
#include <cstring>
#include <string>

namespace {
constexpr int kModuleAudioFile = 19071;
constexpr int kSeverityError = 2;
constexpr int kErrFileCreate = 4008; // shared string: format with the path
constexpr int kErrFileWrite = 2003;
constexpr int kFuncInitOutputFile = 0;
constexpr int kFuncWriteData = 1;
constexpr LONG kFormatChunkBytes = 16; // PCMWAVEFORMAT: the six fields, no extra size
constexpr DWORD kMaxMediaPath = sizeof(VIDDATA::szPath) - 1;

// Where the next write lands: mmio keeps it, so asking costs no system call
// (mmioSeek(SEEK_CUR) goes to the file every time). -1 without a file.
LONG filePosition(HMMIO hmmio) {
    MMIOINFO info;
    if (!hmmio || mmioGetInfo(hmmio, &info, 0) != MMSYSERR_NOERROR) return -1;
    return info.pchBuffer ? info.lBufOffset + static_cast<LONG>(info.pchNext - info.pchBuffer)
                          : info.lDiskOffset;
}

// The multimedia file functions address the file with a LONG: past LONG_MAX
// they can no longer seek back to fix up the sizes, and the file would end
// up with a wrong RIFF size. The file stays below that, pad byte included.
bool fitsBelowLimit(LONG start, unsigned long cbData) {
    return start >= 0 && cbData <= static_cast<unsigned long>(LONG_MAX - start - 1);
}

// KSDATAFORMAT_SUBTYPE_PCM, spelled out so no GUID library needs linking.
constexpr GUID kSubtypePcm = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
} // namespace

CuAudioFile::CuAudioFile() : m_bOpened(0), m_bReadMode(1), m_hmmio(nullptr) {
    // The host compiled against this layout.
    static_assert(sizeof(CString) == 4, "CString is one pointer");
    static_assert(offsetof(CuAudioFile, m_bOpened) == 4, "layout");
    static_assert(offsetof(CuAudioFile, m_bReadMode) == 8, "layout");
    static_assert(offsetof(CuAudioFile, m_wfxExt) == 12, "layout");
    static_assert(offsetof(CuAudioFile, m_wfx) == 52, "layout");
    static_assert(offsetof(CuAudioFile, m_hmmio) == 72, "layout");
    static_assert(offsetof(CuAudioFile, m_ckRiff) == 76, "layout");
    static_assert(offsetof(CuAudioFile, m_ckData) == 96, "layout");
    static_assert(offsetof(CuAudioFile, m_vidData) == 116, "layout");
    static_assert(sizeof(MMCKINFO) == 20, "MMCKINFO is 20 bytes");
    static_assert(sizeof(CuAudioFile) == 540, "layout");
    std::memset(&m_wfxExt, 0, sizeof m_wfxExt);
    std::memset(&m_wfx, 0, sizeof m_wfx);
    std::memset(&m_ckRiff, 0, sizeof m_ckRiff);
    std::memset(&m_ckData, 0, sizeof m_ckData);
    std::memset(&m_vidData, 0, sizeof m_vidData);
}

CuAudioFile::CuAudioFile(const CuAudioFile& other) : CuAudioFile() {
    fnCopyFrom(other);
}

CuAudioFile& CuAudioFile::operator=(const CuAudioFile& other) {
    if (this == &other) return *this;
    // Overwriting the handle would leave that file without its sizes.
    if (!m_bReadMode && m_hmmio) fnClose();
    fnCopyFrom(other);
    return *this;
}

void CuAudioFile::fnCopyFrom(const CuAudioFile& other) {
    // Two closes of one mmio handle ascend the same chunks twice and free the
    // handle under the other copy: a file being written is not copied.
    if (!other.m_bReadMode && other.m_hmmio) return;
    m_strFileName = other.m_strFileName;
    m_bOpened = other.m_bOpened;
    m_bReadMode = other.m_bReadMode;
    m_wfxExt = other.m_wfxExt;
    m_wfx = other.m_wfx;
    m_hmmio = other.m_hmmio;
    m_ckRiff = other.m_ckRiff;
    m_ckData = other.m_ckData;
    m_vidData = other.m_vidData;
}

CuAudioFile::~CuAudioFile() {
    fnClose();
}

int CuAudioFile::fnOpen(CString strPath, int nReadMode, tWAVEFORMATEX* pwfx) {
    if (m_bOpened) {
        // Opening over an open file would leave it without its sizes (write
        // mode) or leak the library's record (read mode): keep it as it is.
        if (!nReadMode) fnReportCreateFailure(strPath);
        return 0;
    }
    // No exception leaves the module: running out of memory is a failed open.
    try {
        m_strFileName = strPath;
        m_bReadMode = nReadMode;
        return nReadMode ? fnOpenForReading() : fnOpenForWriting(pwfx);
    } catch (...) {
        return 0;
    }
}

int CuAudioFile::fnOpenForWriting(const tWAVEFORMATEX* pwfx) {
    if (!pwfx) {
        fnReportCreateFailure(m_strFileName);
        return 0;
    }
    std::memcpy(&m_wfx, pwfx, sizeof m_wfx);
    // Only an extensible format whose extra size says so has the rest of its
    // record behind the 18 bytes.
    std::memset(&m_wfxExt, 0, sizeof m_wfxExt);
    if (m_wfx.wFormatTag == WAVE_FORMAT_EXTENSIBLE && m_wfx.cbSize >= sizeof m_wfxExt - sizeof m_wfx)
        std::memcpy(&m_wfxExt, pwfx, sizeof m_wfxExt);
    if (!fnInitOutputFile()) return 0;
    m_bOpened = 1;
    return 1;
}

int CuAudioFile::fnOpenForReading() {
    // The media record holds at most 259 characters: a longer path would
    // overrun it, and a cut one would name another file.
    if (static_cast<DWORD>(m_strFileName.GetLength()) > kMaxMediaPath) return 0;
    // A failed open before may have left its format or the library's output
    // behind; a closed object holds neither.
    std::memset(&m_wfx, 0, sizeof m_wfx);
    std::memset(&m_vidData, 0, sizeof m_vidData);
    std::memcpy(m_vidData.szPath, static_cast<LPCSTR>(m_strFileName), m_strFileName.GetLength() + 1);

    if (corMediaGetFileInfo(&m_vidData) <= 0 &&
        !(m_vidData.wChannels && m_vidData.wBitsPerSample && m_vidData.dwSamplesPerSec)) {
        // Nothing of a refused file may stay attached to a closed object.
        corMediaFreeFileInfo(&m_vidData);
        return 0;
    }

    if ((m_vidData.dwFlags & CORMEDIA_FLAG_EXTFORMAT) &&
        corMediaGetMiscData(&m_vidData, CORMEDIA_MISC_WFX, &m_wfxExt, sizeof m_wfxExt) >= 0) {
        std::memcpy(&m_wfx, &m_wfxExt, sizeof m_wfx);
        if (m_wfx.wFormatTag == WAVE_FORMAT_EXTENSIBLE && IsEqualGUID(m_wfxExt.SubFormat, kSubtypePcm)) {
            m_wfx.wFormatTag = WAVE_FORMAT_PCM;
            m_wfx.cbSize = 0;
        }
    } else {
        const WORD channels = m_vidData.wChannels;
        const WORD bits = m_vidData.wBitsPerSample;
        m_wfx.wFormatTag = LOWORD(m_vidData.dwAudioFormat);
        m_wfx.nChannels = channels;
        m_wfx.wBitsPerSample = bits;
        m_wfx.nSamplesPerSec = m_vidData.dwSamplesPerSec;
        m_wfx.nBlockAlign = static_cast<WORD>((bits + 7) / 8 * channels);
        m_wfx.nAvgBytesPerSec = m_wfx.nBlockAlign * m_wfx.nSamplesPerSec;
        std::memcpy(&m_wfxExt, &m_wfx, sizeof m_wfx);
    }
    m_bOpened = 1;
    return 1;
}

int CuAudioFile::fnClose() {
    if (m_bReadMode && m_bOpened) corMediaFreeFileInfo(&m_vidData);
    if (!m_bReadMode && m_hmmio) {
        WavSizeKeeper::detach(m_hmmio);
        // Ascending writes the data size and its pad byte, then the RIFF size.
        mmioAscend(m_hmmio, &m_ckData, 0);
        mmioAscend(m_hmmio, &m_ckRiff, 0);
        mmioClose(m_hmmio, 0);
        m_hmmio = nullptr;
    }
    m_strFileName.Empty();
    m_bReadMode = 1;
    m_bOpened = 0;
    std::memset(&m_wfx, 0, sizeof m_wfx);
    std::memset(&m_vidData, 0, sizeof m_vidData);
    return 1;
}

int CuAudioFile::fnWriteData(void* pData, unsigned long cbData) {
    bool written = false;
    const LONG start = m_bReadMode ? -1 : filePosition(m_hmmio);
    if (fitsBelowLimit(start, cbData)) {
        written = mmioWrite(m_hmmio, static_cast<const char*>(pData), static_cast<LONG>(cbData)) ==
                  static_cast<LONG>(cbData);
        // A part of a block would shift every later sample frame: the next
        // write starts where this one did, and the sizes count whole writes.
        if (!written) fnCutBack(start);
    }
    if (!written) {
        corSetDllErrInfo(nullptr, kErrFileWrite, kSeverityError, kModuleAudioFile, kFuncWriteData, 1);
        return 0;
    }
    WavSizeKeeper::update(m_hmmio, start + static_cast<LONG>(cbData));
    return 1;
}

void CuAudioFile::fnCutBack(LONG end) {
    mmioSeek(m_hmmio, end, SEEK_SET);
    // What the short write left behind would sit between the data chunk and
    // whatever a later write or the close appends: the file is cut there.
    MMIOINFO info = {};
    if (mmioGetInfo(m_hmmio, &info, 0) != MMSYSERR_NOERROR || info.fccIOProc != FOURCC_DOS) return;
    HANDLE file = reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(info.adwInfo[0]));
    LARGE_INTEGER at;
    at.QuadPart = end;
    // A file with a mapped view cannot be cut: the header's view goes first.
    WavSizeKeeper::detach(m_hmmio);
    if (SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) SetEndOfFile(file);
    WavSizeKeeper::attach(m_hmmio, m_ckRiff, m_ckData);
    WavSizeKeeper::update(m_hmmio, end);
}

int CuAudioFile::fnCanAppend(unsigned long cbData) {
    return !m_bReadMode && fitsBelowLimit(filePosition(m_hmmio), cbData);
}

int CuAudioFile::fnReadAudioBegin(void** phRead, WAVEFORMATEXTENSIBLE* pWant, WAVEFORMATEXTENSIBLE* pResult,
                                  int bUseFileFormat) {
    if (m_wfxExt.Format.nChannels > 2 && pWant) {
        tWAVEFORMATEX scratch = {};
        CORMEDIA_READREQ request = {};
        request.pwfxWant = bUseFileFormat ? &m_wfxExt.Format : &pWant->Format;
        if (pResult) {
            request.pwfxResult = &pResult->Format;
            request.cbResult = sizeof *pResult;
        } else {
            request.pwfxResult = &scratch;
            request.cbResult = sizeof scratch;
        }
        return corMediaReadAudioBeginEx2(&m_vidData, phRead, &request) == 1;
    }
    const int result = corMediaReadAudioBegin(&m_vidData, phRead);
    if (pResult) std::memcpy(pResult, &m_wfxExt, sizeof *pResult);
    return result == 1;
}

int CuAudioFile::fnReadAudio(unsigned long dwValue1, unsigned long dwValue2, unsigned char** ppData,
                             void* hRead) {
    return corMediaReadAudio(&m_vidData, dwValue1, dwValue2, ppData, hRead) == 1;
}

int CuAudioFile::fnReadAudioEnd(void* hRead) {
    return corMediaReadAudioEnd(&m_vidData, hRead) == 1;
}

int CuAudioFile::fnIsOpened() {
    return m_bOpened;
}

int CuAudioFile::fnIsReadable() {
    return corMediaGetMiscData(&m_vidData, CORMEDIA_MISC_READABLE, nullptr, 0) >= 0;
}

int CuAudioFile::fnGetWFMEX(tWAVEFORMATEX* pwfx) {
    if (!pwfx) return 0;
    std::memcpy(pwfx, &m_wfx, sizeof m_wfx);
    return 1;
}

int CuAudioFile::fnGetFileFormat() {
    return static_cast<int>(m_vidData.dwFileFormat);
}

unsigned long CuAudioFile::fnGetFormatSig() {
    return m_vidData.dwFormatSig;
}

CString CuAudioFile::fnGetFileName() {
    try {
        if (!m_bReadMode) return m_strFileName;
        // The library owns the record; never read past its 260 bytes.
        const char* path = m_vidData.szPath;
        return CString(path, static_cast<int>(strnlen(path, sizeof m_vidData.szPath)));
    } catch (...) {
        return CString();
    }
}

int CuAudioFile::fnShowInfo(HWND hwndOwner) {
    return corMediaShowFileInfo(hwndOwner, &m_vidData);
}

unsigned long CuAudioFile::fnGetTotalSample() {
    return m_vidData.dwTotalSamples;
}

unsigned long CuAudioFile::fnGetMarkIn() {
    return m_vidData.dwMarkIn;
}

unsigned long CuAudioFile::fnGetMarkOut() {
    return m_vidData.dwMarkOut;
}

unsigned long CuAudioFile::fnGetSamplePerSec() {
    return m_wfx.nSamplesPerSec;
}

unsigned short CuAudioFile::fnGetChannelNum() {
    return m_wfx.nChannels;
}

VIDDATA* CuAudioFile::fnGetVidData() {
    return &m_vidData;
}

int CuAudioFile::fnInitOutputFile() {
    if (m_hmmio) {
        WavSizeKeeper::detach(m_hmmio);
        mmioClose(m_hmmio, 0);
        m_hmmio = nullptr;
    }
    // mmioOpenA takes a writable name; it is only read with these flags.
    std::string path(static_cast<LPCSTR>(m_strFileName), m_strFileName.GetLength());
    afx::unique_hmmio file(mmioOpenA(&path[0], nullptr, MMIO_CREATE | MMIO_READWRITE));
    if (!file || !fnWriteHeader(file.get())) {
        fnReportCreateFailure(m_strFileName);
        return 0;
    }
    m_hmmio = file.release();
    WavSizeKeeper::attach(m_hmmio, m_ckRiff, m_ckData);
    return 1;
}

int CuAudioFile::fnWriteHeader(HMMIO hmmio) {
    std::memset(&m_ckRiff, 0, sizeof m_ckRiff);
    m_ckRiff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioCreateChunk(hmmio, &m_ckRiff, MMIO_CREATERIFF) != MMSYSERR_NOERROR) return 0;

    MMCKINFO ckFormat = {};
    ckFormat.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioCreateChunk(hmmio, &ckFormat, 0) != MMSYSERR_NOERROR) return 0;
    // A float format has its extra size (0); an extensible one its whole record.
    const char* format = reinterpret_cast<const char*>(&m_wfx);
    LONG formatBytes = kFormatChunkBytes;
    if (m_wfxExt.Format.wFormatTag == WAVE_FORMAT_EXTENSIBLE) {
        format = reinterpret_cast<const char*>(&m_wfxExt);
        formatBytes = sizeof m_wfxExt;
    } else if (m_wfx.wFormatTag == WAVE_FORMAT_IEEE_FLOAT) {
        m_wfx.cbSize = 0;
        formatBytes = sizeof m_wfx;
    }
    if (mmioWrite(hmmio, format, formatBytes) != formatBytes) return 0;
    mmioAscend(hmmio, &ckFormat, 0);

    // The file position stays at the start of the samples from here on.
    std::memset(&m_ckData, 0, sizeof m_ckData);
    m_ckData.ckid = mmioFOURCC('d', 'a', 't', 'a');
    return mmioCreateChunk(hmmio, &m_ckData, 0) == MMSYSERR_NOERROR;
}

int CuAudioFile::fnInitWaveFileHeader() {
    return 1;
}

void CuAudioFile::fnReportCreateFailure(LPCSTR pszPath) {
    char format[260] = {};
    corGetString(kErrFileCreate, format, sizeof format);
    CString text;
    try {
        text.Format(format, pszPath);
    } catch (...) {
        text.Empty(); // the library then shows the bare shared string
    }
    corSetDllErrInfo(text, kErrFileCreate, kSeverityError, kModuleAudioFile, kFuncInitOutputFile, 0);
}

// One audio file: a PCM WAV file being written (write mode), or any media
// file the media library understands, described and decoded through it (read
// mode). Exported with its layout: hosts link against it and embed it.
#pragma once
#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include "afx.h"
#include "cormedia.h"
#include "MelvoxExport.h"

// The platform's packed 18-byte wave format record, under its struct name.
static_assert(sizeof(tWAVEFORMATEX) == 18, "tWAVEFORMATEX is the packed 18-byte record");
static_assert(sizeof(WAVEFORMATEXTENSIBLE) == 40, "WAVEFORMATEXTENSIBLE is 40 bytes");

class MELVOX_API CuAudioFile {
public:
    CuAudioFile();
    // Copies of a file open for reading share the library's attachments
    // with their source: only one of the two may be closed while open. A file
    // open for writing has one writer: its copy is a closed object, and a
    // target open for writing is closed (its sizes fixed up) before it takes
    // the copy.
    CuAudioFile(const CuAudioFile& other);
    CuAudioFile& operator=(const CuAudioFile& other);
    ~CuAudioFile();

    // nReadMode 0: create (or truncate) a PCM WAV file in the format *pwfx.
    // The format chunk holds the six fields (16 bytes); an IEEE float format
    // adds its extra size (18), and an extensible one whose extra size covers
    // the whole WAVEFORMATEXTENSIBLE is written whole (40, read from pwfx).
    // Non-zero: describe an existing media file; pwfx is not used. The object
    // must be closed; an open one is left as it is and the call fails.
    int fnOpen(CString strPath, int nReadMode, tWAVEFORMATEX* pwfx);
    // Always 1. Fixes up the WAV sizes (write mode) or frees the library's
    // record (read mode).
    int fnClose();
    // Appends to the data chunk; 1 when every byte was written. A write that
    // falls short (a full disk) is cut off again: the file ends after the
    // last whole write. The RIFF and data sizes on disk follow every write,
    // so a file whose writer dies before fnClose is still complete up to the
    // last write.
    int fnWriteData(void* pData, unsigned long cbData);
    // 1 when a file open for writing can take cbData more bytes: a WAV file
    // stays below 2 GB, what the multimedia file functions address.
    int fnCanAppend(unsigned long cbData);

    // A decoding session. A file of more than two channels with a wanted
    // format is decoded into that format (or its own, bUseFileFormat), and
    // *pResult receives what the library delivers; otherwise the library's
    // plain PCM, and *pResult receives the file's full format.
    int fnReadAudioBegin(void** phRead, WAVEFORMATEXTENSIBLE* pWant, WAVEFORMATEXTENSIBLE* pResult,
                         int bUseFileFormat);
    int fnReadAudio(unsigned long dwValue1, unsigned long dwValue2, unsigned char** ppData, void* hRead);
    int fnReadAudioEnd(void* hRead);

    int fnIsOpened();
    int fnIsReadable();
    int fnGetWFMEX(tWAVEFORMATEX* pwfx);
    int fnGetFileFormat();
    unsigned long fnGetFormatSig();
    CString fnGetFileName();
    int fnShowInfo(HWND hwndOwner);
    unsigned long fnGetTotalSample();
    unsigned long fnGetMarkIn();
    unsigned long fnGetMarkOut();
    unsigned long fnGetSamplePerSec();
    unsigned short fnGetChannelNum();
    VIDDATA* fnGetVidData();

protected:
    int fnInitOutputFile();
    int fnInitWaveFileHeader();

    CString m_strFileName;
    int m_bOpened;
    int m_bReadMode;
    WAVEFORMATEXTENSIBLE m_wfxExt;
    tWAVEFORMATEX m_wfx;
    HMMIO m_hmmio; // raw: the layout is the host's; closed by fnClose
    MMCKINFO m_ckRiff;
    MMCKINFO m_ckData;
    VIDDATA m_vidData;

private:
    int fnOpenForWriting(const tWAVEFORMATEX* pwfx);
    int fnOpenForReading();
    int fnWriteHeader(HMMIO hmmio);
    void fnCopyFrom(const CuAudioFile& other);
    void fnCutBack(LONG end);
    static void fnReportCreateFailure(LPCSTR pszPath);
};

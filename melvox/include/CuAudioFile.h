/// @file
/// One audio file: a PCM WAV file being written, or a media file described and
/// decoded through the media library.
#pragma once
#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include "afx.h"
#include "cormedia.h"
#include "MelvoxExport.h"

/// @addtogroup melvox
/// @{

// The platform's packed 18-byte wave format record, under its struct name.
static_assert(sizeof(tWAVEFORMATEX) == 18, "tWAVEFORMATEX is the packed 18-byte record");
static_assert(sizeof(WAVEFORMATEXTENSIBLE) == 40, "WAVEFORMATEXTENSIBLE is 40 bytes");

/// One audio file: a PCM WAV file being written (write mode), or any media
/// file the media library understands, described and decoded through it
/// (read mode).
///
/// Exported with its layout: hosts link against it and embed it. Results are
/// 1 for success and 0 for failure. An object is used by one thread at a
/// time; the capture thread writes the recorder's own one.
class MELVOX_API CuAudioFile {
public:
    /// A closed object.
    CuAudioFile();
    /// Copies of a file open for reading share the library's attachments
    /// with their source: only one of the two may be closed while open. A file
    /// open for writing has one writer: its copy is a closed object, and a
    /// target open for writing is closed (its sizes fixed up) before it takes
    /// the copy.
    CuAudioFile(const CuAudioFile& other);
    /// Assigns as the copy constructor copies; see there.
    CuAudioFile& operator=(const CuAudioFile& other);
    /// Closes the file when it is open (fnClose()).
    ~CuAudioFile();

    /// Opens the file for writing or for reading.
    ///
    /// Write mode creates (or truncates) a PCM WAV file in the format
    /// @p pwfx. The format chunk holds the six fields (16 bytes); an IEEE float
    /// format adds its extra size (18), and an extensible one whose extra size
    /// covers the whole WAVEFORMATEXTENSIBLE is written whole (40, read from
    /// @p pwfx). A file that cannot be created records a pending error
    /// (shared string #CORSTR_FILE_CREATE with the path).
    ///
    /// Read mode describes an existing media file through corMediaGetFileInfo();
    /// paths of 260 characters or more are refused. No pending error is
    /// recorded for a file the library refuses.
    /// @param strPath   the file
    /// @param nReadMode 0 write mode, non-zero read mode
    /// @param pwfx      the format to write (write mode; null fails), unused
    ///                  in read mode
    /// @return 1 when open; 0 otherwise, also when the object is open already
    ///         (it is left as it is)
    int fnOpen(CString strPath, int nReadMode, tWAVEFORMATEX* pwfx);
    /// Fixes up the WAV sizes and closes the file (write mode), or frees the
    /// library's attachment (read mode). Harmless on a closed object.
    /// @return always 1
    int fnClose();
    /// Appends to the data chunk.
    ///
    /// A write that falls short (a full disk) is cut off again: the file ends
    /// after the last whole write. The RIFF and data sizes on disk follow
    /// every write, so a file whose writer dies before fnClose() is still
    /// complete up to the last write.
    /// @param pData  the bytes, in the file's format
    /// @param cbData how many
    /// @return 1 when every byte was written, else 0
    int fnWriteData(void* pData, unsigned long cbData);
    /// Whether a file open for writing can take more bytes: a WAV file stays
    /// below 2 GB, what the multimedia file functions address.
    /// @param cbData the bytes to append
    /// @return 1 when they fit; 0 when not, or in read mode
    int fnCanAppend(unsigned long cbData);

    /// Starts a decoding session of a file open for reading.
    ///
    /// A file of more than two channels with a wanted format is decoded into
    /// that format (or its own, @p bUseFileFormat), and @p pResult receives
    /// what the library delivers; otherwise the library's plain PCM, and
    /// @p pResult receives the file's full format.
    /// @param phRead         receives the session: the media library's id,
    ///                       refused once ended
    /// @param pWant          the wanted format, or null
    /// @param pResult        receives the delivered format; may be null
    /// @param bUseFileFormat non-zero: the file's own format instead of @p pWant
    /// @return 1 when the session started, else 0
    int fnReadAudioBegin(void** phRead, WAVEFORMATEXTENSIBLE* pWant, WAVEFORMATEXTENSIBLE* pResult,
                         int bUseFileFormat);
    /// Decodes frames through corMediaReadAudio().
    /// @param dwValue1 the first sample frame, from the start of the audio
    /// @param dwValue2 how many frames
    /// @param ppData   receives the library's PCM, valid until the next read
    ///                 or the session's end
    /// @param hRead    the session
    /// @return 1 on success, 0 for an unknown session or a read error
    int fnReadAudio(unsigned long dwValue1, unsigned long dwValue2, unsigned char** ppData, void* hRead);
    /// Ends a decoding session; its id is refused afterwards.
    /// @param hRead the session
    /// @return 1 on success, 0 for an unknown session
    int fnReadAudioEnd(void* hRead);

    /// @return 1 while the file is open
    int fnIsOpened();
    /// @return 1 when the media library can decode the file's audio here
    int fnIsReadable();
    /// Copies the file's 18-byte format.
    /// @param pwfx receives it
    /// @return 1, or 0 for null
    int fnGetWFMEX(tWAVEFORMATEX* pwfx);
    /// @return the media library's file format (CORMEDIA_FMT_*); 0 in write mode
    int fnGetFileFormat();
    /// @return the kind of header found (CORMEDIA_SIG_*); 0 in write mode
    unsigned long fnGetFormatSig();
    /// @return the path as opened (write mode) or as the library recorded it
    CString fnGetFileName();
    /// Shows the media library's modal information box about the file.
    /// @param hwndOwner the box's owner
    /// @return IDOK, or -1 when it cannot be shown
    int fnShowInfo(HWND hwndOwner);
    /// @return the audio length in sample frames (read mode; 0 in write mode)
    unsigned long fnGetTotalSample();
    /// @return the library's mark-in in sample frames (0: the start)
    unsigned long fnGetMarkIn();
    /// @return the library's mark-out in sample frames (the total length)
    unsigned long fnGetMarkOut();
    /// @return the format's sample rate in frames per second
    unsigned long fnGetSamplePerSec();
    /// @return the format's channel count
    unsigned short fnGetChannelNum();
    /// @return the embedded file-information record; owned by this object
    VIDDATA* fnGetVidData();

protected:
    /// (Re)creates the output file and writes its header; 1 on success, else
    /// 0 with a pending error.
    int fnInitOutputFile();
    /// Kept for derived classes; the header is written by fnInitOutputFile().
    /// @return always 1
    int fnInitWaveFileHeader();

    CString m_strFileName;          ///< the path given to fnOpen()
    int m_bOpened;                  ///< 1 while open
    int m_bReadMode;                ///< the mode of the last fnOpen()
    WAVEFORMATEXTENSIBLE m_wfxExt;  ///< the whole format (extensible-shaped)
    tWAVEFORMATEX m_wfx;            ///< its 18-byte head
    HMMIO m_hmmio; ///< raw: the layout is the host's; closed by fnClose
    MMCKINFO m_ckRiff;              ///< the RIFF chunk being written
    MMCKINFO m_ckData;              ///< the data chunk being written
    VIDDATA m_vidData;              ///< the media library's record (read mode)

private:
    int fnOpenForWriting(const tWAVEFORMATEX* pwfx);
    int fnOpenForReading();
    int fnWriteHeader(HMMIO hmmio);
    void fnCopyFrom(const CuAudioFile& other);
    void fnCutBack(LONG end);
    static void fnReportCreateFailure(LPCSTR pszPath);
};

/// @}

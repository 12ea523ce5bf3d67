// A clip's peak envelope for the preview slider's track, computed from the
// media library's decoder on a thread of its own and kept for a few clips.
#pragma once
#include <windows.h>
#include <memory>
#include <vector>

/// The peak envelope of one clip at a time, for the window that asked for it.
///
/// The envelope is a row of columns, one per pixel of the slider's travel;
/// column i stands for the audio around i / (columns − 1) of the clip's
/// length. Each column holds the largest sample magnitude of its stretch over
/// all channels, 0 (silence) to 32767 (full scale), as 16-bit PCM gives it.
///
/// A request starts a worker thread that describes the file again, decodes
/// it front to back and posts `message` to the requesting window as columns
/// become ready (wParam: the request's id, lParam 0); at most one note is on
/// its way at a time, and the last one follows the last column. The owner
/// answers each note with fnRead(). Finished envelopes are cached by path,
/// size, write time and column count, so a clip opened again has its
/// envelope at once and no thread is started.
///
/// Owned by the window's object and used on that window's thread only.
/// Dropping (fnDrop, a new request, destruction) never waits: the worker sees
/// the cancellation between two reads, ends soon after and posts nothing more;
/// it keeps its own reference to what it fills and pins Melvox.dll until it
/// has returned.
class CuClipEnvelope {
public:
    CuClipEnvelope();
    /// Drops the current request (see fnDrop).
    ~CuClipEnvelope();
    CuClipEnvelope(const CuClipEnvelope&) = delete;
    CuClipEnvelope& operator=(const CuClipEnvelope&) = delete;

    /// Drops the current request and asks for the envelope of the file at
    /// `pszPath` in `nColumns` columns, to be noted to `hNotify` with
    /// `nMessage`. Returns the request's id (never 0), or 0 when there will be
    /// no envelope: no path, no file there, fewer than 2 columns, or no thread
    /// could be started. A cached envelope is ready at once (fnRead) and no
    /// note is posted for it.
    DWORD fnRequest(const char* pszPath, int nColumns, HWND hNotify, UINT nMessage);
    /// Cancels the current request; its notes already posted carry an id that
    /// fnRead no longer accepts.
    void fnDrop();
    /// The current request's id, 0 when none.
    DWORD fnId() const;
    /// Copies the envelope of request `nId` as far as it is ready into
    /// `peaks` (resized to the column count; columns not ready are 0) and
    /// returns how many leading columns are ready; -1 when `nId` is not the
    /// current request. *pComplete (may be null) tells whether the worker has
    /// finished (all columns ready, or the file could not be decoded further).
    /// Re-arms the note: the worker posts again when more is ready.
    int fnRead(DWORD nId, std::vector<WORD>& peaks, BOOL* pComplete = nullptr);

    /// The shared state of one request, between its owner and its worker.
    struct Job;

private:
    std::shared_ptr<Job> m_job;
};

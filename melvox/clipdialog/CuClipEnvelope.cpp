/*
 * Computes the peaks of a clip, one per slider column, on a worker thread and lets the owning
 * window read whatever is finished so far. A request first looks for an equal key among the
 * finished jobs; failing that, it fills a new Job, gives the worker a reference of its own and
 * returns the job's id. The worker decodes block by block into a private array, publishes
 * completed columns under the job's lock and posts a note, which the owner answers by reading. A
 * full row goes into the cache before the last note is posted.
 */
#include "CuClipEnvelope.h"
#include "afxhandles.h"
#include "cormedia.h"
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

namespace {
// Frames per read: long enough that the decoder's own cost dominates, short
// enough that a cancellation is seen within a few milliseconds.
constexpr unsigned long kReadFrames = 32768;
// The owner is noted at most this often while columns arrive.
constexpr DWORD kNoteEveryMs = 40;
constexpr size_t kCachedClips = 4;

struct Key {
    std::string path;
    ULONGLONG size = 0;
    FILETIME written = {};
    int columns = 0;
    bool operator==(const Key& o) const {
        // The cheap numbers are compared first. The path comparison ignores case, as Windows file
        // names do, so a clip opened under another spelling is still found.
        return size == o.size && columns == o.columns && ::CompareFileTime(&written, &o.written) == 0 &&
               ::lstrcmpiA(path.c_str(), o.path.c_str()) == 0;
    }
};

std::atomic<DWORD> g_nextId{1};

// The counter wraps to 0 after 2^32 ids, and 0 stands for no request in fnId and fnRead, so that
// value is passed over.
DWORD fnNewId() {
    DWORD id;
    do
        id = g_nextId.fetch_add(1);
    while (id == 0);
    return id;
}

HMODULE fnPinModule() {
    static const char anchor = 0;
    HMODULE module = nullptr;
    // Without the UNCHANGED_REFCOUNT flag this adds a reference to the module holding the anchor.
    // It must be given back, by FreeLibrary or at the worker's exit.
    if (!::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, &anchor, &module)) return nullptr;
    return module;
}
} // namespace

struct CuClipEnvelope::Job {
    // These four are set before the thread starts and not changed afterwards, so both threads read
    // them without the lock.
    Key key;
    HWND notify = nullptr;
    UINT message = 0;
    DWORD id = 0;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> noted{false}; // a note is on its way and not yet read
    std::mutex lock;                // guards what follows
    std::vector<WORD> peaks;
    int ready = 0;
    bool complete = false;
};

namespace {
typedef std::shared_ptr<CuClipEnvelope::Job> JobRef;

// Finished envelopes, newest first. Never destroyed: a worker may still add
// to it while the process ends.
struct Cache {
    std::mutex lock;
    std::deque<JobRef> jobs;
};
Cache& cache() {
    static Cache* c = new Cache();
    return *c;
}

JobRef fnCached(const Key& key) {
    Cache& c = cache();
    std::lock_guard<std::mutex> hold(c.lock);
    for (auto it = c.jobs.begin(); it != c.jobs.end(); ++it) {
        if (!((*it)->key == key)) continue;
        // The copy keeps the job alive while its entry is erased. Moving it to the front makes
        // eviction drop the clip that has gone unused longest.
        JobRef found = *it;
        c.jobs.erase(it);
        c.jobs.push_front(found);
        return found;
    }
    return nullptr;
}

void fnRemember(const JobRef& job) {
    Cache& c = cache();
    std::lock_guard<std::mutex> hold(c.lock);
    // Two windows may compute the same clip at once; the older entry goes, so a key has one place
    // in the cache.
    for (auto it = c.jobs.begin(); it != c.jobs.end(); ++it)
        if ((*it)->key == job->key) {
            c.jobs.erase(it);
            break;
        }
    c.jobs.push_front(job);
    while (c.jobs.size() > kCachedClips) c.jobs.pop_back();
}

void fnNote(CuClipEnvelope::Job& job, bool last) {
    if (job.cancelled.load()) return;
    // The owner reads everything ready when it answers; one note at a time
    // keeps its queue short however slow it is. The last is always sent.
    if (job.noted.exchange(true) && !last) return;
    ::PostMessageA(job.notify, job.message, job.id, 0);
}

// Where column i begins: the frames nearer its centre i·total/(columns − 1)
// than any other column's.
uint64_t fnColumnStart(int i, uint64_t total, int columns) {
    if (i <= 0) return 0;
    if (i >= columns) return total;
    // The midpoint between centres i − 1 and i, rounded up. With 100 frames and 5 columns the
    // centres are 0, 25, 50, 75, 100 and the starts 0, 13, 38, 63, 88. One column would make span
    // 0; fnRequest refuses fewer than two.
    const uint64_t span = 2ull * static_cast<uint64_t>(columns - 1);
    return ((2ull * i - 1) * total + span - 1) / span;
}

// The largest magnitude among n 16-bit samples.
int fnPeak(const short* s, size_t n, int peak) {
    int lo = 0, hi = 0;
    for (size_t k = 0; k < n; ++k) {
        lo = std::min<int>(lo, s[k]);
        hi = std::max<int>(hi, s[k]);
    }
    // Negated as int, −32768 becomes 32768; fnCompute caps it at 32767 when it stores the column.
    return std::max(peak, std::max(hi, -lo));
}

void fnCompute(CuClipEnvelope::Job& job) {
    VIDDATA info = {};
    // The copy below includes the terminator, so a path as long as the buffer is already too long.
    if (job.key.path.size() >= sizeof info.szPath) return;
    std::memcpy(info.szPath, job.key.path.c_str(), job.key.path.size() + 1);
    if (corMediaGetFileInfo(&info) <= 0) return;
    // The holders are destroyed in reverse order, on a return or an exception alike: the session
    // ends before the info it was opened with is freed.
    struct InfoHolder {
        VIDDATA& info;
        ~InfoHolder() { corMediaFreeFileInfo(&info); }
    } infoHolder{info};
    if (!info.wHasAudio || info.dwTotalSamples == 0) return;

    WAVEFORMATEX want = {};
    want.wFormatTag = WAVE_FORMAT_PCM;
    want.wBitsPerSample = 16;
    WAVEFORMATEX got = {};
    CORMEDIA_READREQ request = {};
    request.pwfxWant = &want;
    request.pwfxResult = &got;
    request.cbResult = sizeof got;
    void* session = nullptr;
    if (corMediaReadAudioBeginEx2(&info, &session, &request) != 1 || !session) return;
    struct SessionHolder {
        VIDDATA& info;
        void* session;
        ~SessionHolder() { corMediaReadAudioEnd(&info, session); }
    } sessionHolder{info, session};
    const int channels = got.nChannels;
    if (got.wBitsPerSample != 16 || channels <= 0) return;

    const int columns = job.key.columns;
    const uint64_t total = info.dwTotalSamples;
    std::vector<WORD> peaks(columns, 0);
    int column = 0, peak = 0;
    uint64_t columnEnd = fnColumnStart(1, total, columns);
    DWORD lastNote = ::GetTickCount();
    for (uint64_t first = 0; first < total && !job.cancelled.load();) {
        const unsigned long count = static_cast<unsigned long>(std::min<uint64_t>(kReadFrames, total - first));
        unsigned char* data = nullptr;
        if (corMediaReadAudio(&info, static_cast<unsigned long>(first), count, &data, session) != 1 || !data)
            break;
        const short* samples = reinterpret_cast<const short*>(data);
        uint64_t frame = first;
        const uint64_t end = first + count;
        // One block may end several columns, and one column may span several blocks; peak is
        // carried from block to block until the column's end is reached.
        while (frame < end) {
            const uint64_t stop = std::min(end, columnEnd);
            peak = fnPeak(samples + (frame - first) * channels, static_cast<size_t>(stop - frame) * channels, peak);
            frame = stop;
            if (frame == columnEnd) {
                peaks[column] = static_cast<WORD>(std::min(peak, 32767));
                peak = 0;
                ++column;
                columnEnd = fnColumnStart(column + 1, total, columns);
            }
        }
        first = end;
        // Unsigned subtraction stays right when the tick count wraps.
        if (::GetTickCount() - lastNote >= kNoteEveryMs) {
            {
                std::lock_guard<std::mutex> hold(job.lock);
                // Publishes just the columns finished since the last time. Decoding works on the
                // local array, so the lock is held for this copy alone.
                std::copy(peaks.begin() + job.ready, peaks.begin() + column, job.peaks.begin() + job.ready);
                job.ready = column;
            }
            fnNote(job, false);
            lastNote = ::GetTickCount();
        }
    }
    // Also reached after a failed read or a cancellation, so columns finished since the last note
    // are still published.
    std::lock_guard<std::mutex> hold(job.lock);
    std::copy(peaks.begin() + job.ready, peaks.begin() + column, job.peaks.begin() + job.ready);
    job.ready = column;
}

struct Start {
    JobRef job;
    HMODULE pin;
};

DWORD WINAPI fnWorker(void* parameter) {
    Start* start = static_cast<Start*>(parameter);
    // Kept apart from start, which is deleted below. FreeLibraryAndExitThread does not return, so
    // the inner block must end first to release the job.
    const HMODULE pin = start->pin;
    {
        JobRef job = std::move(start->job);
        delete start;
        try {
            fnCompute(*job);
        } catch (...) {
            // a failed allocation: the columns ready so far are all there is
        }
        bool whole;
        {
            std::lock_guard<std::mutex> hold(job->lock);
            job->complete = true;
            // A decode that broke off stays out of the cache, so opening the clip again starts a
            // new one.
            whole = job->ready == job->key.columns;
        }
        if (whole && !job->cancelled.load()) {
            try {
                fnRemember(job);
            } catch (...) {
            }
        }
        // Posted after complete is set, so the read it prompts sees the end.
        fnNote(*job, true);
    }
    ::FreeLibraryAndExitThread(pin, 0);
    return 0;
}
} // namespace

CuClipEnvelope::CuClipEnvelope() = default;

CuClipEnvelope::~CuClipEnvelope() {
    fnDrop();
}

void CuClipEnvelope::fnDrop() {
    if (m_job) m_job->cancelled.store(true);
    m_job.reset();
}

DWORD CuClipEnvelope::fnId() const {
    return m_job ? m_job->id : 0;
}

DWORD CuClipEnvelope::fnRequest(const char* pszPath, int nColumns, HWND hNotify, UINT nMessage) {
    fnDrop();
    if (!pszPath || !*pszPath || nColumns < 2) return 0;
    WIN32_FILE_ATTRIBUTE_DATA attributes = {};
    if (!::GetFileAttributesExA(pszPath, GetFileExInfoStandard, &attributes) ||
        (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    try {
        Key key;
        key.path = pszPath;
        key.size = (static_cast<ULONGLONG>(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow;
        key.written = attributes.ftLastWriteTime;
        key.columns = nColumns;
        if (JobRef cached = fnCached(key)) {
            // A cached job keeps the id of the request that computed it.
            m_job = cached;
            return m_job->id;
        }
        JobRef job = std::make_shared<Job>();
        job->key = std::move(key);
        job->notify = hNotify;
        job->message = nMessage;
        job->id = fnNewId();
        // Sized before the thread starts, because the worker copies into it by index.
        job->peaks.assign(nColumns, 0);
        const HMODULE pin = fnPinModule();
        if (!pin) return 0;
        // Belongs to the worker once the thread runs; it is deleted here just when the thread
        // could not be started.
        Start* start = new Start{job, pin};
        afx::unique_handle thread(::CreateThread(nullptr, 0, fnWorker, start, 0, nullptr));
        if (!thread) {
            delete start;
            ::FreeLibrary(pin);
            return 0;
        }
        // Decoding must not take the processor from the dialog it draws for.
        ::SetThreadPriority(thread.get(), THREAD_PRIORITY_BELOW_NORMAL);
        m_job = std::move(job);
        return m_job->id;
    } catch (...) {
        return 0;
    }
}

int CuClipEnvelope::fnRead(DWORD nId, std::vector<WORD>& peaks, BOOL* pComplete) {
    if (pComplete) *pComplete = FALSE;
    if (!m_job || nId == 0 || m_job->id != nId) return -1;
    // Cleared before the copy, so that columns published after it prompt a new note. Cleared
    // afterwards, it could swallow the note for columns this read has missed.
    m_job->noted.store(false);
    std::lock_guard<std::mutex> hold(m_job->lock);
    peaks = m_job->peaks;
    if (pComplete) *pComplete = m_job->complete ? TRUE : FALSE;
    return m_job->ready;
}

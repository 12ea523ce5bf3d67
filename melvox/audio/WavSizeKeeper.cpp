#include "WavSizeKeeper.h"
#include "afxhandles.h"
#include <mutex>
#include <vector>

namespace {
AFX_HANDLE_CLOSER(close_view, void*, nullptr, ::UnmapViewOfFile(h));
using unique_view = afx::unique_any<void*, close_view>;

struct Header {
    HMMIO hmmio;
    afx::unique_handle mapping;
    unique_view view;
    DWORD riffSizeAt, riffDataAt; // the size field and where the chunk's data starts
    DWORD dataSizeAt, dataDataAt;
};

// Few files are open at once; copies of a CuAudioFile share one entry.
std::mutex g_lock;
std::vector<Header>& headers() {
    static std::vector<Header> open;
    return open;
}

Header* find(HMMIO hmmio) {
    for (Header& h : headers())
        if (h.hmmio == hmmio) return &h;
    return nullptr;
}

void store(const Header& h, DWORD at, DWORD value) {
    *reinterpret_cast<volatile DWORD*>(static_cast<BYTE*>(h.view.get()) + at) = value;
}
} // namespace

namespace WavSizeKeeper {

void attach(HMMIO hmmio, const MMCKINFO& riff, const MMCKINFO& data) {
    MMIOINFO info = {};
    if (!hmmio || mmioGetInfo(hmmio, &info, 0) != MMSYSERR_NOERROR) return;
    // The standard I/O procedure keeps the file's handle in adwInfo[0].
    if (info.fccIOProc != FOURCC_DOS) return;
    const DWORD headerEnd = data.dwDataOffset;
    if (riff.dwDataOffset < 4 || data.dwDataOffset < 4 || headerEnd > 4096) return;
    try {
        Header h{hmmio,
                 {},
                 {},
                 riff.dwDataOffset - 4,
                 riff.dwDataOffset,
                 data.dwDataOffset - 4,
                 data.dwDataOffset};
        HANDLE file = reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(info.adwInfo[0]));
        h.mapping.reset(CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, headerEnd, nullptr));
        if (!h.mapping) return;
        h.view.reset(MapViewOfFile(h.mapping.get(), FILE_MAP_WRITE, 0, 0, headerEnd));
        if (!h.view) return;
        // An empty data chunk already reads as one.
        store(h, h.dataSizeAt, 0);
        store(h, h.riffSizeAt, h.dataDataAt - h.riffDataAt);
        std::lock_guard<std::mutex> guard(g_lock);
        if (Header* old = find(hmmio))
            *old = std::move(h);
        else
            headers().push_back(std::move(h));
    } catch (...) {
        // Out of memory: the sizes come at the close.
    }
}

void update(HMMIO hmmio, LONG end) {
    std::lock_guard<std::mutex> guard(g_lock);
    const Header* h = find(hmmio);
    if (!h || end < static_cast<LONG>(h->dataDataAt)) return;
    // Data first: a reader that meets the new RIFF size finds the data to match.
    store(*h, h->dataSizeAt, static_cast<DWORD>(end) - h->dataDataAt);
    store(*h, h->riffSizeAt, static_cast<DWORD>(end) - h->riffDataAt);
}

void detach(HMMIO hmmio) {
    std::lock_guard<std::mutex> guard(g_lock);
    std::vector<Header>& open = headers();
    for (size_t i = 0; i < open.size(); ++i)
        if (open[i].hmmio == hmmio) {
            open.erase(open.begin() + i);
            return;
        }
}

} // namespace WavSizeKeeper

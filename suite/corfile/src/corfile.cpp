// The exported file functions: descriptions from the headers, pixels
// through the system's codecs, projects through the document library.
#include "corfile.h"
#include "PictureHeader.h"
#include "WicPicture.h"
#include "afxhandles.h"
#include "cordoc.h"
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

// Describes a file in a movable global block, then decodes its pixels into a buffer the caller
// supplies. corFileGetFileData tells projects from pictures by their first bytes and fills a
// CORFILEDATA. corFileRead takes that block back, checks through sameFile that the file still
// matches it, and has a Reader fill the job's pixels. The block must outlive its reads;
// corFileFreeFileData ends it. These assertions matter because describePicture copies format and
// colour numbers across untranslated.
static_assert(corfile::kFmtBmp == CORFILE_FMT_BMP && corfile::kFmtPng == CORFILE_FMT_PNG &&
                  corfile::kFmtJpeg == CORFILE_FMT_JPEG && corfile::kFmtGif == CORFILE_FMT_GIF &&
                  corfile::kFmtTiff == CORFILE_FMT_TIFF && corfile::kFmtEmf == CORFILE_FMT_EMF,
              "picture formats");
static_assert(corfile::kColorNone == CORFILE_COLOR_NONE && corfile::kColorGray == CORFILE_COLOR_GRAY &&
                  corfile::kColorIndexed == CORFILE_COLOR_INDEXED && corfile::kColorRgb == CORFILE_COLOR_RGB &&
                  corfile::kColorGrayAlpha == CORFILE_COLOR_GRAYALPHA &&
                  corfile::kColorRgbAlpha == CORFILE_COLOR_RGBALPHA && corfile::kColorCmyk == CORFILE_COLOR_CMYK,
              "picture colours");

namespace {

using corimaging::Pixels;

// The callback PictureHeaderReader reads through, with the file handle as its context. Each call
// seeks from the start of the file, so calls may come in any order. A read cut short by the end of
// the file counts as failure, so a caller can't mistake a partly filled buffer for data.
bool readAt(void* context, std::uint64_t offset, void* out, std::uint32_t size) {
    HANDLE file = static_cast<HANDLE>(context);
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(offset);
    DWORD got = 0;
    return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) && ReadFile(file, out, size, &got, nullptr) &&
           got == size;
}

bool isProject(HANDLE file, std::uint64_t size) {
    static const char kMagic[] = "KORVANE PROJECT ";
    // One less than the array, because the literal's terminating zero is not part of the file's
    // mark: 16 bytes are read and compared.
    char head[sizeof kMagic - 1];
    return size >= sizeof head && readAt(file, 0, head, sizeof head) && std::memcmp(head, kMagic, sizeof head) == 0;
}

void describeProject(const char* path, CORFILEDATA& d) {
    // Name and format go in before the document is opened, so a project that can't be opened is
    // still reported as one, with dwValid left at the zero the block was allocated with.
    std::strcpy(d.szFormat, "PROJECT");
    d.dwFormat = CORFILE_FMT_PROJECT;
    ICorDoc doc;
    if (!doc.Open(path, CORDOC_OPEN_HEADER)) return;
    d.dwWidth = static_cast<DWORD>(doc.GetCanvasWidth());
    d.dwHeight = static_cast<DWORD>(doc.GetCanvasHeight());
    d.dwColor = CORFILE_COLOR_RGB;
    // Fixed values, not read from the project: Reader::project() delivers 24-bit rows and refuses
    // any other depth.
    d.dwBitDepth = 24;
    d.dwBitsPerSample = 8;
    d.dwChannels = 3;
    d.dwFrames = 1;
    d.dwKind = CORFILE_KIND_RASTER;
    d.dwValid = 1;
}

const char* formatName(unsigned format) {
    switch (format) {
    case CORFILE_FMT_BMP:
        return "BMP";
    case CORFILE_FMT_PNG:
        return "PNG";
    case CORFILE_FMT_JPEG:
        return "JPEG";
    case CORFILE_FMT_GIF:
        return "GIF";
    case CORFILE_FMT_TIFF:
        return "TIFF";
    case CORFILE_FMT_EMF:
        return "EMF";
    default:
        return "";
    }
}

void describePicture(HANDLE file, std::uint64_t size, CORFILEDATA& d) {
    corfile::PictureHeaderReader reader(readAt, file, size);
    const corfile::PictureHeader h = reader.read();
    d.dwFormat = h.format;
    lstrcpynA(d.szFormat, formatName(h.format), sizeof d.szFormat);
    d.dwWidth = h.width;
    d.dwHeight = h.height;
    d.dwBitDepth = h.bitDepth;
    d.dwBitsPerSample = h.bitsPerSample;
    d.dwChannels = h.channels;
    d.dwColor = h.color;
    d.dwPaletteColors = h.paletteColors;
    d.dwFrames = h.frames;
    d.dwKind = h.format == CORFILE_FMT_GIF    ? CORFILE_KIND_FRAMES
               : h.format == CORFILE_FMT_TIFF ? CORFILE_KIND_PAGES
               : h.format == CORFILE_FMT_EMF  ? CORFILE_KIND_METAFILE
                                              : CORFILE_KIND_RASTER;
    // Counts the frames beyond the first: 5 frames give 4, and a header reporting 0 frames gives 0
    // instead of wrapping round.
    if (d.dwKind == CORFILE_KIND_FRAMES || d.dwKind == CORFILE_KIND_PAGES)
        d.dwExtraFrames = h.frames > 0 ? h.frames - 1 : 0;
    // Beyond the limits no codec is ever asked: it would allocate the whole
    // picture before a single row came back.
    const bool fits = h.width <= CORFILE_MAX_SIDE && h.height <= CORFILE_MAX_SIDE &&
                      static_cast<unsigned long long>(h.width) * h.height <= CORFILE_MAX_PIXELS;
    // A picture over the limits keeps its described size, but corFileRead refuses it because
    // dwValid is 0.
    d.dwValid = h.valid && fits ? 1 : 0;
}

// The file as described, or false when it changed since.
bool sameFile(const CORFILEDATA& d, afx::unique_hfile& file) {
    // The handle stays in the caller's `file`, so it is still open while the pixels are read.
    // Delete sharing is not granted, so the file can't be deleted or renamed meanwhile, though
    // others may still write to it.
    file.reset(CreateFileA(d.szPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size;
    FILETIME written;
    return GetFileSizeEx(file.get(), &size) && GetFileTime(file.get(), nullptr, nullptr, &written) &&
           size.LowPart == d.dwFileSizeLow && static_cast<DWORD>(size.HighPart) == d.dwFileSizeHigh &&
           CompareFileTime(&written, &d.ftWritten) == 0;
}

// Bytes per row, rounded up to a multiple of 4 as a DIB requires. 5 pixels of 24 bits are 120
// bits: (120 + 31) / 32 = 4 words, so 16 bytes for 15 bytes of pixels. The product is taken in 64
// bits so that a wide row can't overflow before the division.
DWORD strideOf(DWORD width, DWORD bits) {
    return static_cast<DWORD>((static_cast<unsigned long long>(width) * bits + 31) / 32 * 4);
}

// Carries out one read for corFileRead. It keeps references to the description and the job, so the
// description's block must stay locked until run() returns. The output buffer has to hold dwHeight
// rows of m_stride bytes.
class Reader {
public:
    Reader(const CORFILEDATA& d, CORFILEJOB& job, CORFILEREADREQ* request, CORFILEPROGRESS progress)
        : m_d(d), m_job(job), m_request(request), m_progress(progress),
          m_stride(strideOf(d.dwWidth, job.dwBitDepth)), m_out(static_cast<std::uint8_t*>(job.pPixels)) {}

    int run();

private:
    int project();
    // Returns false when the callback answers 0, which asks for a stop; without a callback the
    // read just goes on. The percentage is rounded down: 65 of 1000 rows report 6.
    bool report(DWORD rows, DWORD stage) {
        if (!m_progress) return true;
        const DWORD percent = static_cast<DWORD>(static_cast<unsigned long long>(rows) * 100 / m_d.dwHeight);
        return m_progress(m_request, rows, m_d.dwHeight, percent, m_request->dwFrame, m_d.dwFrames, stage, 0,
                          0) != 0;
    }
    // A DIB's rows are stored bottom up, so picture row 0 goes last in memory: with 100 rows, y =
    // 0 lands 99 strides into the buffer.
    std::uint8_t* row(DWORD y) const { return m_out + static_cast<size_t>(m_d.dwHeight - 1 - y) * m_stride; }
    void convert(const std::uint8_t* src, std::uint8_t* dst, bool native);
    bool handPalette(corimaging::WicPicture& picture);
    bool handMadePalette();
    // The index of a colour in the palette made while reading (at most 256).
    std::uint8_t indexOf(const std::uint8_t* bgra) {
        // Alpha is left out of the key, so pixels differing only in alpha share one entry. Blue
        // sits in the low byte, the order handMadePalette() takes apart again.
        const std::uint32_t c = bgra[0] | bgra[1] << 8 | bgra[2] << 16;
        for (size_t i = 0; i < m_colors.size(); ++i)
            if (m_colors[i] == c) return static_cast<std::uint8_t>(i);
        if (m_colors.size() == 256) {
            // A 257th colour can't be indexed. The 0 returned is only a filler: run() sees the
            // flag after the loop and fails the whole read.
            m_overflow = true;
            return 0;
        }
        m_colors.push_back(c);
        return static_cast<std::uint8_t>(m_colors.size() - 1);
    }

    const CORFILEDATA& m_d;
    CORFILEJOB& m_job;
    CORFILEREADREQ* m_request;
    CORFILEPROGRESS m_progress;
    // Row size of the output at the job's depth; the codec's rows have their own stride in run().
    DWORD m_stride;
    std::uint8_t* m_out;
    bool m_remade = false; // indexes or words made from full colour
    // Colours in order of first appearance, top row first; a colour's position is the index
    // written to the pixels, so entries must not be reordered or removed.
    std::vector<std::uint32_t> m_colors;
    bool m_overflow = false;
};

// Weighted brightness in whole numbers. The weights add up to 1000 and the 500 rounds to nearest:
// white gives 255, pure red (255 * 299 + 500) / 1000 = 76.
std::uint8_t gray(const std::uint8_t* bgra) {
    return static_cast<std::uint8_t>((bgra[2] * 299 + bgra[1] * 587 + bgra[0] * 114 + 500) / 1000);
}

// Turns one decoded row into one output row at the job's depth. `native` means the source already
// has the output's layout; otherwise depths 1, 8 and 16 expect 4-byte blue, green, red, alpha
// pixels, as run() chooses when it picks the codec format.
void Reader::convert(const std::uint8_t* src, std::uint8_t* dst, bool native) {
    const DWORD w = m_d.dwWidth;
    switch (m_job.dwBitDepth) {
    case 1:
        // Bits are only ever switched on below, so the row has to start out clear. The leftmost
        // pixel is the highest bit: x = 10 sets 0x20 in byte 1.
        std::memset(dst, 0, m_stride);
        for (DWORD x = 0; x < w; ++x)
            if (gray(src + 4 * x) >= 128) dst[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        break;
    case 8:
        if (native)
            std::memcpy(dst, src, w);
        else if (m_remade)
            for (DWORD x = 0; x < w; ++x) dst[x] = indexOf(src + 4 * x);
        else
            for (DWORD x = 0; x < w; ++x) dst[x] = gray(src + 4 * x);
        break;
    case 16:
        if (native) {
            std::memcpy(dst, src, 2 * w);
        } else if (m_remade) {
            // 6 bits per sample selects the 5-6-5 layout, anything else 5-5-5. Red 255, green 128,
            // blue 0 become 0xFC00 in the first and 0x7E00 in the second, stored low byte first.
            const bool g6 = m_d.dwBitsPerSample == 6;
            for (DWORD x = 0; x < w; ++x) {
                const unsigned b = src[4 * x], g = src[4 * x + 1], r = src[4 * x + 2];
                const unsigned word = g6 ? (r >> 3) << 11 | (g >> 2) << 5 | b >> 3 : (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
                dst[2 * x] = static_cast<std::uint8_t>(word);
                dst[2 * x + 1] = static_cast<std::uint8_t>(word >> 8);
            }
        } else {
            // Gray with alpha: two bytes a pixel, brightness first.
            for (DWORD x = 0; x < w; ++x) {
                dst[2 * x] = gray(src + 4 * x);
                dst[2 * x + 1] = src[4 * x + 3];
            }
        }
        break;
    case 24: // the codec's own blue, green, red rows
        std::memcpy(dst, src, 3 * static_cast<size_t>(w));
        break;
    case 48: // the codec's red, green, blue words as blue, green, red
        // Only the order of the three words changes; each 2-byte sample is copied whole, keeping
        // its byte order.
        for (DWORD x = 0; x < w; ++x) {
            std::memcpy(dst + 6 * x, src + 6 * x + 4, 2);
            std::memcpy(dst + 6 * x + 2, src + 6 * x + 2, 2);
            std::memcpy(dst + 6 * x + 4, src + 6 * x, 2);
        }
        break;
    }
}

// A palette as the caller frees it: RGBQUADs in movable global memory.
HGLOBAL paletteBlock(const RGBQUAD* colors, size_t n) {
    // At least one entry is allocated, since a movable block of zero bytes would come back
    // discarded and couldn't be locked.
    afx::unique_hglobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::max<size_t>(n, 1) * sizeof(RGBQUAD)));
    if (!block) return nullptr;
    void* p = GlobalLock(block.get());
    if (!p) return nullptr;
    if (n) std::memcpy(p, colors, n * sizeof(RGBQUAD));
    GlobalUnlock(block.get());
    // Ownership passes to the caller here; on the earlier returns the wrapper still holds the
    // block.
    return block.release();
}

// Passes on the file's own palette, cut to the number of entries wanted: 256 colours with 16
// wanted give 16. Wanting none is success without a palette.
bool Reader::handPalette(corimaging::WicPicture& picture) {
    if (!m_job.dwPaletteWanted) return true;
    std::vector<RGBQUAD> colors;
    if (!picture.palette(colors)) return false;
    m_job.hPalette = paletteBlock(colors.data(), std::min<size_t>(colors.size(), m_job.dwPaletteWanted));
    return m_job.hPalette != nullptr;
}

// Renders the project's preview at the described size and copies it out in one piece, so progress
// is reported just once, as finished.
int Reader::project() {
    if (m_job.dwBitDepth != 24) return CORFILE_READ_FAILED;
    ICorDoc doc;
    if (!doc.Open(m_d.szPath, CORDOC_OPEN_PREVIEW)) return CORFILE_READ_FAILED;
    CORBUF buffer = 0;
    if (!doc.RenderPreviewImage(&buffer, static_cast<int>(m_d.dwWidth), static_cast<int>(m_d.dwHeight),
                                CORDOC_PREVIEW_STANDARD))
        return CORFILE_READ_FAILED;
    void* pixels = nullptr;
    CORBUFINFO info = {};
    info.dwSize = sizeof info;
    int result = CORFILE_READ_FAILED;
    // The strides must agree because all rows are copied as one block, padding included and in the
    // order the buffer holds them.
    if (corBufGetInfo(buffer, &info) && info.dwStride == m_stride && corBufLock(buffer, CORBUF_LOCK_READ, &pixels)) {
        std::memcpy(m_out, pixels, static_cast<size_t>(m_stride) * m_d.dwHeight);
        corBufUnlock(buffer);
        result = report(m_d.dwHeight, 2) ? CORFILE_READ_OK : CORFILE_READ_STOPPED;
    }
    // Reached whether or not the copy succeeded, so the rendered buffer is released on each path
    // that obtained one.
    corBufFree(buffer);
    return result;
}

int Reader::run() {
    if (m_d.dwFormat == CORFILE_FMT_PROJECT) return project();
    if (m_d.dwKind == CORFILE_KIND_METAFILE) return CORFILE_READ_FAILED;
    // Which rows the codec delivers for the depth and colour asked for.
    const DWORD depth = m_job.dwBitDepth, color = m_job.dwColor;
    // GUID_NULL stands for "no native layout needed": depths 1 and 24, 8-bit gray and gray with
    // alpha are made from converted pixels.
    GUID native = GUID_NULL;
    if (depth == 8 && color == CORFILE_COLOR_INDEXED)
        native = GUID_WICPixelFormat8bppIndexed;
    else if (depth == 16 && color == CORFILE_COLOR_GRAY)
        native = GUID_WICPixelFormat16bppGray;
    else if (depth == 16 && color == CORFILE_COLOR_RGB)
        native = m_d.dwBitsPerSample == 5 ? GUID_WICPixelFormat16bppBGR555 : GUID_WICPixelFormat16bppBGR565;
    else if (depth == 48)
        native = GUID_WICPixelFormat48bppRGB;
    else if (!(depth == 1 || (depth == 8 && color == CORFILE_COLOR_GRAY) ||
               (depth == 16 && color == CORFILE_COLOR_GRAYALPHA) || depth == 24))
        return CORFILE_READ_FAILED;

    corimaging::ComScope com;
    corimaging::WicPicture picture;
    if (!picture.open(m_d.szPath, m_request->dwFrame)) return CORFILE_READ_FAILED;
    // Stride, row positions and progress all come from the described size, so a frame of any other
    // size would not fit the caller's buffer.
    if (picture.width() != m_d.dwWidth || picture.height() != m_d.dwHeight) return CORFILE_READ_FAILED;
    bool useNative = !IsEqualGUID(native, GUID_NULL);
    if (useNative && !IsEqualGUID(picture.nativeFormat(), native)) {
        // Run-length and bit-field files come out of the codec as full
        // colour: palette indexes and 16-bit words are made from that.
        const bool remade = (depth == 8 && color == CORFILE_COLOR_INDEXED) || (depth == 16 && color == CORFILE_COLOR_RGB);
        if (!remade) return CORFILE_READ_FAILED;
        useNative = false;
        m_remade = true;
    }
    // The file's own palette is fetched before any pixels; a palette made while reading is
    // complete only after the loop, so it is handed over there.
    if (useNative && depth == 8 && !handPalette(picture)) return CORFILE_READ_FAILED;

    const Pixels pixels = useNative ? Pixels::Native : depth == 24 ? Pixels::Bgr24 : Pixels::Bgra32;
    const DWORD srcStride = pixels == Pixels::Bgra32 ? m_d.dwWidth * 4 : strideOf(m_d.dwWidth, pixels == Pixels::Bgr24 ? 24 : depth);
    // Decodes about 256 KiB at a time: a 1000-pixel row of 4-byte pixels takes 4000 bytes, so 65
    // rows go in a step. A row larger than that still gets a step of its own.
    const UINT rowsPerStep = std::max<UINT>(1, (1u << 18) / srcStride);
    std::vector<std::uint8_t> block;
    try {
        block.resize(static_cast<size_t>(srcStride) * std::min<UINT>(rowsPerStep, m_d.dwHeight));
    } catch (...) {
        return CORFILE_READ_FAILED;
    }
    DWORD done = 0;
    bool stopped = false;
    // copy() decodes into `block` one step at a time; each step's rows are
    // converted into place before the next.
    for (UINT y = 0; y < m_d.dwHeight; y += rowsPerStep) {
        // The last step may be shorter: with 1000 rows in steps of 65, the one starting at 975 has
        // 25.
        const UINT rows = std::min<UINT>(rowsPerStep, m_d.dwHeight - y);
        const WICRect rect = {0, static_cast<INT>(y), static_cast<INT>(m_d.dwWidth), static_cast<INT>(rows)};
        if (!picture.copyRect(pixels, rect, srcStride, block.data()))
            return CORFILE_READ_FAILED;
        for (UINT r = 0; r < rows; ++r) convert(block.data() + static_cast<size_t>(r) * srcStride, row(y + r), useNative);
        done = y + rows;
        // Stage 2 marks the last rows, 1 all earlier ones. A stop leaves the rows converted so far
        // in the caller's buffer.
        if (!report(done, done == m_d.dwHeight ? 2 : 1)) {
            stopped = true;
            break;
        }
    }
    // Checked ahead of `stopped`, so too many colours is a failure even when the caller also asked
    // to stop.
    if (m_overflow || (m_remade && depth == 8 && !handMadePalette())) return CORFILE_READ_FAILED;
    return stopped ? CORFILE_READ_STOPPED : CORFILE_READ_OK;
}

bool Reader::handMadePalette() {
    if (!m_job.dwPaletteWanted) return true;
    std::vector<RGBQUAD> colors(std::min<size_t>(m_colors.size(), m_job.dwPaletteWanted));
    for (size_t i = 0; i < colors.size(); ++i) {
        colors[i].rgbBlue = static_cast<BYTE>(m_colors[i]);
        colors[i].rgbGreen = static_cast<BYTE>(m_colors[i] >> 8);
        colors[i].rgbRed = static_cast<BYTE>(m_colors[i] >> 16);
    }
    m_job.hPalette = paletteBlock(colors.data(), colors.size());
    return m_job.hPalette != nullptr;
}

} // namespace

extern "C" {

// Returns null only when the path is refused, the file can't be opened or queried, memory runs out
// or something throws. A file of unknown or damaged format still gets a block, with dwValid 0, so
// callers must look at that field.
CORFILE_API HGLOBAL __cdecl corFileGetFileData(LPCSTR path, DWORD flags) {
    if (!path || !*path || flags || std::strlen(path) >= MAX_PATH) return nullptr;
    try {
        afx::unique_hfile file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return nullptr;
        LARGE_INTEGER size;
        FILETIME written;
        if (!GetFileSizeEx(file.get(), &size) || !GetFileTime(file.get(), nullptr, nullptr, &written)) return nullptr;
        // Zero-filled, so fields the describe functions don't set read as 0.
        afx::unique_hglobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(CORFILEDATA)));
        if (!block) return nullptr;
        auto* d = static_cast<CORFILEDATA*>(GlobalLock(block.get()));
        if (!d) return nullptr;
        d->dwSize = sizeof *d;
        d->dwVersion = CORFILE_DATA_VERSION;
        lstrcpynA(d->szPath, path, sizeof d->szPath);
        // Size and write time are the fingerprint sameFile() compares before a later read.
        d->dwFileSizeLow = size.LowPart;
        d->dwFileSizeHigh = static_cast<DWORD>(size.HighPart);
        d->ftWritten = written;
        const std::uint64_t bytes = static_cast<std::uint64_t>(size.QuadPart);
        if (isProject(file.get(), bytes))
            describeProject(path, *d);
        else
            describePicture(file.get(), bytes, *d);
        GlobalUnlock(block.get());
        return block.release();
    } catch (...) {
        // Exceptions must not cross the C interface, so they end here as a null result.
        return nullptr;
    }
}

CORFILE_API int __cdecl corFileRead(HGLOBAL data, CORFILEREADREQ* request, CORFILEPROGRESS progress) {
    if (!data || !request || request->dwKind != CORFILE_REQ_IN_JOB) return CORFILE_READ_FAILED;
    if (GlobalSize(data) < sizeof(CORFILEDATA)) return CORFILE_READ_FAILED;
    auto* d = static_cast<CORFILEDATA*>(GlobalLock(data));
    if (!d) return CORFILE_READ_FAILED;
    int result = CORFILE_READ_FAILED;
    try {
        // The request is a member of a CORFILEJOB, and stepping back by its offset gives the job
        // around it. This holds only for requests embedded that way, which is what the
        // CORFILE_REQ_IN_JOB kind checked above declares.
        auto* job = reinterpret_cast<CORFILEJOB*>(reinterpret_cast<std::uint8_t*>(request) -
                                                  offsetof(CORFILEJOB, request));
        afx::unique_hfile file;
        // The description comes from the caller's memory, so its size, version and path terminator
        // are checked before use. Only whole frames are read: first row and row count must both be
        // 0. sameFile() stands last, so the file is opened only once all else fits.
        const bool ok = d->dwSize == sizeof *d && d->dwVersion == CORFILE_DATA_VERSION && d->dwValid &&
                        job->dwJobVersion == 1 && job->pPixels && job->dwWidth == d->dwWidth &&
                        job->dwHeight == d->dwHeight && request->dwLayout == CORFILE_LAYOUT_DIB &&
                        request->dwFrame < d->dwFrames && !request->dwFirstRow && !request->dwRows &&
                        d->szPath[sizeof d->szPath - 1] == 0 && sameFile(*d, file);
        if (ok) {
            // Cleared only after the checks pass; a refused request leaves the job's old value in
            // place.
            job->hPalette = nullptr;
            result = Reader(*d, *job, request, progress).run();
        }
    } catch (...) {
        result = CORFILE_READ_FAILED;
    }
    // Paired with the GlobalLock above, and placed after the catch so that a failed or throwing
    // read gives up its lock too.
    GlobalUnlock(data);
    return result;
}

// Drops any locks still held before freeing, so pointers into the block are dead afterwards
// whoever locked it. Returns 1 when freed, 0 for a null handle or a block too small to be a
// description.
CORFILE_API int __cdecl corFileFreeFileData(HGLOBAL data) {
    if (!data || GlobalSize(data) < sizeof(CORFILEDATA)) return 0;
    while (GlobalFlags(data) & GMEM_LOCKCOUNT) GlobalUnlock(data);
    // GlobalFree returns null on success and the handle itself on failure.
    return GlobalFree(data) == nullptr ? 1 : 0;
}

} // extern "C"

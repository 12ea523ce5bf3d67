/// @file
/// corfile.dll: the suite's file library. Describes picture files (BMP, PNG,
/// JPEG, GIF, TIFF, the suite's project files) in a global memory block and
/// decodes their pixels through the system's imaging codecs (WIC).
#pragma once

/// @defgroup corfile corfile.dll
/// The suite's file library. Descriptions and pixels of picture files.
/// @{
#include <windows.h>

/// Marks an export of corfile.dll: dllimport for its callers.
#ifdef CORFILE_BUILD
#define CORFILE_API __declspec(dllexport)
#else
#define CORFILE_API __declspec(dllimport)
#endif

#pragma pack(push, 4)
/// The description that corFileGetFileData hands out: 1024 bytes of movable
/// global memory, read with GlobalLock. Everything is filled from the file's
/// own headers; no pixel is decoded for it.
typedef struct CORFILEDATA {
    DWORD dwSize;          ///< 0: 1024
    DWORD dwVersion;       ///< 4: CORFILE_DATA_VERSION
    char szPath[260];      ///< 8: the file described
    char szFormat[16];     ///< 268: "BMP", "PNG", "JPEG", "GIF", "TIFF", "EMF", "PROJECT", "" unknown
    DWORD dwFileSizeLow;   ///< 284: } the file when it was described; corFileRead
    DWORD dwFileSizeHigh;  ///< 288: } refuses a file that changed since
    FILETIME ftWritten;    ///< 292: }
    BYTE reserved300[272]; ///< 300
    DWORD dwValid;         ///< 572: non-zero: a picture of a known format whose header holds together
                           ///<      and whose size is within CORFILE_MAX_SIDE / CORFILE_MAX_PIXELS
    DWORD dwFormat;        ///< 576: CORFILE_FMT_*
    DWORD dwFrames;        ///< 580: frames or pages in the file (1 for a still picture)
    DWORD dwColor;         ///< 584: CORFILE_COLOR_*, how the file stores a pixel
    DWORD dwBitDepth;      ///< 588: bits per pixel as the file states it (channels x bits per channel)
    DWORD dwWidth;         ///< 592
    DWORD dwHeight;        ///< 596
    DWORD dwBitsPerSample; ///< 600: bits of one channel (16-bit RGB: 5 for 5-5-5 words, 6 for 5-6-5)
    DWORD dwChannels;      ///< 604
    DWORD dwKind;          ///< 608: CORFILE_KIND_*
    DWORD dwPaletteColors; ///< 612: entries in the file's palette, 0 without one
    BYTE reserved616[96];  ///< 616
    DWORD dwExtraFrames;   ///< 712: frames or pages beyond the first (kinds 0x1000 and 0x2000)
    BYTE reserved716[308]; ///< 716
} CORFILEDATA;
#pragma pack(pop)

#define CORFILE_DATA_VERSION 1 ///< the description's version (word 1 of CORFILEDATA)
#define CORFILE_MAX_SIDE 16384            ///< pixels per side at most
#define CORFILE_MAX_PIXELS (32u << 20)    ///< pixels in all at most (32 Mpx)

/// @name File formats of CORFILEDATA
/// @{
#define CORFILE_FMT_UNKNOWN 0 ///< not a picture the library knows
#define CORFILE_FMT_BMP 1     ///< Windows bitmap
#define CORFILE_FMT_PNG 2     ///< PNG
#define CORFILE_FMT_JPEG 3    ///< JPEG
#define CORFILE_FMT_GIF 4     ///< GIF
#define CORFILE_FMT_TIFF 5    ///< TIFF
#define CORFILE_FMT_EMF 6     ///< an enhanced metafile: drawing commands, no pixels of its own
#define CORFILE_FMT_PROJECT 7 ///< a project file of the suite ("upx", "tpx"; see cordoc.h)
/// @}

#define CORFILE_KIND_RASTER 0        ///< a still raster picture
#define CORFILE_KIND_METAFILE 1      ///< drawing commands: no pixels to read (corFileRead fails)
#define CORFILE_KIND_FRAMES 0x1000   ///< a picture made of frames (GIF); 712 counts the frames after the first
#define CORFILE_KIND_PAGES 0x2000    ///< a picture made of pages (TIFF); 712 counts the pages after the first

/// @name Colour models of CORFILEDATA and CORFILEJOB
/// @{
#define CORFILE_COLOR_NONE 0       ///< no pixels (a metafile, a file that is no picture)
#define CORFILE_COLOR_GRAY 1       ///< gray levels (1-bit: black and white)
#define CORFILE_COLOR_INDEXED 2    ///< indexes into the palette
#define CORFILE_COLOR_RGB 3        ///< red, green and blue
#define CORFILE_COLOR_GRAYALPHA 4  ///< gray levels with alpha
#define CORFILE_COLOR_RGBALPHA 5   ///< colour with alpha
#define CORFILE_COLOR_CMYK 6       ///< cyan, magenta, yellow and black
/// @}

#ifdef __cplusplus
static_assert(sizeof(CORFILEDATA) == 1024, "the description is 1024 bytes");
#endif

/// The job that corFileRead fills: 24 32-bit words. The caller sets words 1
/// to 8 and 10 and passes the address of the request (word 11), which always
/// sits at the end of its job: the library finds the job from it.
typedef struct CORFILEREADREQ {
    DWORD dwKind;        ///< 11: CORFILE_REQ_IN_JOB (1): the destination is the job around this request
    DWORD dwFrame;       ///< 12: frame or page to read, 0 the first
    DWORD dwFirstRow;    ///< 13: reserved, 0
    DWORD dwRows;        ///< 14: reserved, 0 (all rows)
    DWORD dwFlags;       ///< 15: reserved, 0
    DWORD dwLayout;      ///< 16: CORFILE_LAYOUT_* bits; CORFILE_LAYOUT_DIB (7) is the only layout
    DWORD dwReserved[7]; ///< 17..23: 0
} CORFILEREADREQ;

/// The job around a CORFILEREADREQ: the destination of corFileRead(), 24
/// 32-bit words, all the caller's.
typedef struct CORFILEJOB {
    DWORD dwBuffer;        ///< 0: the caller's (a corbase buffer id, say); not used by the library
    DWORD dwWidth;         ///< 1: the destination: must match the description
    DWORD dwHeight;        ///< 2
    DWORD dwBitDepth;      ///< 3: 1, 8, 16, 24 or 48 (see corFileRead)
    DWORD dwBytesPerPixel; ///< 4
    DWORD dwPaletteWanted; ///< 5: palette entries wanted in word 9 (0: none)
    DWORD dwColor;         ///< 6: CORFILE_COLOR_* the caller expects, the description's
    DWORD dwJobVersion;    ///< 7: 1
    DWORD dwReserved8;     ///< 8: 0
    HGLOBAL hPalette;      ///< 9: out: RGBQUADs of the palette, when wanted and the picture has one;
                           ///<    the caller frees it with GlobalFree
    void* pPixels;         ///< 10: where the rows go: stride * height bytes
    CORFILEREADREQ request; ///< 11..23
} CORFILEJOB;

#define CORFILE_REQ_IN_JOB 1       ///< the request's kind: its destination is the job around it
#define CORFILE_LAYOUT_BGR 1       ///< colour bytes blue first (as a DIB)
#define CORFILE_LAYOUT_BOTTOMUP 2  ///< the last row first (as a DIB)
#define CORFILE_LAYOUT_PADDED 4    ///< rows padded to 4 bytes: stride = ((width * bits + 31) / 32) * 4
#define CORFILE_LAYOUT_DIB 7       ///< all three: a DIB's rows, the one layout

#ifdef __cplusplus
static_assert(sizeof(CORFILEJOB) == 96, "the job is 24 words");
static_assert(sizeof(CORFILEREADREQ) == 52, "the request is words 11 to 23");
#endif

/// Progress of a read: (request, rows done, rows in all, percent, frame,
/// frames, stage, 0, 0), stage 1 while decoding, 2 once the last row is in.
/// Returns non-zero to go on, 0 to stop the read.
typedef int(CALLBACK* CORFILEPROGRESS)(const CORFILEREADREQ* request, DWORD rowsDone, DWORD rows,
                                       DWORD percent, DWORD frame, DWORD frames, DWORD stage, DWORD reserved1,
                                       DWORD reserved2);

#define CORFILE_READ_OK 1         ///< every row is in
#define CORFILE_READ_FAILED 0     ///< the read failed; the rows are incomplete
#define CORFILE_READ_STOPPED (-1) ///< the progress callback stopped the read

#ifdef __cplusplus
extern "C" {
#endif

/// Describes path (flags 0) in a new CORFILEDATA block, also for a file that
/// is no picture or a damaged one (dwValid 0, dwFormat what was recognised).
/// Null only when the file cannot be opened or read, or memory runs out.
CORFILE_API HGLOBAL __cdecl corFileGetFileData(LPCSTR path, DWORD flags);
/// Decodes the picture's frame into the job around request, in the layout
/// it asks for: depth 1 one bit a pixel, 1 = white; 8 gray levels or palette
/// indexes (as dwColor says; a run-length file's indexes are of a palette
/// made while reading, handed back in word 9 like the file's own); 16 16-bit
/// gray, gray and alpha bytes, or RGB words as dwBitsPerSample says; 24 blue,
/// green, red; 48 the same with 16 bits each. Calls progress (may
/// be null) as rows come in. CORFILE_READ_OK, _FAILED or _STOPPED.
CORFILE_API int __cdecl corFileRead(HGLOBAL data, CORFILEREADREQ* request, CORFILEPROGRESS progress);
/// Frees a block from corFileGetFileData (unlocked or not). Non-zero on success.
CORFILE_API int __cdecl corFileFreeFileData(HGLOBAL data);

#ifdef __cplusplus
}
#endif

/// @}

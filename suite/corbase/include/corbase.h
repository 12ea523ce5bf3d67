/// @file
/// corbase.dll: the suite's base services. Pixel buffers that one library
/// fills and another reads, named by an id, never by an address.
#pragma once

/// @defgroup corbase corbase.dll
/// The suite's base services. Pixel buffers named by ids.
/// @{
#include <windows.h>

/// Marks an export of corbase.dll: dllimport for its callers.
#ifdef CORBASE_BUILD
#define CORBASE_API __declspec(dllexport)
#else
#define CORBASE_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/// A buffer's id. 0 names no buffer; a freed, made-up or stale id finds
/// nothing and every call with it fails harmlessly.
typedef DWORD CORBUF;

/// Rows are laid out as a DIB's: each row of width * bits bits padded to a
/// multiple of 4 bytes, so stride = ((width * bits + 31) / 32) * 4. Which row
/// comes first and the order of a pixel's bytes are the writer's (the file
/// and document libraries write bottom-up BGR rows, as GDI does).
typedef struct CORBUFINFO {
    DWORD dwSize;   ///< 0: sizeof(CORBUFINFO), set by the caller
    int nWidth;     ///< 4
    int nHeight;    ///< 8
    int nBits;      ///< 12: bits per pixel: 1, 8, 16, 24, 32 or 48
    DWORD dwStride; ///< 16: bytes per row
    DWORD dwBytes;  ///< 20: stride * height
    int nLocks;     ///< 24: locks held now
} CORBUFINFO;

#define CORBUF_MAX_SIDE 32767          ///< pixels per side at most
#define CORBUF_MAX_BYTES (256u << 20)  ///< 256 MiB per buffer at most

#define CORBUF_LOCK_READ 1  ///< the caller reads the pixels
#define CORBUF_LOCK_WRITE 2 ///< the caller fills the pixels (they start zeroed)
#define CORBUF_LOCK_READWRITE 3 ///< both

/// Allocates a zeroed buffer and writes its id to *buffer (0 on failure).
/// bits: 1, 8, 16, 24, 32 or 48; width and height 1..CORBUF_MAX_SIDE and at
/// most CORBUF_MAX_BYTES in all; flags and reserved must be 0. An id already
/// in *buffer is overwritten, not freed. Non-zero on success.
CORBASE_API int __cdecl corBufAlloc(CORBUF* buffer, int bits, int width, int height, DWORD flags,
                                    DWORD reserved);
/// Hands out the first byte of the pixels in *pixels (null on failure) and
/// counts a lock; mode is CORBUF_LOCK_*. Non-zero on success.
CORBASE_API int __cdecl corBufLock(CORBUF buffer, int mode, void** pixels);
/// Gives one lock back. Non-zero on success, 0 when none was held.
CORBASE_API int __cdecl corBufUnlock(CORBUF buffer);
/// Frees the buffer; its id is stale afterwards. A buffer that is still
/// locked is not freed (0): its pixels are in use. Non-zero on success.
CORBASE_API int __cdecl corBufFree(CORBUF buffer);
/// Describes the buffer. Non-zero on success.
CORBASE_API int __cdecl corBufGetInfo(CORBUF buffer, CORBUFINFO* info);
/// Buffers alive in this process (for leak checks).
CORBASE_API int __cdecl corBufCount(void);

#ifdef __cplusplus
}
#endif

/// @}

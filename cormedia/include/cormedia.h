// cormedia.dll: the suite's media library. File information, decoded audio
// and a clip player, on the system's codecs and waveOut.
#pragma once
#include <windows.h>
#include <mmreg.h>

#ifdef CORMEDIA_BUILD
#define CORMEDIA_API __declspec(dllexport)
#else
#define CORMEDIA_API __declspec(dllimport)
#endif

#pragma pack(push, 1)
// The 424-byte file-information record. The caller zero-fills it and puts the
// path at szPath; the library fills the rest.
typedef struct VIDDATA {
    DWORD dwSize;           // 0: 424
    char szPath[260];       // 4
    DWORD dwFileFormat;     // 264: CORMEDIA_FMT_*
    DWORD dwFormatSig;      // 268: CORMEDIA_SIG_*
    DWORD dwReserved272;    // 272
    WORD wHasVideo;         // 276
    WORD wHasAudio;         // 278
    DWORD dwVideoLength;    // 280: frames
    WORD wWidth;            // 284
    WORD wHeight;           // 286
    DWORD dwReserved288[2]; // 288
    DWORD dwInfoSelector;   // 296: chooses the text of misc data 103
    DWORD dwReserved300;    // 300
    DWORD dwTotalSamples;   // 304: audio length in sample frames (ticks)
    WORD wChannels;         // 308
    WORD wBitsPerSample;    // 310
    DWORD dwSamplesPerSec;  // 312
    DWORD dwAudioFormat;    // 316: low word is the wave format tag
    DWORD dwFlags;          // 320: CORMEDIA_FLAG_*
    BYTE reserved324[68];   // 324: library-owned
    DWORD dwMarkIn;         // 392
    DWORD dwMarkOut;        // 396
    BYTE reserved400[24];   // 400: library-owned; [0..3] holds its attachment
} VIDDATA;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(VIDDATA) == 424, "VIDDATA is 424 bytes");
#endif

#define CORMEDIA_FLAG_EXTFORMAT 0x40000 // misc data 109 is available
#define CORMEDIA_FLAG_NOVIDEO 0x4000    // video present but not usable

#define CORMEDIA_MISC_TEXT 103     // 260-byte description, depends on dwInfoSelector
#define CORMEDIA_MISC_READABLE 104 // no buffer: >= 0 when the file can be decoded
#define CORMEDIA_MISC_WFX 109      // 40-byte WAVEFORMATEXTENSIBLE

// corMediaReadAudioBeginEx2's request: 64 bytes.
typedef struct CORMEDIA_READREQ {
    DWORD dwReserved0;             // 0
    const WAVEFORMATEX* pwfxWant;  // 4: format to decode into
    WAVEFORMATEX* pwfxResult;      // 8: receives the format delivered
    DWORD cbResult;                // 12: 18 or 40
    DWORD dwReserved[12];          // 16..60
} CORMEDIA_READREQ;

#define CORMEDIA_PLAY_RANGE 1    // v1 first tick, v2 last tick, v3 start tick
#define CORMEDIA_PLAY_STOP 2
#define CORMEDIA_PLAY_PAUSE 3
#define CORMEDIA_PLAY_POSITION 5 // v1: DWORD* receiving the tick; 0 once finished
#define CORMEDIA_PLAY_FADEOUT 15 // v1 length in ms, v2 tick where the fade ends
#define CORMEDIA_PLAY_FADEIN 18  // v1 length in ms, v2 tick where the fade begins

#ifdef __cplusplus
extern "C" {
#endif

// > 0 on success, 0 or less when the file is not understood.
CORMEDIA_API int __cdecl corMediaGetFileInfo(VIDDATA* info);
CORMEDIA_API int __cdecl corMediaFreeFileInfo(VIDDATA* info);
// >= 0 on success.
CORMEDIA_API int __cdecl corMediaGetMiscData(VIDDATA* info, int id, void* buffer, int size);
// Fills a 388-byte record; word 2 bit 0x10: the format carries audio.
CORMEDIA_API int __cdecl corMediaGetFormatInfo(int formatId, void* record);
CORMEDIA_API int __cdecl corMediaShowFileInfo(HWND owner, VIDDATA* info);

// Decoding sessions. corMediaReadAudio(first frame, frame count, out, h):
// *out points to library-owned PCM of that many frames in the session's
// format, valid until the next read or the end; frames past the end of the
// stream are silence. 1 on success.
CORMEDIA_API int __cdecl corMediaReadAudioBegin(VIDDATA* info, void** handle);
CORMEDIA_API int __cdecl corMediaReadAudioBeginEx2(VIDDATA* info, void** handle, CORMEDIA_READREQ* request);
CORMEDIA_API int __cdecl corMediaReadAudio(VIDDATA* info, unsigned long firstFrame, unsigned long frameCount,
                                          unsigned char** data, void* handle);
CORMEDIA_API int __cdecl corMediaReadAudioEnd(VIDDATA* info, void* handle);

// The player, through waveOut.
CORMEDIA_API int __cdecl corMediaPlayBeginEx(VIDDATA* info, HWND notify, HWND owner, void** handle, DWORD flags);
CORMEDIA_API int __cdecl corMediaPlayAction(VIDDATA* info, int action, DWORD_PTR v1, DWORD_PTR v2, DWORD_PTR v3,
                                           void* handle);
CORMEDIA_API int __cdecl corMediaPlayEnd(VIDDATA* info, void* handle);

#ifdef __cplusplus
}
#endif

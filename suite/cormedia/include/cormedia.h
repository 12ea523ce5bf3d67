/// @file
/// cormedia.dll: the suite's media library. File information, decoded audio
/// and a clip player, on the system's codecs and waveOut.
#pragma once

/// @defgroup cormedia cormedia.dll
/// The suite's media library. File information, decoded audio, the clip player, and the ids a DLL hands out.
/// @{
#include <windows.h>
#include <mmreg.h>

/// Marks an export of cormedia.dll: dllimport for its callers.
#ifdef CORMEDIA_BUILD
#define CORMEDIA_API __declspec(dllexport)
#else
#define CORMEDIA_API __declspec(dllimport)
#endif

#pragma pack(push, 1)
/// The 424-byte file-information record. The caller zero-fills it and puts the
/// path at szPath; the library fills the rest.
typedef struct VIDDATA {
    DWORD dwSize;           ///< 0: 424
    char szPath[260];       ///< 4
    DWORD dwFileFormat;     ///< 264: CORMEDIA_FMT_*
    DWORD dwFormatSig;      ///< 268: CORMEDIA_SIG_*, the kind of header found
    DWORD dwReserved272;    ///< 272
    WORD wHasVideo;         ///< 276
    WORD wHasAudio;         ///< 278
    DWORD dwVideoLength;    ///< 280: frames
    WORD wWidth;            ///< 284: frame width in pixels
    WORD wHeight;           ///< 286: frame height in pixels
    DWORD dwReserved288[2]; ///< 288
    DWORD dwInfoSelector;   ///< 296: chooses the text of misc data 103 (CORMEDIA_TEXT_*)
    DWORD dwReserved300;    ///< 300
    DWORD dwTotalSamples;   ///< 304: audio length in sample frames (ticks)
    WORD wChannels;         ///< 308: } the decoded PCM that corMediaReadAudioBegin
    WORD wBitsPerSample;    ///< 310: } delivers (16 bits for compressed sources)
    DWORD dwSamplesPerSec;  ///< 312: }
    DWORD dwAudioFormat;    ///< 316: wave format tag of the stored audio (an
                            ///<      extensible file reports its sub-format's tag)
    DWORD dwFlags;          ///< 320: CORMEDIA_FLAG_*
    BYTE reserved324[68];   ///< 324: library-owned
    DWORD dwMarkIn;         ///< 392: 0
    DWORD dwMarkOut;        ///< 396: the total length: the whole file is selected
    BYTE reserved400[24];   ///< 400: library-owned; [0..3] holds its attachment
} VIDDATA;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(VIDDATA) == 424, "VIDDATA is 424 bytes");
#endif

/// File formats (offset 264), also the ids of corMediaGetFormatInfo.
#define CORMEDIA_FMT_WAV 1  ///< RIFF WAVE: linear PCM, float, extensible, ACM codecs
#define CORMEDIA_FMT_MPEG 2 ///< MPEG audio elementary stream (.mp3, .mp2)
#define CORMEDIA_FMT_AVI 3  ///< AVI through AVIFile
/// Signatures (offset 268). 1 is a video container: such files get the
/// extra video checks of the suite.
#define CORMEDIA_SIG_VIDEO 1 ///< "RIFF" .... "AVI "
#define CORMEDIA_SIG_WAVE 2  ///< "RIFF" .... "WAVE"
#define CORMEDIA_SIG_MPEG 3  ///< MPEG audio frame sync, possibly after an ID3v2 tag

#define CORMEDIA_FLAG_EXTFORMAT 0x40000 ///< the audio can be decoded; misc data 109 is available
#define CORMEDIA_FLAG_NOVIDEO 0x4000    ///< video present but no decompressor for it on this system
#define CORMEDIA_FLAG_RECOVERED 0x1     ///< a WAV whose sizes were 0 (its writer died): read to the end

/// Texts of misc data 103 by dwInfoSelector.
#define CORMEDIA_TEXT_STREAMS 0             ///< the file's streams
#define CORMEDIA_TEXT_AUDIO 1               ///< the audio stream
#define CORMEDIA_TEXT_VIDEOCODEC 0xFFFFFFFF ///< the video codec's fourcc and name

/// Misc data ids of corMediaGetMiscData.
/// 103: up to 260 bytes of text (never more than the size given), chosen by
///      dwInfoSelector; returns the text's length.
/// 104: no buffer; >= 0 when the audio can be decoded here.
/// 109: the 40-byte WAVEFORMATEXTENSIBLE of what corMediaReadAudioBegin
///      delivers: an extensible file's own record; for plain formats one
///      shaped like it (own tag, cbSize 0, extension fields filled); 16-bit
///      PCM for decodable compressed audio. Returns 40; -1 below 40 bytes.
#define CORMEDIA_MISC_TEXT 103
#define CORMEDIA_MISC_READABLE 104 ///< whether the audio can be decoded here (see above)
#define CORMEDIA_MISC_WFX 109      ///< the delivered format (see above)

/// corMediaGetFormatInfo's record: 388 bytes.
typedef struct CORMEDIA_FORMATINFO {
    DWORD dwSize;          ///< 0: 388
    DWORD dwFormatId;      ///< 4
    DWORD dwCaps;          ///< 8: CORMEDIA_CAPS_*
    DWORD dwSignature;     ///< 12: the signature files of this format carry
    char szName[64];       ///< 16
    char szExtensions[64]; ///< 80: "wav", "mp3;mp2", ...
    BYTE reserved[244];    ///< 144
} CORMEDIA_FORMATINFO;
#define CORMEDIA_CAPS_READ 0x01  ///< files of the format can be read
#define CORMEDIA_CAPS_AUDIO 0x10 ///< the format carries audio
#define CORMEDIA_CAPS_VIDEO 0x20 ///< the format carries video

/// corMediaReadAudioBeginEx2's request: 64 bytes.
typedef struct CORMEDIA_READREQ {
    DWORD dwReserved0;            ///< 0
    const WAVEFORMATEX* pwfxWant; ///< 4: linear PCM (8/16/24/32-bit) or float (32/64-bit), plain or
                                  ///<    extensible; zero rate/channels/bits take the file's; another
                                  ///<    rate than the file's is converted, and the session then counts
                                  ///<    frames at its own rate; null: the file's decoded format
    WAVEFORMATEX* pwfxResult;     ///< 8: receives the format delivered (may be null)
    DWORD cbResult;               ///< 12: 18 (plain record) or 40 (extensible-shaped);
                                  ///<     below 18 with a buffer is refused
    DWORD dwReserved[12];         ///< 16..60
} CORMEDIA_READREQ;

#define CORMEDIA_PLAY_RANGE 1 ///< v1 first tick, v2 last tick, v3 start tick
#define CORMEDIA_PLAY_STOP 2  ///< stops playing
#define CORMEDIA_PLAY_PAUSE 3 ///< pauses
#define CORMEDIA_PLAY_POSITION 5 ///< v1: DWORD* receiving the tick; 0 once finished
#define CORMEDIA_PLAY_FADEOUT 15 ///< v1 length in ms, v2 tick where the fade ends
#define CORMEDIA_PLAY_FADEIN 18  ///< v1 length in ms, v2 tick where the fade begins

#ifdef __cplusplus
static_assert(sizeof(CORMEDIA_FORMATINFO) == 388, "format record is 388 bytes");
static_assert(sizeof(CORMEDIA_READREQ) == 64, "read request is 64 bytes");
extern "C" {
#endif

/// > 0 on success, 0 or less when the file is not understood: 0 missing or
/// unreadable, -1 not a known format, -2 damaged, -3 nothing usable in it.
/// A record that still holds an attachment is released first.
CORMEDIA_API int __cdecl corMediaGetFileInfo(VIDDATA* info);
/// Releases the attachment; harmless on a zeroed or already freed record.
CORMEDIA_API int __cdecl corMediaFreeFileInfo(VIDDATA* info);
/// >= 0 on success, -1 otherwise.
CORMEDIA_API int __cdecl corMediaGetMiscData(VIDDATA* info, int id, void* buffer, int size);
/// Fills a 388-byte CORMEDIA_FORMATINFO; word 2 bit 0x10: the format carries
/// audio. Non-zero for the CORMEDIA_FMT_* ids, 0 otherwise.
CORMEDIA_API int __cdecl corMediaGetFormatInfo(int formatId, void* record);
/// A modal information box about the file; IDOK, or -1 when it cannot be shown.
CORMEDIA_API int __cdecl corMediaShowFileInfo(HWND owner, VIDDATA* info);

/// @name Decoding sessions
/// A session decodes a file described by corMediaGetFileInfo(). Sessions are
/// independent of each other and of the record's later fate
/// (corMediaFreeFileInfo() does not end them); a session's handle is an id,
/// and an ended, doubled or made-up one is refused. Frames are sample frames
/// (ticks) from the start of the audio.
/// @{

/// Starts a session that decodes into the file's own PCM format (16-bit PCM
/// at the source rate for compressed audio: misc data 109).
/// @param info   the described file
/// @param handle receives the session
/// @return 1 on success, 0 when the audio cannot be decoded
CORMEDIA_API int __cdecl corMediaReadAudioBegin(VIDDATA* info, void** handle);
/// Starts a session that decodes into the request's format (channel mix,
/// sample format, rate) and writes the delivered format to the request's
/// result buffer. A session at another rate than the file's counts frames at
/// its own rate (the file's length times the rate ratio).
/// @param info    the described file
/// @param handle  receives the session
/// @param request what to deliver; null fails
/// @return 1 on success, 0 for a refused request or audio that cannot be decoded
CORMEDIA_API int __cdecl corMediaReadAudioBeginEx2(VIDDATA* info, void** handle, CORMEDIA_READREQ* request);
/// Decodes frames, in any order (ADPCM, G.711 and MPEG streams are entered
/// near the frame asked for, other coded streams decode again from their
/// start for a backward read). Frames past the end of the audio are silence.
/// @param info       unused (the session knows its file)
/// @param firstFrame the first frame
/// @param frameCount how many; at most 64 MiB of PCM per read
/// @param data       receives library-owned PCM of exactly @p frameCount
///                   frames in the session's format, valid until the next
///                   read or the end of the session
/// @param handle     the session
/// @return 1 on success, 0 for an unknown handle, a read error or an
///         oversized request
CORMEDIA_API int __cdecl corMediaReadAudio(VIDDATA* info, unsigned long firstFrame, unsigned long frameCount,
                                           unsigned char** data, void* handle);
/// Ends a session; its handle is refused afterwards.
/// @param info   unused
/// @param handle the session
/// @return 1 when it ended, 0 for a handle that names no session
CORMEDIA_API int __cdecl corMediaReadAudioEnd(VIDDATA* info, void* handle);
/// @}

/// @name The clip player
/// Plays a described file's audio through waveOut and is polled for its
/// position. A player's handle is an id: a stale, doubled or made-up one is
/// refused, even once a new player has taken its place.
/// @{

/// Starts a player, idle.
/// @param info   the described file
/// @param notify unused: the player is polled (CORMEDIA_PLAY_POSITION)
/// @param owner  unused
/// @param handle receives the player
/// @param flags  unused
/// @return 1 on success, 0 otherwise
CORMEDIA_API int __cdecl corMediaPlayBeginEx(VIDDATA* info, HWND notify, HWND owner, void** handle,
                                             DWORD flags);
/// Runs one action (CORMEDIA_PLAY_*) on a player.
/// @param info   unused
/// @param action the action
/// @param v1     first argument, as the action says
/// @param v2     second argument
/// @param v3     third argument
/// @param handle the player
/// @return the action's result, non-zero on success; 0 for an unknown action
///         or a handle that names no player (whose position is 0)
CORMEDIA_API int __cdecl corMediaPlayAction(VIDDATA* info, int action, DWORD_PTR v1, DWORD_PTR v2,
                                            DWORD_PTR v3, void* handle);
/// Stops and ends a player; its handle is refused afterwards.
/// @param info   unused
/// @param handle the player
/// @return 1 when it ended; 0 for an unknown handle, or when the player could
///         not be ended cleanly (its memory is then kept, never freed)
CORMEDIA_API int __cdecl corMediaPlayEnd(VIDDATA* info, void* handle);
/// @}

#ifdef __cplusplus
}
#endif

/// @}

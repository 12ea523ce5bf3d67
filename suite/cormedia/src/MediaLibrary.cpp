// The exported C interface: records in, results out. Nothing here throws
// past the boundary; every pointer a caller hands back is checked against
// what this library gave out.
#include "cormedia.h"
#include "AudioSession.h"
#include "InfoDialog.h"
#include "LiveRegistry.h"
#include "MediaProbe.h"
#include <cstring>
#include <new>

using namespace cormedia;

namespace {

// The description is held by shared pointer: a call that got it from mediaOf keeps it alive even
// if the record is freed meanwhile.
struct Attachment {
    std::shared_ptr<const MediaDescription> media;
};

// corMediaReadAudio holds the lock for a whole read, so reads on one handle run one after another.
struct Session {
    std::mutex lock;
    std::unique_ptr<AudioSession> audio;
};

// Never destroyed: what a host leaves open at exit would otherwise be
// closed under the loader lock, into codecs that may be gone already.
LiveRegistry<Attachment>& attachments() {
    // A function-local static is built once, on first use, even when several threads call first.
    static auto* r = new LiveRegistry<Attachment>(kLiveAttachment);
    return *r;
}
LiveRegistry<Session>& sessions() {
    static auto* r = new LiveRegistry<Session>(kLiveReadSession);
    return *r;
}

// The attachment's id lives in the library-owned tail of the record. A
// record copied before a free, or one never zeroed, holds an id that names
// nothing live.
LiveId storedAttachment(const VIDDATA* info) {
    LiveId id = 0;
    std::memcpy(&id, info->reserved400, sizeof id);
    return id;
}
void storeAttachment(VIDDATA* info, LiveId id) {
    std::memcpy(info->reserved400, &id, sizeof id);
}

// The common way from a record to its description. A null record and an id that is not live both
// give null, so a caller with a non-null result may also use the record itself.
std::shared_ptr<const MediaDescription> mediaOf(const VIDDATA* info) {
    if (!info) return nullptr;
    auto a = attachments().find(storedAttachment(info));
    return a ? a->media : nullptr;
}

// The one place where probe outcomes become results.
int resultOf(ProbeResult r) {
    switch (r) {
    case ProbeResult::Ok:
        return 1;
    case ProbeResult::NoFile:
        return 0;
    case ProbeResult::Unknown:
        return -1;
    case ProbeResult::Damaged:
        return -2;
    case ProbeResult::Unsupported:
        return -3;
    }
    return 0;
}

void fill(VIDDATA* info, const MediaDescription& d) {
    info->dwFileFormat = d.formatId;
    info->dwFormatSig = d.signature;
    info->wHasVideo = d.hasVideo ? 1 : 0;
    info->wHasAudio = d.hasAudio ? 1 : 0;
    info->dwVideoLength = d.hasVideo ? d.videoFrames : 0;
    info->wWidth = static_cast<WORD>(d.width);
    info->wHeight = static_cast<WORD>(d.height);
    const uint64_t total = d.hasAudio ? d.totalFrames : 0;
    // The record has 32 bits for the count, so a longer file saturates: 5000000000 frames are
    // reported as 4294967295, and dwMarkOut follows.
    info->dwTotalSamples = total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(total);
    // Channels, width and rate describe what a plain read delivers if there is a decoder, else the
    // stored audio. dwAudioFormat names the stored format in both cases.
    const WaveFormat& f = d.decodable ? d.decoded : d.stored;
    info->wChannels = d.hasAudio ? f.channels : 0;
    info->wBitsPerSample = d.hasAudio ? f.bits : 0;
    info->dwSamplesPerSec = d.hasAudio ? f.rate : 0;
    info->dwAudioFormat = d.hasAudio ? d.stored.effectiveTag() : 0;
    info->dwFlags = (d.hasAudio && d.decodable ? CORMEDIA_FLAG_EXTFORMAT : 0) |
                    (d.hasVideo && !d.videoDecodable ? CORMEDIA_FLAG_NOVIDEO : 0) |
                    (d.recovered ? CORMEDIA_FLAG_RECOVERED : 0);
    info->dwMarkIn = 0;
    info->dwMarkOut = info->dwTotalSamples;
}

// Keeps the caller's inputs, which are size, selector and path, and zeroes the rest. That includes
// the attachment id, so an attachment still wanted gone must be removed before this call.
void clearResults(VIDDATA* info) {
    const DWORD size = info->dwSize, selector = info->dwInfoSelector;
    char path[260];
    std::memcpy(path, info->szPath, sizeof path);
    std::memset(info, 0, sizeof *info);
    info->dwSize = size;
    info->dwInfoSelector = selector;
    std::memcpy(info->szPath, path, sizeof path);
}

// Returns the number of characters copied without the terminator. At most 260 bytes are written,
// however large the buffer. With size 10, "MPEG audio" becomes "MPEG audi" and the result is 9;
// with size 1 only the terminator is written.
int copyText(const std::string& text, void* buffer, int size) {
    if (!buffer || size <= 0) return -1;
    const size_t room = static_cast<size_t>(size < 260 ? size : 260) - 1;
    const size_t n = text.size() < room ? text.size() : room;
    std::memcpy(buffer, text.data(), n);
    static_cast<char*>(buffer)[n] = 0;
    return static_cast<int>(n);
}

// A caller's WAVEFORMATEX as the format to decode into; zero fields take the
// file's. False for anything that is not linear PCM or float.
bool wantedFormat(const WAVEFORMATEX* w, const WaveFormat& file, WaveFormat& out) {
    // Works on a copy, so the caller's structure is not changed. 18 bytes are a WAVEFORMATEX, 40 a
    // WAVEFORMATEXTENSIBLE.
    uint8_t bytes[40] = {};
    std::memcpy(bytes, w, 18);
    size_t n = 18;
    if (w->wFormatTag == WAVE_FORMAT_EXTENSIBLE) {
        // The structure must announce its 22 extra bytes before all 40 are read from it.
        if (w->cbSize < 22) return false;
        std::memcpy(bytes, w, 40);
        n = 40;
    }
    WAVEFORMATEX* h = reinterpret_cast<WAVEFORMATEX*>(bytes);
    if (!h->nChannels) h->nChannels = file.channels;
    if (!h->nSamplesPerSec) h->nSamplesPerSec = file.rate;
    if (!h->wBitsPerSample) h->wBitsPerSample = file.bits;
    // Must follow the channel and width defaults, which it multiplies: 2 channels of 24 bits give
    // 2 * 3 = 6 bytes.
    if (!h->nBlockAlign) h->nBlockAlign = static_cast<WORD>(h->nChannels * ((h->wBitsPerSample + 7) / 8));
    // Extra bytes a caller announced were not copied, so the header must not claim them.
    if (n == 18) h->cbSize = 0;
    if (!WaveFormat::parse(bytes, n, out) || !out.isLinear()) return false;
    if (out.extensible() && out.validBits != out.bits) out.validBits = out.bits; // delivered full width
    return true;
}

// Common to both begin functions; useRequest says whether want and result count at all. The handle
// is nulled early, so a failure after that leaves null in it, and a session is registered only
// when the rest has succeeded.
int beginSession(VIDDATA* info, void** handle, const WAVEFORMATEX* want, WAVEFORMATEX* result, DWORD cbResult,
                 bool useRequest) {
    if (!handle) return 0;
    *handle = nullptr;
    auto media = mediaOf(info);
    if (!media || !media->decodable) return 0;
    WaveFormat wanted;
    const WaveFormat* pw = nullptr;
    if (useRequest && want) {
        if (!wantedFormat(want, media->decoded, wanted)) return 0;
        pw = &wanted;
    }
    // Tested before the decoder is opened, so a result buffer that is too small costs no session.
    if (useRequest && result && cbResult < 18) return 0;
    auto audio = AudioSession::open(media, pw);
    if (!audio) return 0;
    if (useRequest && result) {
        uint8_t shape[40];
        // Room for 40 bytes gets the extensible shape; 18 to 39 bytes get the plain header only.
        if (cbResult >= 40) {
            audio->format().writeExtensibleShape(shape);
            std::memcpy(result, shape, 40);
        } else {
            auto plain = audio->format().toBytes(false);
            std::memcpy(result, plain.data(), 18);
        }
    }
    auto s = std::make_shared<Session>();
    s->audio = std::move(audio);
    // Registering comes last: no step after it can fail and leave a live session whose handle the
    // caller never received.
    const LiveId id = sessions().add(std::move(s));
    if (!id) return 0; // every slot taken
    *handle = LiveRegistry<Session>::toHandle(id);
    return 1;
}

// Runs the body of an export and turns an exception into that export's own failure value: -1 for
// the misc data and the info box, 0 for the others.
template <typename F> int guarded(F&& f, int failure) {
    try {
        return f();
    } catch (...) {
        return failure; // out of memory and the like: an error, never an escape
    }
}

} // namespace

extern "C" {

CORMEDIA_API int __cdecl corMediaGetFileInfo(VIDDATA* info) {
    if (!info) return 0;
    return guarded(
        [&] {
            // A record used again still names its former attachment. Removing it must come before
            // clearResults, which wipes the id and would leave the old description registered with
            // no way to reach it.
            attachments().remove(storedAttachment(info));
            clearResults(info);
            char path[261];
            std::memcpy(path, info->szPath, 260);
            // The path field may lack a terminator. The extra byte ends the copy, and a length of
            // 260 then means that the field held none, which is refused.
            path[260] = 0;
            if (!path[0] || std::strlen(path) >= 260) return 0;
            auto d = std::make_shared<MediaDescription>();
            const ProbeResult r = MediaProbe::describe(path, *d);
            // The record was cleared above and holds no id, so after a failed probe later calls
            // find no description.
            if (r != ProbeResult::Ok) return resultOf(r);
            fill(info, *d);
            auto a = std::make_shared<Attachment>();
            a->media = d;
            const LiveId id = attachments().add(std::move(a));
            if (!id) {
                clearResults(info); // nothing to read the results through
                return 0;
            }
            storeAttachment(info, id);
            return 1;
        },
        0);
}

CORMEDIA_API int __cdecl corMediaFreeFileInfo(VIDDATA* info) {
    if (!info) return 0;
    return guarded(
        [&] {
            // Only the attachment goes. Sessions begun from it are entries of their own and end
            // through corMediaReadAudioEnd.
            attachments().remove(storedAttachment(info));
            // With the id gone, further calls on this record find no description until it is
            // filled again.
            storeAttachment(info, 0);
            return 1;
        },
        0);
}

CORMEDIA_API int __cdecl corMediaGetMiscData(VIDDATA* info, int id, void* buffer, int size) {
    return guarded(
        [&] {
            auto media = mediaOf(info);
            if (!media) return -1;
            switch (id) {
            case CORMEDIA_MISC_READABLE:
                // Here 0 means yes; the other selectors return a byte or character count on
                // success.
                return media->hasAudio && media->decodable ? 0 : -1;
            case CORMEDIA_MISC_WFX: {
                // A buffer below 40 bytes is refused rather than given part of the format.
                if (!media->hasAudio || !buffer || size < 40) return -1;
                uint8_t shape[40];
                (media->decodable ? media->decoded : media->stored).writeExtensibleShape(shape);
                std::memcpy(buffer, shape, 40);
                return 40;
            }
            case CORMEDIA_MISC_TEXT:
                // The selector is read from the record at each call, so a caller can change it
                // between calls without describing the file again.
                switch (info->dwInfoSelector) {
                case CORMEDIA_TEXT_STREAMS:
                    return copyText(media->streamsText(), buffer, size);
                case CORMEDIA_TEXT_AUDIO:
                    return copyText(media->audioText(), buffer, size);
                case CORMEDIA_TEXT_VIDEOCODEC:
                    return copyText(media->videoCodecText(), buffer, size);
                default:
                    return -1;
                }
            default:
                return -1;
            }
        },
        -1);
}

// Answers from a fixed table without touching a file; an id not in it gives 0 and leaves the
// record as it was.
CORMEDIA_API int __cdecl corMediaGetFormatInfo(int formatId, void* record) {
    if (!record) return 0;
    struct Known {
        int id;
        DWORD caps, signature;
        const char *name, *ext;
    };
    static const Known known[] = {
        {CORMEDIA_FMT_WAV, CORMEDIA_CAPS_READ | CORMEDIA_CAPS_AUDIO, CORMEDIA_SIG_WAVE, "Wave audio", "wav"},
        {CORMEDIA_FMT_MPEG, CORMEDIA_CAPS_READ | CORMEDIA_CAPS_AUDIO, CORMEDIA_SIG_MPEG, "MPEG audio",
         "mp3;mp2;mpa"},
        {CORMEDIA_FMT_AVI, CORMEDIA_CAPS_READ | CORMEDIA_CAPS_AUDIO | CORMEDIA_CAPS_VIDEO, CORMEDIA_SIG_VIDEO,
         "AVI video", "avi"},
    };
    for (const Known& k : known) {
        if (k.id != formatId) continue;
        CORMEDIA_FORMATINFO r = {};
        r.dwSize = sizeof r;
        r.dwFormatId = k.id;
        r.dwCaps = k.caps;
        r.dwSignature = k.signature;
        // lstrcpynA cuts a text that is too long and still terminates it.
        lstrcpynA(r.szName, k.name, sizeof r.szName);
        lstrcpynA(r.szExtensions, k.ext, sizeof r.szExtensions);
        // No size is passed in, so the caller's memory must hold a whole CORMEDIA_FORMATINFO.
        std::memcpy(record, &r, sizeof r);
        return 1;
    }
    return 0;
}

// Blocks until the user closes the box, then returns IDOK; -1 means no description or no box.
CORMEDIA_API int __cdecl corMediaShowFileInfo(HWND owner, VIDDATA* info) {
    return guarded(
        [&] {
            auto media = mediaOf(info);
            if (!media) return -1;
            return InfoDialog(*media).show(owner);
        },
        -1);
}

CORMEDIA_API int __cdecl corMediaReadAudioBegin(VIDDATA* info, void** handle) {
    // Without a request the session opens with no wanted format and reports none back.
    return guarded([&] { return beginSession(info, handle, nullptr, nullptr, 0, false); }, 0);
}

CORMEDIA_API int __cdecl corMediaReadAudioBeginEx2(VIDDATA* info, void** handle, CORMEDIA_READREQ* request) {
    if (!request) return 0;
    return guarded(
        [&] {
            return beginSession(info, handle, request->pwfxWant, request->pwfxResult, request->cbResult,
                                true);
        },
        0);
}

CORMEDIA_API int __cdecl corMediaReadAudio(VIDDATA*, unsigned long firstFrame, unsigned long frameCount,
                                           unsigned char** data, void* handle) {
    if (!data) return 0;
    return guarded(
        [&] {
            // The handle alone names the session and the record is ignored. A handle that names no
            // live session gives 0 before the lock is reached.
            auto s = sessions().find(LiveRegistry<Session>::fromHandle(handle));
            if (!s) return 0;
            std::lock_guard<std::mutex> lock(s->lock);
            return s->audio->read(firstFrame, frameCount, data) ? 1 : 0;
        },
        0);
}

// The record is not used, so a session can still be ended after its record was freed.
CORMEDIA_API int __cdecl corMediaReadAudioEnd(VIDDATA*, void* handle) {
    return guarded([&] { return sessions().remove(LiveRegistry<Session>::fromHandle(handle)) ? 1 : 0; }, 0);
}

} // extern "C"

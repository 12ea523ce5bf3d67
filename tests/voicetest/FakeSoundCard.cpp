/*
 * Puts the Windows mixer functions on top of mixers held as data. Constructing a FakeSoundCard
 * numbers its lines and controls and makes it the card that the functions in kApi reach through
 * s_card; destroying it withdraws it. An open yields a handle that encodes an index into handles,
 * and later line and control calls go from that handle to its mixer and on to the line or control.
 * Reads and sets work on the FakeControl objects themselves, so a test sees a set at once through
 * control(). A stored set, by handle or by setFromElsewhere, posts a notice to the open handles
 * that have a window.
 */
#include "FakeSoundCard.h"
#include <cstring>
#include <stdexcept>

namespace voicetest {
namespace {
// The table holds plain functions with no context argument, so the card they serve has to be
// global. The card constructed last wins.
FakeSoundCard* s_card = nullptr;

// The first open gives 0x4D00, the third 0x4D02. The base keeps index 0 from looking like a null
// handle.
HMIXER fnHandle(size_t index) {
    return reinterpret_cast<HMIXER>(static_cast<UINT_PTR>(0x4D00 + index));
}

FakeSoundCard::Handle* fnFind(HMIXEROBJ obj) {
    if (!s_card) return nullptr;
    // The subtraction is unsigned: a null handle wraps to a huge index and fails the range check
    // below. The pointer returned goes into a vector, so it must not be held across fakeOpen,
    // which may move the entries.
    const UINT_PTR index = reinterpret_cast<UINT_PTR>(obj) - 0x4D00;
    if (index >= s_card->handles.size() || !s_card->handles[index].open) return nullptr;
    return &s_card->handles[index];
}

UINT WINAPI fakeGetNumDevs() {
    return s_card ? static_cast<UINT>(s_card->mixers.size()) : 0;
}

MMRESULT WINAPI fakeOpen(LPHMIXER phmx, UINT id, DWORD_PTR callback, DWORD_PTR, DWORD flags) {
    if (!s_card || id >= s_card->mixers.size()) return MMSYSERR_BADDEVICEID;
    if (!s_card->mixers[id].opens) return MMSYSERR_ALLOCATED;
    // Without CALLBACK_WINDOW the callback value is not a window, so null is stored and fnNotify
    // skips the handle.
    HWND wnd = (flags & CALLBACK_TYPEMASK) == CALLBACK_WINDOW ? reinterpret_cast<HWND>(callback) : nullptr;
    // Entries are only ever appended here, so a handle value is not given out twice in a card's
    // life.
    s_card->handles.push_back({static_cast<int>(id), wnd, true});
    *phmx = fnHandle(s_card->handles.size() - 1);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI fakeClose(HMIXER h) {
    auto* handle = fnFind(reinterpret_cast<HMIXEROBJ>(h));
    if (!handle) return MMSYSERR_INVALHANDLE;
    // The entry is marked, not erased: erasing would shift the later entries and make their
    // handles mean other mixers. A second close finds it closed and gets MMSYSERR_INVALHANDLE.
    handle->open = false;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI fakeGetDevCaps(UINT_PTR id, LPMIXERCAPSA caps, UINT cb) {
    if (!s_card || id >= s_card->mixers.size() || cb < sizeof(MIXERCAPSA)) return MMSYSERR_BADDEVICEID;
    std::memset(caps, 0, sizeof *caps);
    lstrcpyA(caps->szPname, "Fake mixer");
    caps->cDestinations = static_cast<DWORD>(s_card->mixers[id].destinations.size());
    return MMSYSERR_NOERROR;
}

void fnFill(MIXERLINEA* out, DWORD type, DWORD lineId, size_t controls) {
    out->dwComponentType = type;
    out->dwLineID = lineId;
    out->cControls = static_cast<DWORD>(controls);
}

MMRESULT WINAPI fakeGetLineInfo(HMIXEROBJ obj, LPMIXERLINEA line, DWORD flags) {
    auto* handle = fnFind(obj);
    // Only an opened handle is accepted; a device id passed with MIXER_OBJECTF_MIXER is refused.
    if (!handle || (flags & 0xF0000000) != MIXER_OBJECTF_HMIXER) return MMSYSERR_INVALHANDLE;
    if (line->cbStruct != sizeof(MIXERLINEA)) return MMSYSERR_INVALPARAM;
    FakeMixer& mixer = s_card->mixers[handle->mixer];
    if (mixer.lineInfoFails) return MMSYSERR_ERROR;
    // Checked before the switch because a source query also names its destination.
    if (line->dwDestination >= mixer.destinations.size()) return MIXERR_INVALLINE;
    FakeDestination& d = mixer.destinations[line->dwDestination];
    switch (flags & MIXER_GETLINEINFOF_QUERYMASK) {
    case MIXER_GETLINEINFOF_DESTINATION:
        fnFill(line, d.componentType, d.lineId, d.controls.size());
        // The number of sources a caller may ask for; valid dwSource values run from 0 to one
        // less.
        line->cConnections = static_cast<DWORD>(d.sources.size());
        return MMSYSERR_NOERROR;
    case MIXER_GETLINEINFOF_SOURCE:
        if (line->dwSource >= d.sources.size()) return MIXERR_INVALLINE;
        fnFill(line, d.sources[line->dwSource].componentType, d.sources[line->dwSource].lineId,
               d.sources[line->dwSource].controls.size());
        return MMSYSERR_NOERROR;
    default:
        return MMSYSERR_NOTSUPPORTED;
    }
}

// Looks at a destination's own line before its sources. Line ids are unique across the card, so
// the first match is the only one; null means the id is not on this mixer.
std::vector<FakeControl>* fnControlsOfLine(int mixer, DWORD lineId) {
    for (FakeDestination& d : s_card->mixers[mixer].destinations) {
        if (d.lineId == lineId) return &d.controls;
        for (FakeLine& s : d.sources)
            if (s.lineId == lineId) return &s.controls;
    }
    return nullptr;
}

FakeControl* fnControl(int mixer, DWORD id) {
    for (FakeDestination& d : s_card->mixers[mixer].destinations) {
        for (FakeControl& c : d.controls)
            if (c.id == id) return &c;
        for (FakeLine& s : d.sources)
            for (FakeControl& c : s.controls)
                if (c.id == id) return &c;
    }
    return nullptr;
}

MMRESULT WINAPI fakeGetLineControls(HMIXEROBJ obj, LPMIXERLINECONTROLSA request, DWORD flags) {
    auto* handle = fnFind(obj);
    if (!handle) return MMSYSERR_INVALHANDLE;
    if ((flags & MIXER_GETLINECONTROLSF_QUERYMASK) != MIXER_GETLINECONTROLSF_ALL)
        return MMSYSERR_NOTSUPPORTED;
    auto* controls = fnControlsOfLine(handle->mixer, request->dwLineID);
    if (!controls) return MIXERR_INVALLINE;
    // The count must equal the cControls that fakeGetLineInfo reported: for a line with two
    // controls, asking for one or three fails. The caller's array must have room for that many.
    if (request->cControls != controls->size() || request->cbmxctrl != sizeof(MIXERCONTROLA))
        return MMSYSERR_INVALPARAM;
    for (size_t i = 0; i < controls->size(); ++i) {
        MIXERCONTROLA& out = request->pamxctrl[i];
        std::memset(&out, 0, sizeof out);
        out.cbStruct = sizeof out;
        out.dwControlID = (*controls)[i].id;
        out.dwControlType = (*controls)[i].type;
        out.Bounds.dwMinimum = (*controls)[i].minimum;
        out.Bounds.dwMaximum = (*controls)[i].maximum;
    }
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI fakeGetDetails(HMIXEROBJ obj, LPMIXERCONTROLDETAILS details, DWORD) {
    auto* handle = fnFind(obj);
    if (!handle) return MMSYSERR_INVALHANDLE;
    FakeControl* c = fnControl(handle->mixer, details->dwControlID);
    if (!c) return MIXERR_INVALCONTROL;
    if (details->cbDetails != sizeof(MIXERCONTROLDETAILS_UNSIGNED) || details->cChannels != 1)
        return MMSYSERR_INVALPARAM;
    // A control that keeps nothing still reports success but leaves the caller's buffer untouched,
    // so only a value put there beforehand reveals it.
    if (c->keeps) static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(details->paDetails)->dwValue = c->value;
    return MMSYSERR_NOERROR;
}

// Posts rather than sends, so a window gets the notice when its thread next takes messages, not
// during the set. The handle that made the change is told too.
void fnNotify(int mixer, DWORD controlId) {
    for (size_t i = 0; i < s_card->handles.size(); ++i) {
        const auto& h = s_card->handles[i];
        if (h.open && h.mixer == mixer && h.callback)
            PostMessageA(h.callback, MM_MIXM_CONTROL_CHANGE, reinterpret_cast<WPARAM>(fnHandle(i)),
                         controlId);
    }
}

MMRESULT WINAPI fakeSetDetails(HMIXEROBJ obj, LPMIXERCONTROLDETAILS details, DWORD) {
    auto* handle = fnFind(obj);
    if (!handle) return MMSYSERR_INVALHANDLE;
    FakeControl* c = fnControl(handle->mixer, details->dwControlID);
    if (!c) return MIXERR_INVALCONTROL;
    if (!c->keeps) return MMSYSERR_NOERROR;
    // Stored as given, with no clamping to minimum and maximum.
    c->value = static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(details->paDetails)->dwValue;
    fnNotify(handle->mixer, c->id);
    return MMSYSERR_NOERROR;
}

// Filled by position, so the order must follow the members of MIXERAPI.
const MIXERAPI kApi = {fakeGetNumDevs,      fakeOpen,       fakeClose,     fakeGetDevCaps, fakeGetLineInfo,
                       fakeGetLineControls, fakeGetDetails, fakeSetDetails};
} // namespace

FakeSoundCard::FakeSoundCard(std::vector<FakeMixer> m) : mixers(std::move(m)) {
    // Ids unique across the card, as a driver gives them.
    DWORD next = 1;
    for (FakeMixer& mixer : mixers)
        for (FakeDestination& d : mixer.destinations) {
            d.lineId = next++;
            for (FakeControl& c : d.controls)
                c.id = next++;
            for (FakeLine& s : d.sources) {
                s.lineId = next++;
                for (FakeControl& c : s.controls)
                    c.id = next++;
            }
        }
    s_card = this;
}

FakeSoundCard::~FakeSoundCard() {
    // A card that a newer one has replaced must not withdraw the newer one.
    if (s_card == this) s_card = nullptr;
}

const MIXERAPI& FakeSoundCard::api() {
    return kApi;
}

FakeControl& FakeSoundCard::control(int mixer, int destination, int source, int index) {
    FakeDestination& d = mixers.at(mixer).destinations.at(destination);
    // A wrong index throws std::out_of_range instead of reading past a vector.
    return source < 0 ? d.controls.at(index) : d.sources.at(source).controls.at(index);
}

const FakeControl& FakeSoundCard::control(int mixer, int destination, int source, int index) const {
    return const_cast<FakeSoundCard*>(this)->control(mixer, destination, source, index);
}

// Writes the value whatever keeps says, unlike fakeSetDetails. The search goes through s_card, so
// call this on the current card; an unknown id changes nothing.
void FakeSoundCard::setFromElsewhere(DWORD controlId, DWORD value) {
    for (size_t m = 0; m < mixers.size(); ++m)
        if (FakeControl* c = fnControl(static_cast<int>(m), controlId)) {
            c->value = value;
            fnNotify(static_cast<int>(m), controlId);
        }
}

int FakeSoundCard::openHandles() const {
    int n = 0;
    for (const auto& h : handles)
        n += h.open ? 1 : 0;
    return n;
}

// Gives -1 for a handle that is closed or unknown to the current card.
int FakeSoundCard::mixerOf(HMIXER h) const {
    auto* handle = fnFind(reinterpret_cast<HMIXEROBJ>(h));
    return handle ? handle->mixer : -1;
}

FakeControl volume(DWORD minimum, DWORD maximum, DWORD value) {
    FakeControl c{MIXERCONTROL_CONTROLTYPE_VOLUME};
    c.minimum = minimum;
    c.maximum = maximum;
    c.value = value;
    return c;
}

FakeControl mute() {
    FakeControl c{MIXERCONTROL_CONTROLTYPE_MUTE};
    c.maximum = 1;
    return c;
}

FakeControl deadVolume() {
    FakeControl c = volume(0, 65535, 0);
    c.keeps = false;
    return c;
}

FakeLine line(DWORD componentType, std::vector<FakeControl> controls) {
    return FakeLine{componentType, std::move(controls)};
}

} // namespace voicetest

#include "CuMicMixer.h"
#include "CuVoiceTestDlg.h"
#include <vector>

namespace {
MIXERAPI fnLoadSystemApi() {
    // Through Melvox's own imports of winmm, which is loaded at its first call
    // (from the system folder): the module need not be mapped yet when the
    // dialog is made, and a table taken from a module not yet there would
    // stay empty for the process.
    MIXERAPI api = {};
    api.pfnGetNumDevs = &::mixerGetNumDevs;
    api.pfnOpen = &::mixerOpen;
    api.pfnClose = &::mixerClose;
    api.pfnGetDevCaps = &::mixerGetDevCapsA;
    api.pfnGetLineInfo = &::mixerGetLineInfoA;
    api.pfnGetLineControls = &::mixerGetLineControlsA;
    api.pfnGetControlDetails = &::mixerGetControlDetailsA;
    api.pfnSetControlDetails = &::mixerSetControlDetails;
    return api;
}

bool fnComplete(const MIXERAPI& api) {
    return api.pfnGetNumDevs && api.pfnOpen && api.pfnClose && api.pfnGetDevCaps && api.pfnGetLineInfo &&
           api.pfnGetLineControls && api.pfnGetControlDetails && api.pfnSetControlDetails;
}

bool fnIsRecording(DWORD componentType) {
    return componentType == MIXERLINE_COMPONENTTYPE_DST_VOICEIN ||
           componentType == MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
}

HMIXEROBJ fnObj(HMIXER h) {
    return reinterpret_cast<HMIXEROBJ>(h);
}

// Whether mixer `id` has a recording destination; opened without notices
// just to look.
bool fnHasRecordingDestination(const MIXERAPI& api, UINT id) {
    HMIXER h = nullptr;
    if (api.pfnOpen(&h, id, 0, 0, 0) != MMSYSERR_NOERROR) return false;
    bool found = false;
    MIXERCAPSA caps = {};
    if (api.pfnGetDevCaps(id, &caps, sizeof caps) == MMSYSERR_NOERROR) {
        for (DWORD d = 0; d < caps.cDestinations && !found; ++d) {
            MIXERLINEA line = {};
            line.cbStruct = sizeof line;
            line.dwDestination = d;
            if (api.pfnGetLineInfo(fnObj(h), &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_DESTINATION) !=
                MMSYSERR_NOERROR)
                break;
            found = fnIsRecording(line.dwComponentType);
        }
    }
    api.pfnClose(h);
    return found;
}
} // namespace

const MIXERAPI& __cdecl fnSystemMixerApi() {
    static const MIXERAPI api = fnLoadSystemApi();
    return api;
}

CuMicMixer::CuMicMixer(const MIXERAPI& api)
    : m_pDlg(nullptr), m_dwMinVolume(0), m_dwMaxVolume(0), m_hMixer(nullptr), m_dwControlID(0xFFFFFFFF),
      m_api(api) {}

CuMicMixer::~CuMicMixer() {
    fnClose();
}

void CuMicMixer::fnClose() {
    if (m_hMixer) m_api.pfnClose(m_hMixer);
    m_hMixer = nullptr;
}

int CuMicMixer::fnInitMixer(CuVoiceTestDlg* pDlg) {
    if (!pDlg) return 0;
    m_pDlg = pDlg;
    if (!fnComplete(m_api) || m_hMixer) return 0;
    const UINT count = m_api.pfnGetNumDevs();
    if (count == 0) return 0;

    // Where every device is a mixer of its own (Wine; Windows since Vista),
    // the first one that opens is usually a playback device: the microphone
    // is on the first mixer that records. Without one, the first that opens.
    UINT id = count;
    for (UINT i = 0; i < count && id == count; ++i)
        if (fnHasRecordingDestination(m_api, i)) id = i;
    const HWND hwnd = static_cast<CWnd*>(pDlg)->GetSafeHwnd();
    const DWORD_PTR callback = reinterpret_cast<DWORD_PTR>(hwnd);
    if (id == count) {
        for (id = 0; id < count; ++id)
            if (m_api.pfnOpen(&m_hMixer, id, callback, 0, CALLBACK_WINDOW) == MMSYSERR_NOERROR) break;
    } else if (m_api.pfnOpen(&m_hMixer, id, callback, 0, CALLBACK_WINDOW) != MMSYSERR_NOERROR) {
        m_hMixer = nullptr;
    }
    if (id == count || !m_hMixer) {
        m_hMixer = nullptr;
        return 0;
    }
    if (!fnSearchLine(id)) {
        fnClose();
        return 0;
    }
    return 1;
}

int CuMicMixer::fnSearchLine(UINT uMxId) {
    MIXERCAPSA caps = {};
    if (m_api.pfnGetDevCaps(uMxId, &caps, sizeof caps) != MMSYSERR_NOERROR) return 0;
    if (caps.cDestinations == 0) return 0;

    // The recording destination, else the last one.
    MIXERLINEA destination = {};
    for (DWORD d = 0; d < caps.cDestinations; ++d) {
        destination = {};
        destination.cbStruct = sizeof destination;
        destination.dwDestination = d;
        if (m_api.pfnGetLineInfo(fnObj(m_hMixer), &destination,
                                 MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_DESTINATION) != MMSYSERR_NOERROR)
            return 0;
        if (fnIsRecording(destination.dwComponentType)) break;
    }
    if (destination.cConnections == 0) return 0;

    // Its microphone source, else its last source.
    MIXERLINEA source = {};
    for (DWORD s = 0; s < destination.cConnections; ++s) {
        source = {};
        source.cbStruct = sizeof source;
        source.dwDestination = destination.dwDestination;
        source.dwSource = s;
        if (m_api.pfnGetLineInfo(fnObj(m_hMixer), &source,
                                 MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_SOURCE) != MMSYSERR_NOERROR)
            return 0;
        if (source.dwComponentType == MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE) break;
    }
    MIXERCONTROLA volume = {};
    const int found = fnFindVolume(source, &volume);
    if (found < 0) return 0;
    if (found == 0) return 1; // read, and no volume control among them
    fnTakeControl(volume);

    // Some drivers list a source volume that keeps nothing (Wine's source
    // lines): the recording destination's own volume then sets the capture level.
    if (!fnRoundTrips()) {
        MIXERCONTROLA own = {};
        if (fnFindVolume(destination, &own) > 0) {
            fnTakeControl(own);
            if (!fnRoundTrips()) fnTakeControl(volume);
        }
    }
    return 1;
}

int CuMicMixer::fnFindVolume(const MIXERLINEA& line, MIXERCONTROLA* volume) const {
    if (line.cControls == 0) return 0;
    std::vector<MIXERCONTROLA> controls(line.cControls);
    MIXERLINECONTROLSA request = {};
    request.cbStruct = sizeof request;
    request.dwLineID = line.dwLineID;
    request.cControls = line.cControls;
    request.cbmxctrl = sizeof(MIXERCONTROLA);
    request.pamxctrl = controls.data();
    if (m_api.pfnGetLineControls(fnObj(m_hMixer), &request,
                                 MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ALL) != MMSYSERR_NOERROR)
        return -1;
    for (const MIXERCONTROLA& control : controls) {
        if (control.dwControlType != MIXERCONTROL_CONTROLTYPE_VOLUME) continue;
        *volume = control;
        return 1;
    }
    return 0;
}

void CuMicMixer::fnTakeControl(const MIXERCONTROLA& control) {
    m_dwControlID = control.dwControlID;
    m_dwMinVolume = control.Bounds.dwMinimum;
    m_dwMaxVolume = control.Bounds.dwMaximum;
}

bool CuMicMixer::fnReadValue(DWORD sentinel, DWORD* value) const {
    // The sentinel stays where a driver answers without writing the value.
    MIXERCONTROLDETAILS_UNSIGNED detail = {sentinel};
    MIXERCONTROLDETAILS details = {};
    details.cbStruct = sizeof details;
    details.dwControlID = m_dwControlID;
    details.cChannels = 1;
    details.cbDetails = sizeof detail;
    details.paDetails = &detail;
    if (m_api.pfnGetControlDetails(fnObj(m_hMixer), &details,
                                   MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) != MMSYSERR_NOERROR)
        return false;
    *value = detail.dwValue;
    return true;
}

bool CuMicMixer::fnRoundTrips() {
    if (m_dwMaxVolume <= m_dwMinVolume) return true; // nothing to move
    DWORD was = 0;
    if (!fnReadValue(m_dwMinVolume, &was)) return false;
    // One step away and back: too small to hear, enough to see it kept.
    const DWORD probe = was < m_dwMaxVolume ? was + 1 : was - 1;
    fnSetVolume(probe);
    DWORD back = 0;
    const bool kept = fnReadValue(~probe, &back) && back == probe;
    fnSetVolume(was);
    return kept;
}

DWORD CuMicMixer::fnGetVolume() const {
    if (!m_hMixer) return 0;
    // Some drivers answer without writing the value (Wine's source lines):
    // they then read as 0, not as whatever the stack held.
    DWORD value = 0;
    return fnReadValue(0, &value) ? value : 0xFFFFFFFF;
}

void CuMicMixer::fnSetVolume(DWORD dwValue) {
    if (!m_hMixer) return;
    MIXERCONTROLDETAILS_UNSIGNED value = {dwValue};
    MIXERCONTROLDETAILS details = {};
    details.cbStruct = sizeof details;
    details.dwControlID = m_dwControlID;
    details.cChannels = 1;
    details.cbDetails = sizeof value;
    details.paDetails = &value;
    m_api.pfnSetControlDetails(fnObj(m_hMixer), &details,
                               MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE);
}

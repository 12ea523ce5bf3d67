/// @file
/// The microphone's volume control in the system's audio mixer, as the voice
/// test dialog reads and sets it.
#pragma once

/// @addtogroup melvox
/// @{
#include <windows.h>
#include <mmsystem.h>
#include "MelvoxExport.h"

class CuVoiceTestDlg;

/// The mixer functions CuMicMixer calls, as one table. fnSystemMixerApi() is
/// filled from winmm.dll; another table stands for a different sound card.
struct MIXERAPI {
    UINT(WINAPI* pfnGetNumDevs)(); ///< mixerGetNumDevs
    /// mixerOpen
    MMRESULT(WINAPI* pfnOpen)(LPHMIXER phmx, UINT uMxId, DWORD_PTR dwCallback, DWORD_PTR dwInstance,
                              DWORD fdwOpen);
    MMRESULT(WINAPI* pfnClose)(HMIXER hmx); ///< mixerClose
    MMRESULT(WINAPI* pfnGetDevCaps)(UINT_PTR uMxId, LPMIXERCAPSA pmxcaps, UINT cbmxcaps); ///< mixerGetDevCapsA
    MMRESULT(WINAPI* pfnGetLineInfo)(HMIXEROBJ hmxobj, LPMIXERLINEA pmxl, DWORD fdwInfo); ///< mixerGetLineInfoA
    /// mixerGetLineControlsA
    MMRESULT(WINAPI* pfnGetLineControls)(HMIXEROBJ hmxobj, LPMIXERLINECONTROLSA pmxlc, DWORD fdwControls);
    /// mixerGetControlDetailsA
    MMRESULT(WINAPI* pfnGetControlDetails)(HMIXEROBJ hmxobj, LPMIXERCONTROLDETAILS pmxcd, DWORD fdwDetails);
    /// mixerSetControlDetails
    MMRESULT(WINAPI* pfnSetControlDetails)(HMIXEROBJ hmxobj, LPMIXERCONTROLDETAILS pmxcd, DWORD fdwDetails);
};

/// winmm.dll's mixer functions; entries stay null when the system lacks them.
MELVOX_API const MIXERAPI& __cdecl fnSystemMixerApi();

/// The microphone's volume control in a mixer. Used on the thread of the
/// dialog that owns it; closes its mixer when it goes.
class MELVOX_API CuMicMixer {
public:
    /// Nothing open yet: fnInitMixer() opens the mixer.
    /// @param api the mixer functions; must outlive the object
    explicit CuMicMixer(const MIXERAPI& api = fnSystemMixerApi());
    virtual ~CuMicMixer();
    CuMicMixer(const CuMicMixer&) = delete;
    CuMicMixer& operator=(const CuMicMixer&) = delete;

    /// Opens the first mixer that has a recording destination (else the first
    /// that opens) with the dialog's window receiving MM_MIXM_CONTROL_CHANGE,
    /// and finds the microphone line's volume control; where that control
    /// keeps no value, the recording destination's own volume control. 1 when
    /// a mixer was opened and the line's controls were read, else 0 (and
    /// nothing is open).
    int fnInitMixer(CuVoiceTestDlg* pDlg);
    /// @return the control's lowest value (0 until one is found)
    DWORD fnGetMinVolume() const { return m_dwMinVolume; }
    /// @return the control's highest value (0 until one is found)
    DWORD fnGetMaxVolume() const { return m_dwMaxVolume; }
    /// The control's value; 0 when no mixer is open, 0xFFFFFFFF when the
    /// system refuses.
    DWORD fnGetVolume() const;
    /// Ignored when no mixer is open or the system refuses.
    void fnSetVolume(DWORD dwValue);
    /// @return the open mixer, the object's (never close it); null when none is open
    HMIXER fnGetMixerHandle() const { return m_hMixer; }
    /// The control's id; 0xFFFFFFFF until one is found.
    DWORD fnGetControlID() const { return m_dwControlID; }

    CuVoiceTestDlg* m_pDlg;   ///< the dialog whose window gets MM_MIXM_CONTROL_CHANGE
    DWORD m_dwMinVolume;      ///< the control's lowest value
    DWORD m_dwMaxVolume;      ///< the control's highest value
    HMIXER m_hMixer;          ///< the open mixer, or null
    DWORD m_dwControlID;      ///< the control's id; 0xFFFFFFFF until one is found

private:
    int fnSearchLine(UINT uMxId);
    /// 1 with the line's first volume control, 0 without one, -1 when refused.
    int fnFindVolume(const MIXERLINEA& line, MIXERCONTROLA* volume) const;
    void fnTakeControl(const MIXERCONTROLA& control);
    bool fnReadValue(DWORD sentinel, DWORD* value) const;
    /// Whether the control keeps a value set on it (set one step away, read
    /// back, set back).
    bool fnRoundTrips();
    void fnClose();

    const MIXERAPI& m_api;
};

/// @}

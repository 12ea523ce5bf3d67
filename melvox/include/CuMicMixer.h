// The microphone's volume control in the system's audio mixer, as the voice
// test dialog reads and sets it.
#pragma once
#include <windows.h>
#include <mmsystem.h>
#include "MelvoxExport.h"

class CuVoiceTestDlg;

// The mixer functions CuMicMixer calls, as one table. fnSystemMixerApi() is
// filled from winmm.dll; another table stands for a different sound card.
struct MIXERAPI {
    UINT(WINAPI* pfnGetNumDevs)();
    MMRESULT(WINAPI* pfnOpen)
    (LPHMIXER phmx, UINT uMxId, DWORD_PTR dwCallback, DWORD_PTR dwInstance, DWORD fdwOpen);
    MMRESULT(WINAPI* pfnClose)(HMIXER hmx);
    MMRESULT(WINAPI* pfnGetDevCaps)(UINT_PTR uMxId, LPMIXERCAPSA pmxcaps, UINT cbmxcaps);
    MMRESULT(WINAPI* pfnGetLineInfo)(HMIXEROBJ hmxobj, LPMIXERLINEA pmxl, DWORD fdwInfo);
    MMRESULT(WINAPI* pfnGetLineControls)(HMIXEROBJ hmxobj, LPMIXERLINECONTROLSA pmxlc, DWORD fdwControls);
    MMRESULT(WINAPI* pfnGetControlDetails)(HMIXEROBJ hmxobj, LPMIXERCONTROLDETAILS pmxcd, DWORD fdwDetails);
    MMRESULT(WINAPI* pfnSetControlDetails)(HMIXEROBJ hmxobj, LPMIXERCONTROLDETAILS pmxcd, DWORD fdwDetails);
};

// winmm.dll's mixer functions; entries stay null when the system lacks them.
MELVOX_API const MIXERAPI& __cdecl fnSystemMixerApi();

class MELVOX_API CuMicMixer {
public:
    explicit CuMicMixer(const MIXERAPI& api = fnSystemMixerApi());
    virtual ~CuMicMixer();
    CuMicMixer(const CuMicMixer&) = delete;
    CuMicMixer& operator=(const CuMicMixer&) = delete;

    // Opens the first mixer that has a recording destination (else the first
    // that opens) with the dialog's window receiving MM_MIXM_CONTROL_CHANGE,
    // and finds the microphone line's volume control; where that control
    // keeps no value, the recording destination's own volume control. 1 when
    // a mixer was opened and the line's controls were read, else 0 (and
    // nothing is open).
    int fnInitMixer(CuVoiceTestDlg* pDlg);
    DWORD fnGetMinVolume() const { return m_dwMinVolume; }
    DWORD fnGetMaxVolume() const { return m_dwMaxVolume; }
    // The control's value; 0 when no mixer is open, 0xFFFFFFFF when the
    // system refuses.
    DWORD fnGetVolume() const;
    // Ignored when no mixer is open or the system refuses.
    void fnSetVolume(DWORD dwValue);
    HMIXER fnGetMixerHandle() const { return m_hMixer; }
    // The control's id; 0xFFFFFFFF until one is found.
    DWORD fnGetControlID() const { return m_dwControlID; }

    CuVoiceTestDlg* m_pDlg;
    DWORD m_dwMinVolume;
    DWORD m_dwMaxVolume;
    HMIXER m_hMixer;
    DWORD m_dwControlID;

private:
    int fnSearchLine(UINT uMxId);
    // 1 with the line's first volume control, 0 without one, -1 when refused.
    int fnFindVolume(const MIXERLINEA& line, MIXERCONTROLA* volume) const;
    void fnTakeControl(const MIXERCONTROLA& control);
    bool fnReadValue(DWORD sentinel, DWORD* value) const;
    // Whether the control keeps a value set on it (set one step away, read
    // back, set back).
    bool fnRoundTrips();
    void fnClose();

    const MIXERAPI& m_api;
};

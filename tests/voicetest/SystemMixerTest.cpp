// The microphone volume on the system's real mixer (Wine over the harness's
// sound server): the control CuMicMixer settles on keeps what is set, and a
// drag of the dialog's slider sets it. The sound server's source volume is
// read with pactl around the drag and put back whatever happened.
#include "ModalDriver.h"
#include "UnixCommand.h"
#include "VoiceTestSupport.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace voicetest;

namespace {

// The default source's volume of the first channel, 0..65536 (100 %); -1 unreadable.
long fnSourceVolume() {
    testsupport::UnixResult r = testsupport::runUnix("pactl get-source-volume @DEFAULT_SOURCE@", 10000);
    const char* at = std::strstr(r.output.c_str(), "front-left:");
    if (r.exitCode != 0 || !at) {
        ADD_FAILURE() << "pactl: " << r.output;
        return -1;
    }
    return std::strtol(at + std::strlen("front-left:"), nullptr, 10);
}

bool fnSetSourceVolume(long volume) {
    return testsupport::runUnix("pactl set-source-volume @DEFAULT_SOURCE@ " + std::to_string(volume), 10000)
               .exitCode == 0;
}

// Whatever a case does, the server's capture volume is as it was afterwards.
class SourceVolumeKept {
public:
    SourceVolumeKept() : m_was(fnSourceVolume()) {}
    ~SourceVolumeKept() {
        if (m_was >= 0) fnSetSourceVolume(m_was);
    }
    long was() const { return m_was; }

private:
    long m_was;
};

// Wine: mixers 0 and 1 play, 2 and 3 record. The first recording mixer's
// microphone volume answers but keeps nothing, so the recording destination's
// own volume is taken: it reads back what is set.
TEST(SystemMixer, FindsTheRecordingMixersVolumeThatKeepsItsValue) {
    if (mixerGetNumDevs() == 0) GTEST_SKIP() << "no mixer";
    SourceVolumeKept kept;
    CuVoiceTestDlg dialog;
    CuMicMixer mixer;
    ASSERT_EQ(1, mixer.fnInitMixer(&dialog));
    HMIXER h = mixer.fnGetMixerHandle();
    ASSERT_NE(nullptr, h);
    UINT id = 0;
    ASSERT_EQ(MMSYSERR_NOERROR, mixerGetID(reinterpret_cast<HMIXEROBJ>(h), &id, MIXER_OBJECTF_HMIXER));
    MIXERLINEA destination = {};
    destination.cbStruct = sizeof destination;
    ASSERT_EQ(MMSYSERR_NOERROR, mixerGetLineInfoA(reinterpret_cast<HMIXEROBJ>(h), &destination,
                                                  MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_DESTINATION));
    EXPECT_EQ(static_cast<DWORD>(MIXERLINE_COMPONENTTYPE_DST_WAVEIN), destination.dwComponentType)
        << "mixer " << id;
    EXPECT_NE(0xFFFFFFFFu, mixer.fnGetControlID());
    EXPECT_EQ(0u, mixer.fnGetMinVolume());
    EXPECT_EQ(65535u, mixer.fnGetMaxVolume());
    for (DWORD v : {40000u, 12000u}) {
        mixer.fnSetVolume(v);
        const DWORD back = mixer.fnGetVolume();
        EXPECT_LE(back > v ? back - v : v - back, 2u) << "set " << v << ", read " << back;
    }
}

// The recording destination's volume as a second handle of this process reads
// it (Wine keeps the capture volume per process); -1 unreadable.
long fnDestinationVolume(UINT mixerId) {
    HMIXER h = nullptr;
    if (mixerOpen(&h, mixerId, 0, 0, 0) != MMSYSERR_NOERROR) return -1;
    long result = -1;
    MIXERLINEA line = {};
    line.cbStruct = sizeof line;
    MIXERCONTROLA control = {};
    MIXERLINECONTROLSA request = {};
    request.cbStruct = sizeof request;
    request.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    request.cControls = 1;
    request.cbmxctrl = sizeof control;
    request.pamxctrl = &control;
    MIXERCONTROLDETAILS_UNSIGNED value = {0xFFFFFFFF};
    MIXERCONTROLDETAILS details = {};
    details.cbStruct = sizeof details;
    details.cChannels = 1;
    details.cbDetails = sizeof value;
    details.paDetails = &value;
    auto obj = reinterpret_cast<HMIXEROBJ>(h);
    if (mixerGetLineInfoA(obj, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_DESTINATION) == 0) {
        request.dwLineID = line.dwLineID;
        if (mixerGetLineControlsA(obj, &request, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) == 0) {
            details.dwControlID = control.dwControlID;
            if (mixerGetControlDetailsA(obj, &details, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) == 0 &&
                value.dwValue != 0xFFFFFFFF)
                result = static_cast<long>(value.dwValue);
        }
    }
    mixerClose(h);
    return result;
}

// The user's view: the slider opens at the capture volume and a drag sets it
// where the thumb is let go, as the system's mixer reads it on a handle of its
// own. The sound server's source volume is read with pactl before and after;
// Wine 8 keeps this volume inside the process and passes none of it to the
// server, which the test records but cannot change.
TEST(SystemMixer, DraggingTheSliderSetsTheCaptureVolume) {
    if (mixerGetNumDevs() == 0) GTEST_SKIP() << "no mixer";
    SourceVolumeKept kept;
    ASSERT_GE(kept.was(), 0);
    ProbeDlg dialog;
    dialog.fnInit(fnPcm(2, 16), 0);
    UINT mixerId = 0, opened = 0, released = 0, range = 0;
    long atOpen = -1, atRelease = -1;
    bool slider = false;
    testsupport::ModalDriver driver("#32770", [&](HWND wnd) {
        CuAudSlider& s = dialog.m_slider;
        slider = s.GetSafeHwnd() != nullptr;
        if (slider &&
            mixerGetID(reinterpret_cast<HMIXEROBJ>(dialog.m_mixer.fnGetMixerHandle()), &mixerId,
                       MIXER_OBJECTF_HMIXER) == MMSYSERR_NOERROR) {
            opened = s.fnGetPos();
            range = s.m_nRange;
            atOpen = fnDestinationVolume(mixerId);
            const int y = s.m_sizeTrack.cy / 2 + 2;
            const int grab = (s.m_rcThumb.left + s.m_rcThumb.right) / 2;
            RECT rc;
            ::GetClientRect(s.m_hWnd, &rc);
            const int to = rc.right * 3 / 10;
            s.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grab, y));
            s.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((grab + to) / 2, y));
            s.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to, y));
            s.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to, y));
            released = s.fnGetPos();
            atRelease = fnDestinationVolume(mixerId);
        }
        testsupport::pressButton(wnd, IDOK);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    ASSERT_TRUE(driver.fired());
    ASSERT_TRUE(slider) << "the dialog shows its volume slider";
    const long after = fnSourceVolume();
    std::printf("sound server's source volume: %ld before, %ld after the drag\n", kept.was(), after);
    EXPECT_EQ(65535u, range);
    EXPECT_EQ(atOpen, static_cast<long>(opened)) << "the slider opens at the capture volume";
    EXPECT_LT(released + 10000, opened) << "the drag moved the thumb";
    EXPECT_EQ(atRelease, static_cast<long>(released)) << "the capture volume follows the thumb";
}

} // namespace

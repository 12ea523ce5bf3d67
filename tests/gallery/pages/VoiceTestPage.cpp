// The voice test dialog from its real window under Wine, listening to the
// sound card: mono and stereo, silent and with a loud signal, the volume
// slider at the system's capture volume and its thumb pressed while dragged.
#include <string>
#include <vector>
#include "CuVoiceTestDlg.h"
#include "Gallery.h"
#include "ModalDriver.h"
#include "PcmFormat.h"

namespace {
WAVEFORMATEX fnPcm(WORD channels) {
    return testsupport::pcmWaveFormat(channels, 44100, 16);
}

// One buffer whose peaks give these levels, handed to the dialog as the
// device would: the meter redraws at once.
void fnShowPeaks(CuVoiceTestDlg& dialog, short left, short right) {
    std::vector<short> buf(512, 0);
    if (dialog.m_wfx.nChannels == 2) {
        buf[100] = left;
        buf[201] = right;
    } else {
        buf[100] = right;
    }
    dialog.fnCalcVolume(reinterpret_cast<BYTE*>(buf.data()), 1024);
}

struct Shot {
    short left, right; // peaks; both 0: silent
    bool pressed;      // the volume thumb held halfway along
    const char* caption;
    const char* suffix;
};

void fnRunDialog(gallery::Page& page, gallery::Sheet& sheet, WORD channels, const std::vector<Shot>& shots) {
    CuVoiceTestDlg dialog;
    dialog.fnInit(fnPcm(channels), 0);
    testsupport::ModalDriver driver("#32770", [&](HWND wnd) {
        gallery::pump(1200); // the monitor is running
        for (const Shot& s : shots) {
            CuAudSlider& slider = dialog.m_slider;
            const int y = slider.m_sizeTrack.cy / 2 + 2;
            if (s.pressed && slider.GetSafeHwnd()) {
                // from the capture volume the mixer reported to the middle
                const int grab = (slider.m_rcThumb.left + slider.m_rcThumb.right) / 2;
                RECT rc;
                ::GetClientRect(slider.m_hWnd, &rc);
                slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grab, y));
                slider.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(rc.right / 2, y));
            }
            fnShowPeaks(dialog, s.left, s.right);
            if (s.suffix) page.shot(wnd, s.suffix);
            sheet.picture(gallery::grab(wnd), s.caption);
            if (s.pressed && slider.GetSafeHwnd())
                sheet.picture(gallery::grab(slider.m_hWnd),
                              "the slider alone: pressed thumb (cordraw.dll, MELVOX skin)");
            if (s.pressed && slider.GetSafeHwnd()) slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(0, y));
        }
        testsupport::pressButton(wnd, IDOK);
    });
    dialog.DoModal();
}
} // namespace

GALLERY_PAGE(voicetest, "Voice test dialog") {
    gallery::Sheet& sheet = page.sheet(1060);
    sheet.section("Stereo, 44.1 kHz 16 bit: left grows from the centre to the left, right to the right");
    fnRunDialog(page, sheet, 2,
                {{0, 0, false, "silent: only the centre is lit", "stereo-silent"},
                 {9000, 14000, false, "speaking: both channels in the green", nullptr},
                 {30000, 32767, false, "too loud: into amber and red", "stereo-loud"}});
    sheet.section("Mono, 44.1 kHz 16 bit: 35 segments");
    fnRunDialog(page, sheet, 1,
                {{0, 0, false, "silent", "mono-silent"},
                 {0, 20000, false, "speaking", nullptr},
                 {0, 32767, false, "too loud", "mono-loud"}});
    sheet.section("Microphone volume");
    fnRunDialog(page, sheet, 2, {{12000, 12000, true, "the thumb pressed while dragged to half the capture volume", "slider-pressed"}});
}

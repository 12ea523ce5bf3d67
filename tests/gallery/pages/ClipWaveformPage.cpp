// The clip's waveform under the marks of the audio clip dialog: a music clip
// made by ffmpeg (a quiet intro, verses, a loud chorus, a fade at the end,
// on a beat), its envelope as it arrives and once it is complete.
#include <windows.h>
#include <string>
#include <vector>
#include "ClipDialogRC.h"
#include "CuAdvanceAudioDlg.h"
#include "Gallery.h"
#include "ModalDriver.h"
#include "UnixCommand.h"

namespace {
std::string fnMusic() {
    const std::string path = gallery::clipFolder() + "Open road.wav";
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        testsupport::runUnix(
            "/usr/bin/ffmpeg -nostdin -y -loglevel error -f lavfi -i \"aevalsrc="
            "'(0.3+0.25*between(t,14,62)+0.4*between(t,34,52))*min(1,t/3)*min(1,(80-t)/10)*"
            "(0.55*sin(2*PI*110*t)*exp(-6*mod(t,0.5))+0.3*sin(2*PI*220*t)+0.15*sin(2*PI*330*t)*sin(PI*t/8))'"
            ":s=44100:d=80\" -ac 2 -c:a pcm_s16le " +
            testsupport::shellQuote(testsupport::unixPath(path)));
    return path;
}

// Lets the dialog take the worker's notes until the whole envelope is there.
bool fnWaitForEnvelope(CuAdvanceAudioDlg& d) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < 20000;) {
        gallery::pump(20);
        if (d.m_slider.fnHasEnvelope() && d.m_slider.fnEnvelopeReady() == static_cast<int>(d.m_slider.EnvelopeColumns().size())) return true;
    }
    return false;
}
} // namespace

GALLERY_PAGE(clipwaveform, "Audio clip dialog: the clip's waveform") {
    gallery::Sheet& sheet = page.sheet(1000);
    const std::string music = fnMusic();
    _AUDIO_DATA_ clip = {};
    lstrcpynA(clip.szFileName, music.c_str(), sizeof clip.szFileName);
    clip.dStartTime = 12;
    clip.dEndTime = 58;
    clip.dwFadeIn = 1000;

    sheet.section("Under the marks 0:12 to 0:58: the selection's waveform in the band's green, the rest in grey");
    testsupport::ModalDriver driver("#32770", [&](HWND wnd) {
        auto* dialog = static_cast<CuAdvanceAudioDlg*>(CWnd::FromHandlePermanent(wnd));
        if (dialog && fnWaitForEnvelope(*dialog)) {
            dialog->m_slider.fnSetPos(3000);
            dialog->fnShowTime(3000);
            gallery::pump(100);
            page.shot(wnd, "complete");
            sheet.picture(gallery::grab(wnd), "complete, the position at 0:30");
            // The same dialog as the columns come in: the first third drawn.
            CuvPreviewSlider& slider = dialog->m_slider;
            const std::vector<WORD> peaks = slider.EnvelopeColumns();
            slider.fnSetEnvelope(peaks.data(), static_cast<int>(peaks.size()), static_cast<int>(peaks.size() / 3));
            slider.fnSetPos(1200);
            dialog->fnShowTime(1200);
            gallery::pump(100);
            sheet.section("While the worker decodes: the columns ready so far, the dialog already usable");
            page.shot(wnd, "arriving");
            sheet.picture(gallery::grab(wnd), "a third of the clip decoded");
        }
        testsupport::pressButton(wnd, IDC_CLIP_CANCEL);
    });
    ulShowAdvanceAudioDB(&clip, nullptr, nullptr, 0);
}

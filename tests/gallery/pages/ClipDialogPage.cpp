// The audio clip dialog from its real window under Wine, on clips made by
// sox: stopped with a selection, playing it, each fade mode, the clip list dropped, a
// clip that cannot be read and a clip with a long name.
#include <windows.h>
#include <functional>
#include <string>
#include "ClipDialogRC.h"
#include "CuAdvanceAudioDlg.h"
#include "Gallery.h"
#include "ModalDriver.h"
#include "UnixCommand.h"

namespace {
// A clip of `seconds` made by sox (a chord that swells and fades).
std::string fnMake(const std::string& name, double seconds) {
    const std::string path = gallery::clipFolder() + name;
    // A clip is made once and then reused from the kept folder. After a change to the sox
    // arguments or the length, the old file has to be deleted for the change to show.
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        testsupport::runUnix("/usr/bin/sox -n -r 44100 -c 2 -b 16 " +
                             testsupport::shellQuote(testsupport::unixPath(path)) + " synth " +
                             std::to_string(seconds) + " sine 220 sine 330 vol 0.4");
    return path;
}

// Times are in seconds: 20 and 95 are the 0:20 to 1:35 of the headings. Fields not set here stay
// zero.
_AUDIO_DATA_ fnRecord(const std::string& path, double start, double end, DWORD fadeIn, DWORD fadeOut) {
    _AUDIO_DATA_ r = {};
    // Copies at most the field's size less one character and terminates it, so an overlong path is
    // cut instead of running into the next field.
    lstrcpynA(r.szFileName, path.c_str(), sizeof r.szFileName);
    r.dStartTime = start;
    r.dEndTime = end;
    r.dwFadeIn = fadeIn;
    r.dwFadeOut = fadeOut;
    return r;
}

using Pose = std::function<void(HWND, CuAdvanceAudioDlg&)>;

// Opens a dialog through show() and shoots it from inside its modal loop. The driver must exist
// before show() is called, because show() comes back only when the dialog has closed. The callback
// captures by reference, which holds because the arguments outlive that call.
void fnShoot(gallery::Page& page, gallery::Sheet& sheet, const std::function<int()>& show, const char* caption,
             const char* suffix, const Pose& pose = nullptr) {
    testsupport::ModalDriver driver("#32770", [&](HWND wnd) {
        // Finds only an object that MFC already has attached to the window, never a temporary
        // wrapper. When it is null, the pose and the wait for the waveform are skipped, but the
        // window is still shot and cancelled.
        auto* dialog = static_cast<CuAdvanceAudioDlg*>(CWnd::FromHandlePermanent(wnd));
        if (dialog && pose) pose(wnd, *dialog);
        gallery::pump(100);
        // The clip's waveform complete, not caught half-way.
        for (DWORD start = GetTickCount(); dialog && dialog->m_slider.fnHasEnvelope() &&
                                           dialog->m_slider.fnEnvelopeReady() <
                                               static_cast<int>(dialog->m_slider.EnvelopeColumns().size()) &&
                                           GetTickCount() - start < 10000;)
            gallery::pump(20);
        page.shot(wnd, suffix);
        sheet.picture(gallery::grab(wnd), caption);
        // Ends the modal loop; the page goes on only after this.
        testsupport::pressButton(wnd, IDC_CLIP_CANCEL);
    });
    show();
}

// The clip is taken by value, so the dialog gets the address of a copy that belongs to this call
// and lives until the dialog is closed.
void fnShootOne(gallery::Page& page, gallery::Sheet& sheet, _AUDIO_DATA_ clip, unsigned long mode,
                const char* caption, const char* suffix, const Pose& pose = nullptr) {
    fnShoot(page, sheet, [&] { return ulShowAdvanceAudioDB(&clip, nullptr, nullptr, mode); }, caption, suffix,
            pose);
}

// At file level because fnNames is a plain function pointer, with no argument through which the
// caller could hand it the names.
CArray<CString, CString> g_names;
void WINAPI fnNames(CArray<CString, CString>& names) {
    for (int i = 0; i < g_names.GetSize(); ++i) names.Add(g_names[i]);
}
} // namespace

GALLERY_PAGE(clipdialog, "Audio clip dialog") {
    gallery::Sheet& sheet = page.sheet(1000);
    const std::string music = fnMake("Summer theme.wav", 125.5);
    const std::string jingle = fnMake("Jingle.wav", 12);

    sheet.section("Stopped, a selection from 0:20 to 1:35, fade-in on");
    fnShootOne(page, sheet, fnRecord(music, 20, 95, 1000, 0), 0, "both fade switches (any other mode)", "stopped",
               [](HWND, CuAdvanceAudioDlg& d) {
                   // Positions count hundredths of a second: 4500 is 0:45, inside the selection
                   // from 20 s to 95 s. The slider and the time display are set separately.
                   d.m_slider.fnSetPos(4500);
                   d.fnShowTime(4500);
               });
    sheet.section("Playing the selection: the pause look, the thumb on its way");
    fnShootOne(page, sheet, fnRecord(music, 20, 95, 1000, 0), 0, "playing from the in mark, 3 s in", "playing",
               [](HWND wnd, CuAdvanceAudioDlg& d) {
                   // Playing starts at the in mark, 20 s or 2000, so the wait below ends at 2300.
                   // It also ends when playing stops or after ten seconds, so a position that
                   // never moves cannot hang the page.
                   testsupport::pressButton(wnd, IDC_CLIP_PLAY);
                   // The thumb follows the sound: shot once it has moved 3 s on.
                   for (DWORD start = GetTickCount(); d.m_nPlayState == 1 && d.m_nPos < 2300 &&
                                                      GetTickCount() - start < 10000;)
                       gallery::pump(20);
               });
    sheet.section("Fade modes");
    fnShootOne(page, sheet, fnRecord(music, 20, 95, 0, 1000), 1, "mode 1: Fade Out alone, in Fade In's place",
               "mode1");
    fnShootOne(page, sheet, fnRecord(music, 20, 95, 1000, 0), 2, "mode 2: Fade In alone", "mode2");
    fnShootOne(page, sheet, fnRecord(music, 20, 95, 0, 0), 3, "mode 3: no fades, no label", "mode3");

    sheet.section("Several clips: the list dropped");
    {
        // The list is given the addresses of these two records, so they have to stay in scope
        // until fnShoot() has returned.
        _AUDIO_DATA_ a = fnRecord(music, 0, 0, 0, 0), b = fnRecord(jingle, 2, 8, 1000, 1000);
        CAudioDataArray list;
        list.Add(&a);
        list.Add(&b);
        // Cleared first because the array outlives the page function; the names follow the order
        // of the clips in the list.
        g_names.RemoveAll();
        g_names.Add("Summer theme (main titles)");
        g_names.Add("Jingle");
        // The index counts from 0, so 1 opens the dialog on the second clip, Jingle.
        fnShoot(page, sheet, [&] { return ulShowAdvanceAudioDBEx(1, &list, nullptr, nullptr, 0, fnNames); },
                "the second clip, its list dropped", "list", [&](HWND wnd, CuAdvanceAudioDlg&) {
                    HWND combo = GetDlgItem(wnd, IDC_CLIP_LIST);
                    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
                    gallery::pump(100);
                    // The dropped list is a window of its own, so it is grabbed separately through
                    // the handle found here. GetComboBoxInfo fails unless cbSize is set. The pose
                    // runs before the dialog is shot, so this picture comes first on the sheet.
                    COMBOBOXINFO info = {};
                    info.cbSize = sizeof info;
                    if (GetComboBoxInfo(combo, &info) && info.hwndList)
                        sheet.picture(gallery::grab(info.hwndList), "the dropped list");
                });
    }

    sheet.section("A clip that cannot be read, and a long name");
    // This path does not go through fnMake(), so no file is made for it.
    fnShootOne(page, sheet, fnRecord(gallery::clipFolder() + "missing clip.wav", 3, 9, 0, 0), 0,
               "unavailable: says so, nothing to play or trim", "unavailable");
    const std::string longName =
        fnMake("A very long clip name from the music library, recorded live at the summer festival in the old town.wav",
               42);
    fnShootOne(page, sheet, fnRecord(longName, 0, 0, 0, 0), 0, "a long clip name", "longname");
}

// Fixtures of the clip dialog tests: clips made by sox and ffmpeg, clip
// records, and the dialog run through its entry points with a driver acting
// inside its modal loop.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include "CuAdvanceAudioDlg.h"

namespace cliptest {

// Made once per test program, below its own temp folder.
struct Clips {
    std::string wav30;    // 30 s, 44,100 Hz stereo WAV
    std::string mp3At22k; // 30 s MP3 at 22,050 Hz
    std::string mp3At44k; // 30 s MP3 at 44,100 Hz
    std::string shortWav; // 0.6 s
    std::string exactWav; // exactly 90.5 s
    std::string words;    // a file that holds no audio
};
const Clips& clips();

// A host's record, longer than the dialog's part of it.
struct HostRecord {
    _AUDIO_DATA_ data;
    char tail[32];
};
HostRecord record(const std::string& path, double start = 0.0, double end = 0.0, DWORD fadeIn = 0,
                  DWORD fadeOut = 0);

using Drive = std::function<void(HWND, CuAdvanceAudioDlg&)>;
// ulShowAdvanceAudioDB with `drive` run inside the dialog's modal loop.
int runOne(_AUDIO_DATA_* clip, const Drive& drive, unsigned long fadeMode = 0, const char* title = nullptr);
// ulShowAdvanceAudioDBEx likewise.
int runMany(int index, CAudioDataArray* clips, PFN_GETCLIPNAMES names, const Drive& drive,
            unsigned long fadeMode = 0);

// Hands every queued message through the dialog's pre-translation, as its
// modal loop does.
void pump(HWND dialog);
// A key pressed and released on the window with the focus (or `to`).
void pressKey(HWND dialog, UINT vk, HWND to = nullptr);
void click(HWND dialog, int id);
std::string text(HWND dialog, int id);
bool visible(HWND dialog, int id);
bool enabled(HWND dialog, int id);
// A control's rectangle in the dialog's client coordinates.
RECT rectOf(HWND dialog, int id);
// The user picks list position `position`.
void chooseClip(HWND dialog, int position);

// The tooltip text of control `id`, and a string of the resource module.
std::string toolTip(HWND dialog, CuAdvanceAudioDlg& d, int id);
std::string resourceString(UINT id);
// The slider's thumb put at `units` as the dialog itself would (m_nPos and the time code follow).
void moveThumb(CuAdvanceAudioDlg& d, int units);

// "BGM_INFO" of the application ini; a negative value removes the key.
void setFadeTimes(int fadeIn, int fadeOut);
// The ini's path from the common library.
std::string appIni();

} // namespace cliptest

// Child process for the voice test's cases that need a resource module of
// their own: runs ulShowVoiceTestDlg once and exits with 100 + its result.
#include "Melvox.h"

namespace {
// A dialog that did come up is closed at once.
void CALLBACK fnCancel(HWND, UINT, UINT_PTR, DWORD) {
    if (HWND dialog = FindWindowA("#32770", nullptr)) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}
} // namespace

int main() {
    WAVEFORMATEX f = {};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 1;
    f.nSamplesPerSec = 22050;
    f.wBitsPerSample = 16;
    f.nBlockAlign = 2;
    f.nAvgBytesPerSec = 44100;
    SetTimer(nullptr, 0, 300, fnCancel);
    return 100 + ulShowVoiceTestDlg(f, 0);
}

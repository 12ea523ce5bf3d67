// What the voice test dialog's tests share: formats, a loud tone played into
// the sound card, the dialog with a probe on its messages, and the meter read
// back from the window's pixels.
#pragma once
#include "CuVoiceTestDlg.h"
#include <string>
#include <vector>

namespace voicetest {

WAVEFORMATEX fnPcm(WORD channels, WORD bits, DWORD rate = 44100);

// A sine tone at `amplitude` (0..1 of full scale) played into the sound card
// in a loop until destroyed; the card's monitor is the microphone.
class ToneOut {
public:
    explicit ToneOut(double amplitude);
    ~ToneOut();
    ToneOut(const ToneOut&) = delete;
    ToneOut& operator=(const ToneOut&) = delete;
    bool playing() const { return m_out != nullptr; }

private:
    HWAVEOUT m_out = nullptr;
    WAVEHDR m_hdr = {};
    std::vector<short> m_samples;
};

// The dialog with its device messages logged, optionally on a modelled mixer.
class ProbeDlg : public CuVoiceTestDlg {
public:
    ProbeDlg() = default;
    explicit ProbeDlg(const MIXERAPI& api) : CuVoiceTestDlg(nullptr, api) {}
    std::vector<UINT> deviceMessages;
    bool closedBeforeEnd = false; // MM_WIM_CLOSE came while the window was still up

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Lit cells read from the dialog's window: per channel (left, right; mono:
// right), comparing each cell's middle with the meter bitmap's lit row.
struct MeterReading {
    int left = 0, right = 0;
    bool centre = false; // stereo: the centre cell
    bool drawn = false;  // the unlit meter is there at all
};
MeterReading fnReadMeter(const CuVoiceTestDlg& dialog);

// Lets the dialog's messages run for up to `ms` while `until` is false.
template <class Pred> bool fnPumpUntil(Pred until, DWORD ms) {
    const DWORD end = GetTickCount() + ms;
    while (!until()) {
        if (static_cast<LONG>(GetTickCount() - end) > 0) return false;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(2);
    }
    return true;
}

} // namespace voicetest

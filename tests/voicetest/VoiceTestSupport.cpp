/*
 * Supplies the parts with which the voice test dialog's tests make sound and observe the result. A
 * looped tone goes out through the wave mapper, the dialog subclass logs device messages before
 * passing them on, and the meter is read by comparing window pixels with the bitmap from the
 * resource module. Reading needs a live window with the meter drawn and does not dispatch messages
 * itself.
 */
#include "VoiceTestSupport.h"
#include "PcmFormat.h"
#include "MelvoxRC.h"
#include "VoiceTestRC.h"
#include "afxhandles.h"
#include <cmath>

namespace voicetest {

WAVEFORMATEX fnPcm(WORD channels, WORD bits, DWORD rate) {
    return testsupport::pcmWaveFormat(channels, rate, bits);
}

ToneOut::ToneOut(double amplitude) {
    const int rate = 44100, frames = rate; // one second, looped
    m_samples.resize(frames * 2);
    // 441 Hz at 44100 frames a second gives 100 frames a cycle and 441 whole cycles in the buffer,
    // so the loop joins without a click.
    for (int i = 0; i < frames; ++i)
        m_samples[2 * i] = m_samples[2 * i + 1] =
            static_cast<short>(amplitude * 32767 * std::sin(2 * 3.14159265358979 * 441 * i / rate));
    WAVEFORMATEX f = fnPcm(2, 16, rate);
    if (waveOutOpen(&m_out, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        m_out = nullptr;
        return;
    }
    m_hdr.lpData = reinterpret_cast<LPSTR>(m_samples.data());
    m_hdr.dwBufferLength = static_cast<DWORD>(m_samples.size() * sizeof(short));
    m_hdr.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    m_hdr.dwLoops = 1000;
    waveOutPrepareHeader(m_out, &m_hdr, sizeof m_hdr);
    waveOutWrite(m_out, &m_hdr, sizeof m_hdr);
}

ToneOut::~ToneOut() {
    if (!m_out) return;
    // The reset makes the driver hand the looping buffer back; while it is queued, neither
    // unpreparing nor closing would succeed.
    waveOutReset(m_out);
    waveOutUnprepareHeader(m_out, &m_hdr, sizeof m_hdr);
    waveOutClose(m_out);
}

LRESULT ProbeDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == MM_WIM_OPEN || message == MM_WIM_DATA || message == MM_WIM_CLOSE) {
        // Logged before the base class acts, since its handling of the close message may end the
        // dialog.
        deviceMessages.push_back(message);
        if (message == MM_WIM_CLOSE) closedBeforeEnd = ::IsWindowVisible(m_hWnd) != 0;
    }
    return CuVoiceTestDlg::WindowProc(message, wParam, lParam);
}

MeterReading fnReadMeter(const CuVoiceTestDlg& dialog) {
    MeterReading r;
    const bool mono = dialog.m_wfx.nChannels == 1;
    afx::unique_hbitmap bitmap(
        LoadBitmapA(ulfnGetMELVOXRCInst(),
                    MAKEINTRESOURCEA(mono ? IDB_VOICETEST_METER_MONO : IDB_VOICETEST_METER_STEREO)));
    afx::unique_hdc source(CreateCompatibleDC(nullptr));
    afx::select_object_guard selected(source.get(), bitmap.get());
    afx::unique_hdc_window window = afx::unique_hdc_window::get(dialog.m_hWnd);
    const RECT& m = dialog.m_rcMeter;
    auto lit = [&](int x) {
        // Lit cells lie 30 rows lower in the bitmap than in the window: row 49 against row 19.
        const COLORREF want = GetPixel(source.get(), x + 3, 39 + 10);
        return GetPixel(window.get(), m.left + x + 3, m.top + 9 + 10) == want;
    };
    // The meter's top-left pixel and a spot between cells match the bitmap when drawn.
    r.drawn = GetPixel(window.get(), m.left + 2, m.top + 2) == GetPixel(source.get(), 2, 2) &&
              GetPixel(window.get(), m.left + 4, m.top + 30) == GetPixel(source.get(), 4, 30);
    if (mono) {
        for (int i = 0; i < 35; ++i)
            r.right += lit(8 + 7 * i) ? 1 : 0;
        return r;
    }
    r.centre = GetPixel(window.get(), m.left + 130, m.top + 19) == GetPixel(source.get(), 144, 49);
    // Cells are 7 pixels apart and counted outwards from the centre: left from 120 down to 8,
    // right from 134 up to 246.
    for (int i = 0; i < 17; ++i) {
        r.left += lit(120 - 7 * i) ? 1 : 0;
        r.right += lit(134 + 7 * i) ? 1 : 0;
    }
    return r;
}

} // namespace voicetest

// A linear PCM wave format with its block align and byte rate derived, as the
// tests hand it to the recorder, the voice test and the sound card.
#pragma once
#include <windows.h>
#include <mmsystem.h>

namespace testsupport {

inline WAVEFORMATEX pcmWaveFormat(WORD channels, DWORD rate, WORD bits) {
    WAVEFORMATEX f = {};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

} // namespace testsupport

/*
 * Holds a constant table of winmm's wave-input functions and a writable copy that starts equal to
 * it, and hands out pointers to both.
 */
#include "WaveInApi.h"

namespace {
const WaveInApi kWinmm = {
    ::waveInGetNumDevs, ::waveInOpen, ::waveInPrepareHeader, ::waveInUnprepareHeader, ::waveInAddBuffer,
    ::waveInStart,      ::waveInStop, ::waveInReset,         ::waveInClose,           ::waveInGetPosition,
    5000,
};
WaveInApi g_api = kWinmm;
} // namespace

extern "C" WaveInApi* __cdecl mvxWaveInApi() {
    return &g_api;
}

extern "C" const WaveInApi* __cdecl mvxWaveInApiDefaults() {
    return &kWinmm;
}

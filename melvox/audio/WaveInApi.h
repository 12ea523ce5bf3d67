// The wave-input calls of the capture thread, as one table of function
// pointers filled from winmm itself. A test swaps one entry to reach a device
// failure the sound card cannot be made to produce on demand; the recorder
// always calls through the table, so its path is the same either way. The
// bound of a stop pass sits beside them: a test shortens it to reach a pass
// that times out without waiting seconds for it.
#pragma once
#include <windows.h>
#include <mmsystem.h>
#include "MelvoxExport.h"

struct WaveInApi {
    UINT(WINAPI* getNumDevs)();
    MMRESULT(WINAPI* open)(LPHWAVEIN, UINT, LPCWAVEFORMATEX, DWORD_PTR, DWORD_PTR, DWORD);
    MMRESULT(WINAPI* prepareHeader)(HWAVEIN, LPWAVEHDR, UINT);
    MMRESULT(WINAPI* unprepareHeader)(HWAVEIN, LPWAVEHDR, UINT);
    MMRESULT(WINAPI* addBuffer)(HWAVEIN, LPWAVEHDR, UINT);
    MMRESULT(WINAPI* start)(HWAVEIN);
    MMRESULT(WINAPI* stop)(HWAVEIN);
    MMRESULT(WINAPI* reset)(HWAVEIN);
    MMRESULT(WINAPI* close)(HWAVEIN);
    MMRESULT(WINAPI* getPosition)(HWAVEIN, LPMMTIME, UINT);
    DWORD stopPassTimeoutMs; // how long one pass of the stop hand-shake waits for the thread: 5000
};

// The process's table; its entries start as winmm's own functions.
extern "C" MELVOX_API WaveInApi* __cdecl mvxWaveInApi();
// winmm's functions and the product's bound, for putting an entry back.
extern "C" MELVOX_API const WaveInApi* __cdecl mvxWaveInApiDefaults();

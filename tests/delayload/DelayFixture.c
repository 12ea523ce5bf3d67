/* A DLL of ours like any other, linking winmm: the build gives it winmm as a
   delayed import with the checked hooks. Its one call is the first use. */
#include <windows.h>
#include <mmsystem.h>

__declspec(dllexport) DWORD delayFixtureTime(void) {
    return timeGetTime();
}

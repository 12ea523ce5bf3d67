// The resource module's only code: it remembers its own instance handle.
#include "MelvoxRC.h"

static HINSTANCE s_hInstance;

BOOL WINAPI DllMain(HINSTANCE hinst, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        s_hInstance = hinst;
        DisableThreadLibraryCalls(hinst);
    }
    return TRUE;
}

HINSTANCE __cdecl ulfnGetMELVOXRCInst(void) {
    return s_hInstance;
}

// Child process for the start-up tests: loads Melvox.dll from its own folder
// the way a host would (or from the path given as second argument, the rest
// of the DLLs still from its own folder), and writes what it found as
// key=value lines into the file named by its first argument. Exit code 0 when
// the report was written.
#include <windows.h>
#include <cstdio>
#include <cstring>
#include "corcomm.h"

namespace {
template <typename F> F fnProc(HMODULE module, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    FILE* out = std::fopen(argv[1], "w");
    if (!out) return 2;

    HMODULE melvox = nullptr;
    if (argc > 2) {
        wchar_t wide[2048] = {};
        MultiByteToWideChar(CP_ACP, 0, argv[2], -1, wide, 2048);
        melvox = LoadLibraryW(wide);
    } else {
        melvox = LoadLibraryA("Melvox.dll");
    }
    std::fprintf(out, "loaded=%d\nloadError=%lu\n", melvox ? 1 : 0, melvox ? 0ul : GetLastError());
    if (melvox) {
        auto resourceModule = fnProc<HINSTANCE(__cdecl*)()>(melvox, "ufnGetResourceModule");
        auto msimg32 = fnProc<HINSTANCE(__cdecl*)()>(melvox, "ufnGetMsimg32Module");
        auto imageFolder = fnProc<LPCSTR(__cdecl*)()>(melvox, "ufnGetModuleImageFolder");
        auto setError = fnProc<void(__cdecl*)(int, int, int, int, int, int)>(melvox, "ufnSetErrorByStringID");
        HMODULE corcomm = GetModuleHandleA("corcomm.dll");
        auto resetErr = fnProc<void(__cdecl*)()>(corcomm, "corResetDllErrInfo");
        auto getErr = fnProc<int(__cdecl*)(CORERRINFO*)>(corcomm, "corGetDllErrInfo");

        char path[2048] = {};
        GetModuleFileNameA(melvox, path, sizeof path);
        std::fprintf(out, "melvoxPath=%s\n", path);
        HMODULE rc = GetModuleHandleA("MelvoxRC.dll");
        std::fprintf(out, "resourceModuleFound=%d\n", rc && resourceModule && resourceModule() == rc);
        std::fprintf(out, "msimg32Handle=%d\n", msimg32 && msimg32() ? 1 : 0);
        // Where the two modules came from, and where a namesake would have.
        char loadedFrom[2048] = {};
        if (resourceModule && resourceModule()) GetModuleFileNameA(resourceModule(), loadedFrom, sizeof loadedFrom);
        std::fprintf(out, "resourceModulePath=%s\n", loadedFrom);
        loadedFrom[0] = '\0';
        if (msimg32 && msimg32()) GetModuleFileNameA(msimg32(), loadedFrom, sizeof loadedFrom);
        std::fprintf(out, "msimg32Path=%s\n", loadedFrom);
        std::fprintf(out, "imageFolder=%s\n", imageFolder ? imageFolder() : "?");
        if (setError && resetErr && getErr) {
            resetErr();
            setError(40801, 5000, 2, 19072, 3, 7);
            CORERRINFO info = {};
            int pending = getErr(&info);
            std::fprintf(out, "errorPending=%d\nerrorText=%s\nerrorCode=%d\n", pending, info.szText,
                         info.nCode);
        }
        // Asked only now, so Melvox's own start-up met the library as the
        // process found it.
        HMODULE direct = LoadLibraryA("Msimg32.dll");
        std::fprintf(out, "msimg32Loadable=%d\n", direct ? 1 : 0);
        if (direct) FreeLibrary(direct);

        FreeLibrary(melvox);
        std::fprintf(out, "melvoxAfterUnload=%d\n", GetModuleHandleA("Melvox.dll") ? 1 : 0);
        std::fprintf(out, "resourceModuleAfterUnload=%d\n", GetModuleHandleA("MelvoxRC.dll") ? 1 : 0);
    }
    std::fclose(out);
    return 0;
}

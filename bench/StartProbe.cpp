// What a process start costs before any of our code runs: loads the system
// DLLs that Melvox.dll and the suite's libraries load at start-up ("system"),
// those they import with a delay ("delayed"), or the C++ runtime they share
// ("runtime"), or the DLLs named, and exits. Set beside
// StartupHost.cpp and EmptyProgram.cpp, it shows what stands between a host
// that loads Melvox and an empty program.
#include <windows.h>
#include <cstring>

namespace {

// What start-up loads: the imports (advapi32 through the stack protector's
// runtime) and Msimg32.dll.
const char* const kSystem[] = {"user32.dll", "gdi32.dll", "advapi32.dll", "msimg32.dll"};
// What they import with a delay, loaded only at the first call ("delayed").
const char* const kDelayed[] = {"comctl32.dll", "shell32.dll", "ole32.dll",    "gdiplus.dll",
                                "winmm.dll",    "msacm32.dll", "avifil32.dll", "msvfw32.dll"};
const char* const kRuntime[] = {"libwinpthread-1.dll", "libgcc_s_dw2-1.dll", "libssp-0.dll", "libstdc++-6.dll"};

template <size_t N> bool loadAll(const char* const (&names)[N]) {
    for (const char* n : names)
        if (!LoadLibraryA(n)) return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "system"))
            ok = ok && loadAll(kSystem);
        else if (!std::strcmp(argv[i], "delayed"))
            ok = ok && loadAll(kDelayed);
        else if (!std::strcmp(argv[i], "runtime"))
            ok = ok && loadAll(kRuntime);
        else
            ok = ok && LoadLibraryA(argv[i]);
    }
    return ok ? 0 : 1;
}

// What a process start costs before any of our code runs: loads the system
// DLLs that Melvox.dll and the suite's libraries import ("system"), or the
// C++ runtime they share ("runtime"), or the DLLs named, and exits. Set beside
// StartupHost.cpp and EmptyProgram.cpp, it shows what stands between a host
// that loads Melvox and an empty program.
#include <windows.h>
#include <cstring>

namespace {

const char* const kSystem[] = {"user32.dll",  "gdi32.dll",    "comctl32.dll", "shell32.dll", "winmm.dll",
                               "msacm32.dll", "avifil32.dll", "msvfw32.dll",  "msimg32.dll"};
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
        else if (!std::strcmp(argv[i], "runtime"))
            ok = ok && loadAll(kRuntime);
        else
            ok = ok && LoadLibraryA(argv[i]);
    }
    return ok ? 0 : 1;
}

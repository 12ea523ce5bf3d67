// Loads one DLL and frees it again, saying how far it came: run as a child
// process by the unload test, with Wine logging every exception raised.
#include <windows.h>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: LoadFree DLL\n");
        return 2;
    }
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryA(argv[1]);
    if (!module) {
        std::printf("cannot load %s: error %lu\n", argv[1], GetLastError());
        return 3;
    }
    std::printf("loaded %s\n", argv[1]);
    std::fflush(stdout);
    if (!FreeLibrary(module)) {
        std::printf("cannot free %s: error %lu\n", argv[1], GetLastError());
        return 4;
    }
    std::printf("freed %s\n", argv[1]);
    return 0;
}

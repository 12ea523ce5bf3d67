// A host that loads the media library by name, starts a player on a file and
// frees the library again, with the player still playing ("live") or ended
// first ("ended"); then it waits and says whether it is alive and whether the
// library is still mapped. Run as a child process by the player tests.
#include <windows.h>
#include <cstdio>
#include <cstring>
#include "cormedia.h"

namespace {
using GetFileInfo = int(__cdecl*)(VIDDATA*);
using PlayBegin = int(__cdecl*)(VIDDATA*, HWND, HWND, void**, DWORD);
using PlayAction = int(__cdecl*)(VIDDATA*, int, DWORD_PTR, DWORD_PTR, DWORD_PTR, void*);
using PlayEnd = int(__cdecl*)(VIDDATA*, void*);

template <typename F> F entry(HMODULE library, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "live") && std::strcmp(argv[1], "ended"))) {
        std::fprintf(stderr, "usage: PlayerUnloadChild live|ended FILE.wav\n");
        return 2;
    }
    const bool endFirst = std::strcmp(argv[1], "ended") == 0;
    HMODULE library = LoadLibraryA("cormedia.dll");
    if (!library) return 3;
    auto info = entry<GetFileInfo>(library, "corMediaGetFileInfo");
    auto freeInfo = entry<GetFileInfo>(library, "corMediaFreeFileInfo");
    auto begin = entry<PlayBegin>(library, "corMediaPlayBeginEx");
    auto action = entry<PlayAction>(library, "corMediaPlayAction");
    auto end = entry<PlayEnd>(library, "corMediaPlayEnd");
    if (!info || !freeInfo || !begin || !action || !end) return 4;
    VIDDATA v{};
    v.dwSize = sizeof v;
    lstrcpynA(v.szPath, argv[2], sizeof v.szPath);
    if (info(&v) <= 0) return 5;
    void* player = nullptr;
    if (!begin(&v, nullptr, nullptr, &player, 0x44) ||
        !action(&v, CORMEDIA_PLAY_RANGE, 0, v.dwTotalSamples, 0, player))
        return 6;
    // Playing for real: the device has taken sound from the refill thread.
    DWORD position = 0;
    for (DWORD start = GetTickCount(); GetTickCount() - start < 5000; Sleep(10)) {
        if (action(&v, CORMEDIA_PLAY_POSITION, DWORD_PTR(&position), 0, 0, player) && position > 0) break;
    }
    if (!position) return 8;
    if (endFirst && !end(&v, player)) return 7;
    freeInfo(&v);
    FreeLibrary(library);
    Sleep(1500); // the refill thread wakes every 50 ms
    std::printf("mapped after free: %d\n", GetModuleHandleA("cormedia.dll") != nullptr);
    std::printf("alive\n");
    std::fflush(stdout);
    return 0;
}

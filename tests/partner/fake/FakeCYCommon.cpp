// A partner module that misbehaves on request, for what the real library
// window never does: it refuses to open, opens and never answers, hands over a
// file prepared by the test (broken on purpose), or holds the file locked
// while it signals. What it does is read from "fake.ini" beside it:
//
//   [Fake]
//   Mode=refuse | silent | handover | lock
//   Source=<file copied to the hand-over path; empty: nothing is written>
//
// Built twice: with all three exports, and without "CloseLibraryWnd".
#include <windows.h>
#include <cstring>
#include <string>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace __gnu_cxx {
void __freeres();
}

// Loaded and freed by every selection, as the real module: its C++ runtime
// gives its exception arena back when the host frees it.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_DETACH && !reserved) __gnu_cxx::__freeres();
    return TRUE;
}

namespace {
std::string fnSetting(const char* key) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(reinterpret_cast<HMODULE>(&__ImageBase), path, sizeof path);
    char* slash = std::strrchr(path, '\\');
    if (slash) lstrcpyA(slash + 1, "fake.ini");
    char value[1024] = {};
    GetPrivateProfileStringA("Fake", key, "", value, sizeof value, path);
    return value;
}

int fnOpen(HWND owner, const char* iniPath, UINT signal) {
    const std::string mode = fnSetting("Mode"), source = fnSetting("Source");
    if (mode == "refuse") return 1;
    if (mode == "silent") return 0;
    if (!source.empty()) CopyFileA(source.c_str(), iniPath, FALSE);
    HANDLE locked = INVALID_HANDLE_VALUE;
    if (mode == "lock")
        locked = CreateFileA(iniPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    SendMessageA(owner, WM_APP + 0x244, 0, 0);
    SendMessageA(owner, signal, 0, 0);
    if (locked != INVALID_HANDLE_VALUE) CloseHandle(locked);
    return 0;
}
} // namespace

extern "C" __declspec(dllexport) int __cdecl OpenLibraryWnd(HWND owner, int, const char*,
                                                            const char* iniPath) {
    return fnOpen(owner, iniPath, WM_APP + 0x245);
}

extern "C" __declspec(dllexport) int __cdecl OpenMultiLibraryWnd(HWND owner, int, const char*,
                                                                 const char* iniPath) {
    return fnOpen(owner, iniPath, WM_APP + 0x246);
}

#ifndef FAKE_WITHOUT_CLOSE
extern "C" __declspec(dllexport) int __cdecl CloseLibraryWnd(void) {
    return 0;
}
#endif

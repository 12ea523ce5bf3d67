// A host that loads Melvox at run time, makes a recorder and frees Melvox
// while the recorder's thread still runs; then the thread ends. Run as a
// child process by the unload test, which reads what it prints and Wine's
// exception log.
#include <windows.h>
#include <cstdio>
#include "CuMCIAudioRecorder.h"

namespace {
const char* loaded(const char* dll) {
    return GetModuleHandleA(dll) ? "loaded" : "unloaded";
}
} // namespace

int main() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE melvox = LoadLibraryA("Melvox.dll");
    if (!melvox) return 3;
    typedef CuMCIAudioRecorder*(__cdecl * CreateFn)();
    typedef HINSTANCE(__cdecl * ModuleFn)();
    auto create = reinterpret_cast<CreateFn>(
        reinterpret_cast<void*>(GetProcAddress(melvox, "ufnCreateMCIAudioRecorder")));
    auto resources =
        reinterpret_cast<ModuleFn>(reinterpret_cast<void*>(GetProcAddress(melvox, "ufnGetResourceModule")));
    if (!create || !resources) return 4;
    const HMODULE rc = GetModuleHandleA("MelvoxRC.dll");
    std::printf("resource module: %s\n", rc && resources() == rc ? "the imported one" : "another");
    CuMCIAudioRecorder* recorder = create();
    if (!recorder) return 5;
    const DWORD thread = recorder->m_nThreadID;
    HANDLE handle = OpenThread(SYNCHRONIZE, FALSE, thread);
    FreeLibrary(melvox);
    std::printf("after FreeLibrary: Melvox %s\n", loaded("Melvox.dll"));
    std::fflush(stdout);
    // The recorder's thread wakes up and runs its loop: posted messages come
    // in order, so it has handled the first before it sees WM_QUIT and ends.
    PostThreadMessageA(thread, WM_USER + 1, 0, 0);
    PostThreadMessageA(thread, WM_QUIT, 0, 0);
    std::printf("thread ended: %s\n", WaitForSingleObject(handle, 5000) == WAIT_OBJECT_0 ? "yes" : "no");
    std::printf("after the thread: Melvox %s\n", loaded("Melvox.dll"));
    return 0;
}

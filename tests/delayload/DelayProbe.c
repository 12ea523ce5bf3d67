/* Child process for the delay-load tests: loads delay_fixture.dll beside it,
   reports whether winmm.dll is loaded before and after the fixture's first
   call into it, and from where. */
#include <windows.h>
#include <stdio.h>

typedef DWORD (*TimeFn)(void);

static void report(const char* when) {
    char path[MAX_PATH] = "";
    HMODULE winmm = GetModuleHandleA("winmm.dll");
    if (winmm) GetModuleFileNameA(winmm, path, sizeof path);
    printf("%s=%d %s\n", when, winmm ? 1 : 0, path);
    fflush(stdout);
}

int main(void) {
    HMODULE fixture = LoadLibraryA("delay_fixture.dll");
    if (!fixture) {
        printf("no fixture: %lu\n", GetLastError());
        return 2;
    }
    TimeFn call = (TimeFn)(void*)GetProcAddress(fixture, "delayFixtureTime");
    if (!call) return 3;
    report("before");
    DWORD t = call();
    report("after");
    printf("called=%d\n", t != 0 ? 1 : 0);
    return 0;
}

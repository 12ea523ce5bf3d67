// Linked into every test program: an exception nothing handles is reported on
// stderr with its code, address and module before the process ends, so a
// crashing case fails at once and says where (the prefix has no debugger).
#include <windows.h>

namespace {

// Written with the stack a stack overflow leaves: no C runtime, no heap.
LONG WINAPI reportUnhandled(EXCEPTION_POINTERS* info) {
    static char line[MAX_PATH + 256];
    static char module[MAX_PATH];
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    HMODULE owner = nullptr;
    module[0] = '\0';
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCSTR>(record->ExceptionAddress), &owner))
        GetModuleFileNameA(owner, module, sizeof module);
    const char* name = module;
    for (const char* c = module; *c; ++c)
        if (*c == '\\' || *c == '/') name = c + 1;
    const auto offset =
        reinterpret_cast<UINT_PTR>(record->ExceptionAddress) - reinterpret_cast<UINT_PTR>(owner);
    int n = owner ? wsprintfA(line, "\ncrash: unhandled exception 0x%08lX at %p in %s+0x%lX (thread %lu)\n",
                              record->ExceptionCode, record->ExceptionAddress, name,
                              static_cast<unsigned long>(offset), GetCurrentThreadId())
                  : wsprintfA(line, "\ncrash: unhandled exception 0x%08lX at %p, in no module (thread %lu)\n",
                              record->ExceptionCode, record->ExceptionAddress, GetCurrentThreadId());
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(n), &written, nullptr);
    return EXCEPTION_CONTINUE_SEARCH;
}

[[maybe_unused]] const LPTOP_LEVEL_EXCEPTION_FILTER installed = SetUnhandledExceptionFilter(reportUnhandled);

} // namespace

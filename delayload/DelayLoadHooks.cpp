// The hooks of the C runtime's delay-load helper for a module of ours. A
// delayed import binds to a module loaded by full path (the system folder, or
// the module's own folder for a sibling such as MelvoxRC.dll), never through
// the search path; when that fails, the user gets a clear message naming the
// module and the function, and the process ends in order instead of dying of
// an unhandled exception deep in a call.
#include <windows.h>
#include <delayimp.h>
#include <cstdio>
#include "SafeLoad.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {
HMODULE fnSelf() {
    return reinterpret_cast<HMODULE>(&__ImageBase);
}

[[noreturn]] void fnFail(const DelayLoadInfo* info, DWORD error, bool procMissing) {
    char own[MAX_PATH] = {};
    GetModuleFileNameA(fnSelf(), own, sizeof own - 1);
    const char* ownName = own;
    for (const char* c = own; *c; ++c)
        if (*c == '\\') ownName = c + 1;
    char function[32] = {};
    const char* what = function;
    if (info->dlp.fImportByName)
        what = info->dlp.szProcName;
    else
        std::snprintf(function, sizeof function, "#%lu", static_cast<unsigned long>(info->dlp.dwOrdinal));
    char text[768];
    if (procMissing)
        std::snprintf(text, sizeof text, "%s cannot run: the function %s is missing from %s (error %lu).", ownName,
                      what, info->szDll, static_cast<unsigned long>(error));
    else
        std::snprintf(text, sizeof text,
                      "%s cannot run: the system library %s could not be loaded (error %lu), so %s is not available.",
                      ownName, info->szDll, static_cast<unsigned long>(error), what);
    OutputDebugStringA(text);
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD written = 0;
    if (err && err != INVALID_HANDLE_VALUE && GetFileType(err) != FILE_TYPE_UNKNOWN) {
        WriteFile(err, text, static_cast<DWORD>(lstrlenA(text)), &written, nullptr);
        WriteFile(err, "\r\n", 2, &written, nullptr);
    } else {
        MessageBoxA(nullptr, text, ownName, MB_OK | MB_ICONSTOP | MB_TASKMODAL | MB_SETFOREGROUND);
    }
    ExitProcess(procMissing ? ERROR_PROC_NOT_FOUND : ERROR_MOD_NOT_FOUND);
}

FARPROC WINAPI fnNotify(unsigned notice, PDelayLoadInfo info) {
    if (notice != dliNotePreLoadLibrary) return nullptr;
    wchar_t path[MVX_MODULE_PATH_SIZE];
    if (!fnCheckedModulePath(fnSelf(), info->szDll, path, MVX_MODULE_PATH_SIZE))
        fnFail(info, ERROR_FILENAME_EXCED_RANGE, false);
    // Already loaded from that path (MelvoxRC.dll by start-up): bind to it
    // without a reference of our own, so unloading gives it back as before.
    HMODULE module = GetModuleHandleW(path);
    if (!module) module = LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    // Returning null would let the helper search for the name itself.
    if (!module) fnFail(info, GetLastError(), false);
    return reinterpret_cast<FARPROC>(module);
}

FARPROC WINAPI fnFailure(unsigned notice, PDelayLoadInfo info) {
    fnFail(info, info->dwLastError, notice == dliFailGetProc);
}
} // namespace

extern "C" {
PfnDliHook __pfnDliNotifyHook2 = fnNotify;
PfnDliHook __pfnDliFailureHook2 = fnFailure;
}

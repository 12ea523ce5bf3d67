// What a process holds, counted from outside the code under test, for leak
// checks: kernel handles (the system's handle list), GDI objects (the PEB's
// GDI handle table), threads that began in a given module (Toolhelp and each
// thread's start address) and heap bytes in use (every heap, walked). Wine
// answers GetGuiResources and GetProcessHandleCount with 0, and its own
// threads come and go, so none of those are used.
#pragma once
#include <windows.h>
#include <tlhelp32.h>
#include <cstdint>
#include <vector>

namespace testsupport {

struct ProcessCounts {
    size_t handles = 0;
    size_t gdiObjects = 0;
    size_t threadsInModule = 0;
    size_t heapBytes = 0;
};

namespace detail {

using NtQuerySystemInformationFn = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);
using NtQueryInformationThreadFn = LONG(WINAPI*)(HANDLE, ULONG, void*, ULONG, ULONG*);
using NtQueryInformationProcessFn = LONG(WINAPI*)(HANDLE, ULONG, void*, ULONG, ULONG*);

template <typename F> F ntdll(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleA("ntdll.dll"), name)));
}

struct HandleEntry { // SYSTEM_HANDLE_TABLE_ENTRY_INFO
    ULONG ownerPid;
    BYTE objectType;
    BYTE flags;
    USHORT value;
    void* object;
    ULONG access;
};

} // namespace detail

inline size_t countHandles() {
    auto query = detail::ntdll<detail::NtQuerySystemInformationFn>("NtQuerySystemInformation");
    if (!query) return 0;
    std::vector<uint8_t> buffer(1 << 20);
    ULONG needed = 0;
    for (;;) {
        const LONG status = query(16 /* SystemHandleInformation */, buffer.data(), ULONG(buffer.size()), &needed);
        if (status == 0) break;
        if (status != LONG(0xC0000004) /* STATUS_INFO_LENGTH_MISMATCH */) return 0;
        buffer.resize(std::max<size_t>(buffer.size() * 2, needed + 4096));
    }
    const ULONG count = *reinterpret_cast<const ULONG*>(buffer.data());
    const auto* e = reinterpret_cast<const detail::HandleEntry*>(buffer.data() + sizeof(ULONG));
    size_t n = 0;
    for (ULONG i = 0; i < count; ++i)
        n += e[i].ownerPid == ::GetCurrentProcessId();
    return n;
}

// Wine's table (also on 32 bits): 65,536 entries of 24 bytes; an entry in
// use has a type.
inline size_t countGdiObjects() {
    auto query = detail::ntdll<detail::NtQueryInformationProcessFn>("NtQueryInformationProcess");
    if (!query) return 0;
    void* basic[6] = {}; // PROCESS_BASIC_INFORMATION: the PEB's address is its second word
    if (query(::GetCurrentProcess(), 0 /* ProcessBasicInformation */, basic, sizeof basic, nullptr) != 0) return 0;
    const auto* peb = static_cast<const uint8_t*>(basic[1]);
    if (!peb) return 0;
    const auto* table = *reinterpret_cast<const uint8_t* const*>(peb + 0x94);
    if (!table) return 0;
    size_t n = 0;
    for (size_t i = 0; i < 0x10000; ++i)
        n += table[i * 24 + 14] != 0;
    return n;
}

inline size_t countThreadsStartedIn(HMODULE module) {
    auto query = detail::ntdll<detail::NtQueryInformationThreadFn>("NtQueryInformationThread");
    if (!query || !module) return 0;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const uint8_t*>(module) + dos->e_lfanew);
    const uintptr_t begin = reinterpret_cast<uintptr_t>(module), end = begin + nt->OptionalHeader.SizeOfImage;
    const HANDLE snap = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snap == INVALID_HANDLE_VALUE) return 0;
    size_t n = 0;
    THREADENTRY32 t{};
    t.dwSize = sizeof t;
    for (BOOL ok = ::Thread32First(snap, &t); ok; ok = ::Thread32Next(snap, &t)) {
        if (t.th32OwnerProcessID != ::GetCurrentProcessId()) continue;
        const HANDLE h = ::OpenThread(THREAD_QUERY_INFORMATION, FALSE, t.th32ThreadID);
        if (!h) continue;
        uintptr_t start = 0;
        if (query(h, 9 /* ThreadQuerySetWin32StartAddress */, &start, sizeof start, nullptr) == 0)
            n += start >= begin && start < end;
        ::CloseHandle(h);
    }
    ::CloseHandle(snap);
    return n;
}

inline size_t countHeapBytes() {
    std::vector<HANDLE> heaps(::GetProcessHeaps(0, nullptr) + 16);
    heaps.resize(::GetProcessHeaps(DWORD(heaps.size()), heaps.data()));
    size_t n = 0;
    for (HANDLE heap : heaps) {
        if (!::HeapLock(heap)) continue;
        PROCESS_HEAP_ENTRY e{};
        while (::HeapWalk(heap, &e))
            if (e.wFlags & PROCESS_HEAP_ENTRY_BUSY) n += e.cbData;
        ::HeapUnlock(heap);
    }
    return n;
}

inline ProcessCounts countProcess(HMODULE threadsOf) {
    ProcessCounts c;
    c.handles = countHandles();
    c.gdiObjects = countGdiObjects();
    c.threadsInModule = countThreadsStartedIn(threadsOf);
    c.heapBytes = countHeapBytes();
    return c;
}

} // namespace testsupport

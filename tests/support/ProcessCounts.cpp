#include "ProcessCounts.h"
#include <windows.h>
#include <process.h>
#include <tlhelp32.h>
#include <winternl.h>
#include <cstdint>
#include <vector>

namespace testsupport {
namespace {

// Each handle value of this process asked about in turn. Wine's count of a
// process's handles is a stub (0), and the system's handle list crashes
// Wine 8's wineserver while another process of the prefix starts or ends,
// taking every running test with it. A slot freed is the next one given out,
// so live handles sit low: the scan ends after a long run of free values.
long countHandles() {
    const ULONG_PTR kStep = 4, kFreeRun = 8192;
    long live = 0;
    ULONG_PTR free = 0;
    for (ULONG_PTR value = kStep; free < kFreeRun; value += kStep) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
            ++live;
            free = 0;
        } else {
            ++free;
        }
    }
    return live;
}

// The shared GDI handle table: 16-byte entries on 32-bit Windows, 24 bytes
// in Wine's own layout, whose type byte is non-zero for a live object.
} // namespace

long countGdiObjects() {
#ifdef _WIN64
    return -1;
#else
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds" // the TEB is read at fs:0, which GCC takes for a null pointer
    const auto* teb = reinterpret_cast<const std::uint8_t*>(NtCurrentTeb());
#pragma GCC diagnostic pop
    const auto* peb = *reinterpret_cast<const std::uint8_t* const*>(teb + 0x30);
    const auto* table = *reinterpret_cast<const std::uint8_t* const*>(peb + 0x94);
    if (!table) return -1;
    const size_t kEntries = 0x10000, kEntry = 24, kTypeAt = 14;
    long live = 0;
    for (size_t i = 0; i < kEntries; ++i) live += table[i * kEntry + kTypeAt] != 0;
    return live;
#endif
}

long long countHeapBytes() {
    DWORD n = GetProcessHeaps(0, nullptr);
    std::vector<HANDLE> heaps(n + 16);
    n = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    if (n == 0 || n > heaps.size()) return -1;
    long long busy = 0;
    for (DWORD i = 0; i < n; ++i) {
        if (!HeapLock(heaps[i])) continue;
        PROCESS_HEAP_ENTRY e = {};
        while (HeapWalk(heaps[i], &e))
            if (e.wFlags & PROCESS_HEAP_ENTRY_BUSY) busy += e.cbData;
        HeapUnlock(heaps[i]);
    }
    return busy;
}

namespace {
// The process's threads for which keep(thread id) holds.
template <class Keep> long countThreadsWhere(Keep keep) {
    const HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snap == INVALID_HANDLE_VALUE) return -1;
    long n = 0;
    THREADENTRY32 e{};
    e.dwSize = sizeof e;
    for (BOOL ok = Thread32First(snap, &e); ok; ok = Thread32Next(snap, &e))
        n += e.th32OwnerProcessID == GetCurrentProcessId() && keep(e.th32ThreadID);
    CloseHandle(snap);
    return n;
}

void* startAddressOf(DWORD threadId) {
    using Query = NTSTATUS(NTAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
    static const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationThread")));
    void* start = nullptr;
    const HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, threadId);
    if (!thread) return nullptr;
    const ULONG kWin32StartAddress = 9;
    if (!query || query(thread, kWin32StartAddress, &start, sizeof start, nullptr) != 0) start = nullptr;
    CloseHandle(thread);
    return start;
}

long countThreads() {
    return countThreadsWhere([](DWORD) { return true; });
}

// Committed private memory, region by region (Wine reports no PrivateUsage).
long long countCommitted() {
    long long bytes = 0;
    MEMORY_BASIC_INFORMATION m;
    for (const char* at = nullptr; VirtualQuery(at, &m, sizeof m) == sizeof m; at = static_cast<const char*>(m.BaseAddress) + m.RegionSize) {
        if (m.State == MEM_COMMIT && m.Type == MEM_PRIVATE) bytes += static_cast<long long>(m.RegionSize);
        if (static_cast<const char*>(m.BaseAddress) + m.RegionSize <= at) break;
    }
    return bytes;
}

} // namespace

long countThreadsStartedIn(HMODULE module) {
    if (!module) return -1;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const std::uint8_t*>(module) + dos->e_lfanew);
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(module), end = begin + nt->OptionalHeader.SizeOfImage;
    return countThreadsWhere([&](DWORD id) {
        const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(startAddressOf(id));
        return start >= begin && start < end;
    });
}

namespace {
unsigned __stdcall idleThread(void* ready) {
    SetEvent(static_cast<HANDLE>(ready));
    Sleep(INFINITE);
    return 0;
}

// Where the C runtime starts every thread it begins: learnt once from a
// thread of its own.
void* crtThreadStart() {
    static void* start = [] {
        const HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        unsigned id = 0;
        const HANDLE t = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, idleThread, ready, 0, &id));
        void* address = nullptr;
        if (t && WaitForSingleObject(ready, 5000) == WAIT_OBJECT_0) address = startAddressOf(id);
        if (t) {
            TerminateThread(t, 0);
            WaitForSingleObject(t, 5000);
            CloseHandle(t);
        }
        CloseHandle(ready);
        return address;
    }();
    return start;
}
} // namespace

long countCrtThreads() {
    void* start = crtThreadStart();
    if (!start) return -1;
    return countThreadsWhere([&](DWORD id) { return startAddressOf(id) == start; });
}

ProcessCounts countProcess(HMODULE threadsOf) {
    ProcessCounts c;
    c.handles = countHandles();
    c.gdiObjects = countGdiObjects();
    c.heapBytes = countHeapBytes();
    c.threads = countThreads();
    c.privateBytes = countCommitted();
    if (threadsOf) c.threadsInModule = countThreadsStartedIn(threadsOf);
    return c;
}

} // namespace testsupport

// What this process holds, counted the way Wine lets it be counted: kernel
// handles by asking after each handle value in turn, GDI objects from the PEB's GDI
// handle table, heap bytes by walking every heap, committed private memory
// region by region, threads by Toolhelp, and threads that began in a given
// module by each thread's start address. Wine answers GetGuiResources and
// GetProcessHandleCount with 0, and its own threads come and go, so a leak
// check counts threads of one module, not of the process.
#pragma once
#include <windows.h>

namespace testsupport {

struct ProcessCounts {
    long handles = -1;   // -1: could not be counted
    long gdiObjects = -1;
    long long heapBytes = -1; // bytes in busy blocks of every heap of the process
    long threads = -1;
    long long privateBytes = -1; // committed private memory of the process
    long threadsInModule = -1;   // with countProcess(module) only
};

ProcessCounts countProcess(HMODULE threadsOf = nullptr);
long countGdiObjects();
long long countHeapBytes();
long countThreadsStartedIn(HMODULE module);
// Threads the C runtime began (the class library's threads start there),
// told by their start address.
long countCrtThreads();

} // namespace testsupport

// What this process holds, counted the way Wine lets it be counted: kernel
// handles by asking after each handle value in turn, GDI objects from the PEB's GDI
// handle table, heap bytes by walking every heap, committed private memory
// region by region, threads by Toolhelp.
#pragma once
#include <cstddef>

namespace testsupport {

struct ProcessCounts {
    long handles = -1;   // -1: could not be counted
    long gdiObjects = -1;
    long long heapBytes = -1; // bytes in busy blocks of every heap of the process
    long threads = -1;
    long long privateBytes = -1; // committed private memory of the process
};

ProcessCounts countProcess();

} // namespace testsupport

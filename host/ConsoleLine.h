// One line of the host's report on stdout, flushed at once so it interleaves
// with what Wine and the child processes print.
#pragma once

void fnLine(const char* format, ...);

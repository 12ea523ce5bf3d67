/*
 * Passes the arguments on through vprintf and adds the newline itself, so formats carry none.
 */
#include "ConsoleLine.h"
#include <cstdarg>
#include <cstdio>

void fnLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
    std::fflush(stdout);
}

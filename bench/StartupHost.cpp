// The smallest host: loads Melvox.dll as the suite's editor does (linked
// against it, so the loader brings it and everything it needs in before
// main), asks it one thing and exits. Timed against EmptyProgram.cpp.
#include "MelvoxModule.h"

int main() {
    return ufnGetResourceModule() ? 0 : 1;
}

// ZYN Craftory's launcher. Here only a stub: other programs find the
// Craftory folder through the launcher's path in the registry, and the
// library windows live in CYCommon.DLL beside it.
#include <cstdio>

int main() {
    std::printf("ZYN Craftory TopMenu: the library windows are in CYCommon.DLL beside this launcher.\n");
    return 0;
}

// The floor of a Windows program with a user interface: it imports only
// user32 and gdi32 (and the C runtime, linked in), touches each once and
// exits. A host that loads Melvox.dll is measured against it.
#include <windows.h>

int main() {
    return GetSystemMetrics(SM_CXSCREEN) > 0 && GetStockObject(WHITE_BRUSH) ? 0 : 1;
}

// Console entry of the host program, so that what it does reaches stdout; the
// class library's AfxWinMain runs the application object from here.
#include "afxwin.h"

int main() {
    return AfxWinMain(GetModuleHandleA(nullptr), nullptr, GetCommandLineA(), SW_SHOWNORMAL);
}

// Console entry of the host program, so that what it does reaches stdout; the
// class library's AfxWinMain runs the application object from here.
#include "afxwin.h"
#include "CheckCommand.h"
#include <cstring>

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "check") == 0)
        return fnRunCheckCommand(std::vector<std::string>(argv + 2, argv + argc));
    return AfxWinMain(GetModuleHandleA(nullptr), nullptr, GetCommandLineA(), SW_SHOWNORMAL);
}

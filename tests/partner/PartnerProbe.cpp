// Child process for the selection's cases that need a resource module of
// their own: one selection of music over a window of its own, with the
// partner the registry names. Exits with 1000 + 100 x the result + 10 x the
// list's length (it starts with one entry) + 1 when the partner module is
// still loaded afterwards + 2 when its own window is gone.
#include "CuLibrarySelectDlg.h"

int main() {
    CWnd host;
    host.CreateEx(0, "STATIC", "probe host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
    std::vector<CString> list = {CString("kept")};
    const BOOL result = fnRunSelection(&host, &list, MVX_SELECT_MUSIC, nullptr, nullptr);
    bool loaded = false;
    CString module;
    if (fnFindPartnerModule(&module)) loaded = GetModuleHandleA(module) != nullptr;
    const bool hostGone = !IsWindow(host.m_hWnd);
    host.DestroyWindow();
    return 1000 + 100 * result + 10 * static_cast<int>(list.size()) + (loaded ? 1 : 0) + (hostGone ? 2 : 0);
}

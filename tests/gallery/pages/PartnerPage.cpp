// The partner bridge from its real windows: the panel that waits while the
// partner's library is open, and ZYN Craftory's library window over its
// pictures, its music (with ".CYM" music-info files), its videos and an
// empty collection.
// The library is the one ZYNSetup.exe installs, below Temp.
#include <windows.h>
#include <commctrl.h>
#include <string>
#include <vector>
#include "CYCommon.h"
#include "CuLibrarySelectDlg.h"
#include "Gallery.h"
#include "ModalDriver.h"
#include "PartnerFixture.h"

using namespace partnertest;

namespace {
bool fnInstallLibrary(const std::string& library) {
    std::string command = "\"" + realPartnerFolder() + "ZYNSetup.exe\" --library \"" + library + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    WaitForSingleObject(pi.hProcess, 30000);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code == 0;
}

void fnSelect(HWND library, const std::vector<int>& items) {
    HWND list = GetDlgItem(library, CY_IDC_LIST);
    for (int i : items) {
        LVITEMA state = {};
        state.stateMask = state.state = LVIS_SELECTED | (i == items.front() ? LVIS_FOCUSED : 0);
        SendMessageA(list, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&state));
    }
}

// One selection over `code`, shot from inside its modal loop once the
// library window shows, then cancelled.
void fnShootLibrary(gallery::Page& page, gallery::Sheet& sheet, HostWindow& host, int code,
                    const std::vector<int>& chosen, const char* caption, const char* suffix) {
    std::vector<CString> list;
    testsupport::ModalDriver driver(CY_LIBRARY_CLASS, [&](HWND library) {
        fnSelect(library, chosen);
        gallery::pump(100);
        page.shot(library, suffix);
        sheet.picture(gallery::grab(library), caption);
        testsupport::pressButton(library, IDCANCEL);
    });
    fnRunSelection(&host.wnd, &list, code, nullptr, nullptr);
}
} // namespace

GALLERY_PAGE(libraryselect, "Partner library: the waiting panel") {
    SharedStateLock lock;
    RegistryScratch reg;
    TempFolder folder("gallery panel");
    // A partner whose window never shows, so the panel is seen on its own.
    scriptFake(fakePartnerFolder(), "silent");
    installPartner(reg, fakePartnerFolder(), folder.path());
    gallery::Sheet& sheet = page.sheet(700);
    sheet.section("Shown over the host while the partner's library window is open (template 28999)");
    HostWindow host;
    std::vector<CString> list;
    testsupport::ModalDriver driver("#32770", [&](HWND panel) {
        gallery::pump(100);
        page.shot(panel, "panel");
        sheet.picture(gallery::grab(panel), "waiting: Cancel closes the library without taking anything");
        testsupport::pressButton(panel, IDCANCEL);
    });
    fnRunSelection(&host.wnd, &list, MVX_SELECT_MUSIC, nullptr, nullptr);
}

GALLERY_PAGE(partnerlibrary, "Partner library window (ZYN Craftory)") {
    SharedStateLock lock;
    RegistryScratch reg;
    TempFolder folder("gallery library");
    installPartner(reg, realPartnerFolder(), folder.path());
    if (!fnInstallLibrary(folder.path() + "Library")) return;
    reg.removeNow(HKEY_CURRENT_USER, "Software\\ZYN\\Craftory\\Library"); // and again when the page ends
    reg.setString(HKEY_CURRENT_USER, "Software\\ZYN\\Craftory\\Library", "Pictures",
                  folder.path() + "Library\\Pictures");
    reg.setString(HKEY_CURRENT_USER, "Software\\ZYN\\Craftory\\Library", "Music",
                  folder.path() + "Library\\Music");
    reg.setString(HKEY_CURRENT_USER, "Software\\ZYN\\Craftory\\Library", "Videos",
                  folder.path() + "Library\\Videos");
    gallery::Sheet& sheet = page.sheet(1000); // one window a row: the screen is 1024 wide
    HostWindow host;
    sheet.section("Pictures: thumbnails with names and sizes");
    fnShootLibrary(page, sheet, host, MVX_SELECT_MULTI + MVX_SELECT_IMAGE, {0, 2},
                   "pictures, two of three chosen", "pictures");
    fnShootLibrary(page, sheet, host, MVX_SELECT_IMAGE, {},
                   "pictures, one file, nothing chosen yet: OK is off", "pictures-none");
    sheet.section("Music: tracks and music-info files (\".CYM\") with names, sizes and titles");
    fnShootLibrary(page, sheet, host, MVX_SELECT_MUSIC, {1}, "music, a music-info file chosen", "music");
    sheet.section("Videos, and a collection without files");
    fnShootLibrary(page, sheet, host, MVX_SELECT_MULTI + MVX_SELECT_VIDEO, {0, 1}, "videos, both chosen",
                   "videos");
    reg.setString(HKEY_CURRENT_USER, "Software\\ZYN\\Craftory\\Library", "Videos",
                  folder.makeFolder("empty"));
    fnShootLibrary(page, sheet, host, MVX_SELECT_VIDEO, {}, "an empty collection: OK stays off", "empty");
}

#include "PartnerCommand.h"
#include "ConsoleLine.h"
#include "Melvox.h"
#include "CYCommon.h"
#include <commctrl.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
std::string fnText(HWND wnd) {
    char text[1024] = {};
    GetWindowTextA(wnd, text, sizeof text);
    return text;
}

std::string fnItemText(HWND list, int item, int column) {
    char text[MAX_PATH] = {};
    LVITEMA lv = {};
    lv.iSubItem = column;
    lv.pszText = text;
    lv.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, item, reinterpret_cast<LPARAM>(&lv));
    return text;
}

struct Found {
    HWND library = nullptr;
    HWND box = nullptr;
};

BOOL CALLBACK fnFind(HWND wnd, LPARAM lp) {
    auto* found = reinterpret_cast<Found*>(lp);
    if (!IsWindowVisible(wnd)) return TRUE;
    char cls[64] = {};
    GetClassNameA(wnd, cls, sizeof cls);
    if (std::strcmp(cls, CY_LIBRARY_CLASS) == 0)
        found->library = wnd;
    else if (std::strcmp(cls, "#32770") == 0 && GetDlgItem(wnd, 0xFFFF))
        found->box = wnd;
    return TRUE;
}

// Picks in the library window and answers message boxes from inside the
// modal loop that shows them.
class CPartnerPicker {
public:
    CPartnerPicker(bool enabled, bool audio, bool multi) : m_audio(audio), m_multi(multi) {
        if (!enabled) return;
        s_active = this;
        m_deadline = GetTickCount() + 20000;
        m_timer = SetTimer(nullptr, 0, 50, fnOnTimer);
    }
    ~CPartnerPicker() {
        if (m_timer) KillTimer(nullptr, m_timer);
        if (s_active == this) s_active = nullptr;
    }
    CPartnerPicker(const CPartnerPicker&) = delete;
    CPartnerPicker& operator=(const CPartnerPicker&) = delete;

private:
    static void CALLBACK fnOnTimer(HWND, UINT, UINT_PTR, DWORD) {
        if (s_active) s_active->fnTick();
    }

    void fnTick() {
        Found found;
        EnumThreadWindows(GetCurrentThreadId(), fnFind, reinterpret_cast<LPARAM>(&found));
        if (found.box) {
            fnLine("  message box: \"%s\" -> OK", fnText(GetDlgItem(found.box, 0xFFFF)).c_str());
            SendMessageA(GetDlgItem(found.box, IDOK) ? GetDlgItem(found.box, IDOK) : found.box, BM_CLICK, 0,
                         0);
            if (IsWindow(found.box)) PostMessageA(found.box, WM_COMMAND, IDOK, 0);
            return;
        }
        if (found.library && found.library != m_picked) fnPick(found.library);
        if (GetTickCount() > m_deadline && found.library) {
            fnLine("  the library window did not close: Cancel");
            SendMessageA(GetDlgItem(found.library, IDCANCEL), BM_CLICK, 0, 0);
        }
    }

    void fnPick(HWND library) {
        m_picked = library;
        HWND list = GetDlgItem(library, CY_IDC_LIST);
        const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        fnLine("  library window \"%s\", %d files:", fnText(library).c_str(), count);
        int first = -1;
        for (int i = 0; i < count; ++i) {
            const std::string name = fnItemText(list, i, 0);
            fnLine("    %-28s %10s  %s", name.c_str(), fnItemText(list, i, 1).c_str(),
                   fnItemText(list, i, 2).c_str());
            const bool cym = name.size() > 4 && name.compare(name.size() - 4, 4, ".CYM") == 0;
            if (first < 0 && (!m_audio || cym)) first = i;
        }
        if (first < 0) first = 0;
        if (count == 0) {
            fnLine("  nothing to choose: Cancel");
            SendMessageA(GetDlgItem(library, IDCANCEL), BM_CLICK, 0, 0);
            return;
        }
        const int last = m_multi ? std::min(first + 1, count - 1) : first;
        for (int i = first; i <= last; ++i) {
            LVITEMA state = {};
            state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            state.state = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageA(list, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&state));
            fnLine("  chose %s", fnItemText(list, i, 0).c_str());
        }
        fnLine("  OK");
        SendMessageA(GetDlgItem(library, IDOK), BM_CLICK, 0, 0);
    }

    bool m_audio, m_multi;
    HWND m_picked = nullptr;
    UINT_PTR m_timer = 0;
    DWORD m_deadline = 0;
    static CPartnerPicker* s_active;
};
CPartnerPicker* CPartnerPicker::s_active = nullptr;

std::string fnLauncher() {
    char path[MAX_PATH] = {};
    DWORD size = sizeof path - 1;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\ZYN\\Craftory\\TopMenu", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return "(not installed: no TopMenu key)";
    if (RegQueryValueExA(key, "Path", nullptr, nullptr, reinterpret_cast<BYTE*>(path), &size) !=
        ERROR_SUCCESS)
        path[0] = '\0';
    RegCloseKey(key);
    return path[0] ? path : "(no Path)";
}
} // namespace

int fnRunPartnerCommand(const std::vector<std::string>& args) {
    std::string kind = "audio";
    bool multi = false, automatic = false;
    for (const std::string& a : args) {
        if (a == "audio" || a == "video" || a == "image")
            kind = a;
        else if (a == "--multi")
            multi = true;
        else if (a == "--auto")
            automatic = true;
        else {
            fnLine("usage: MelvoxHost partner [audio|video|image] [--multi] [--auto]");
            return 2;
        }
    }
    fnLine("partner mode (ulIsZYNCyMode): %d", ulIsZYNCyMode());
    fnLine("partner launcher: %s", fnLauncher().c_str());
    CWnd host;
    if (!host.CreateEx(0, "STATIC", "MelvoxHost", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 80, 720, 520,
                       nullptr, nullptr)) {
        fnLine("cannot create the host's window");
        return 1;
    }
    const bool audio = kind == "audio";
    CPartnerPicker picker(automatic, audio, multi);
    int result = 0;
    std::vector<std::string> handed;
    if (!multi) {
        char path[MAX_PATH] = {};
        const char* name = audio             ? "ulShowZYNSelectAudioDB"
                           : kind == "video" ? "ulShowZYNSelectVideoDB"
                                             : "ulShowZYNSelectImageDB";
        fnLine("%s:", name);
        result = audio             ? ulShowZYNSelectAudioDB(&host, path)
                 : kind == "video" ? ulShowZYNSelectVideoDB(&host, path)
                                   : ulShowZYNSelectImageDB(&host, path);
        if (path[0]) handed.push_back(path);
    } else if (audio) {
        fnLine("ulGetZYNMultiAudioFileArray:");
        CArray<CString, CString> paths;
        result = ulGetZYNMultiAudioFileArray(&host, paths);
        for (int i = 0; i < paths.GetSize(); ++i)
            handed.push_back(static_cast<LPCSTR>(paths[i]));
    } else {
        const bool video = kind == "video";
        fnLine("%s:", video ? "ulShowZYNSelectMultiVideoDB" : "ulShowZYNSelectMultiImageDB");
        std::vector<CString> paths;
        result =
            video ? ulShowZYNSelectMultiVideoDB(&host, paths) : ulShowZYNSelectMultiImageDB(&host, paths);
        for (const CString& p : paths)
            handed.push_back(static_cast<LPCSTR>(p));
    }
    fnLine("  returned %d", result);
    for (const std::string& p : handed)
        fnLine("  handed back: %s", p.c_str());
    host.DestroyWindow();
    return result == 1 && !handed.empty() ? 0 : 1;
}

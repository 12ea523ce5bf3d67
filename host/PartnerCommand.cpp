/*
 * Calls one partner entry point over a window of the host's own and turns the outcome into an exit
 * code. fnRunPartnerCommand reads the options, creates the window and sets up the picker;
 * fnRunPartnerSelection then makes the modal call and gathers the file names, whatever form the
 * export returns them in, into one list of strings.
 */
#include "PartnerCommand.h"
#include "ConsoleLine.h"
#include "Melvox.h"
#include "PartnerPicker.h"

namespace {
std::string fnLauncher() {
    char path[MAX_PATH] = {};
    // One byte is held back, so the zeroed buffer still ends the string if the registry value was
    // stored without its terminator.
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

// A kind that is neither "audio" nor "video" is treated as an image. A single selection adds its
// path only if the export filled it in, so handed stays as it was when path is left empty.
int fnRunPartnerSelection(CWnd* parent, const std::string& kind, bool multi, std::vector<std::string>& handed) {
    const bool audio = kind == "audio";
    int result = 0;
    if (!multi) {
        char path[MAX_PATH] = {};
        const char* name = audio             ? "ulShowZYNSelectAudioDB"
                           : kind == "video" ? "ulShowZYNSelectVideoDB"
                                             : "ulShowZYNSelectImageDB";
        fnLine("%s:", name);
        result = audio             ? ulShowZYNSelectAudioDB(parent, path)
                 : kind == "video" ? ulShowZYNSelectVideoDB(parent, path)
                                   : ulShowZYNSelectImageDB(parent, path);
        if (path[0]) handed.push_back(path);
    } else if (audio) {
        fnLine("ulGetZYNMultiAudioFileArray:");
        CArray<CString, CString> paths;
        result = ulGetZYNMultiAudioFileArray(parent, paths);
        for (int i = 0; i < paths.GetSize(); ++i)
            handed.push_back(static_cast<LPCSTR>(paths[i]));
    } else {
        const bool video = kind == "video";
        fnLine("%s:", video ? "ulShowZYNSelectMultiVideoDB" : "ulShowZYNSelectMultiImageDB");
        std::vector<CString> paths;
        result =
            video ? ulShowZYNSelectMultiVideoDB(parent, paths) : ulShowZYNSelectMultiImageDB(parent, paths);
        for (const CString& p : paths)
            handed.push_back(static_cast<LPCSTR>(p));
    }
    return result;
}

int fnRunPartnerCommand(const std::vector<std::string>& args) {
    std::string kind = "audio";
    bool multi = false, automatic = false;
    // Arguments may come in any order; of several kinds the last one counts.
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
    // Must exist before the call below, which does not return until the library window closes: its
    // timer works from inside that modal loop.
    CPartnerPicker picker(automatic, kind == "audio", multi);
    std::vector<std::string> handed;
    const int result = fnRunPartnerSelection(&host, kind, multi, handed);
    fnLine("  returned %d", result);
    for (const std::string& p : handed)
        fnLine("  handed back: %s", p.c_str());
    host.DestroyWindow();
    // Success needs both a result of 1 and at least one name.
    return result == 1 && !handed.empty() ? 0 : 1;
}

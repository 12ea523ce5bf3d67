/*
 * Wraps the system's Open and Save dialogs and offers a way to fill them in from code. The two
 * asking functions block in the dialog's modal loop until it closes, so fnTypeFileNames has to be
 * called from inside that loop with the dialog's handle. A failed dialog looks the same to the
 * caller as a cancelled one: an empty result.
 */
#include "FileDialogs.h"
#include <commdlg.h>
#include <dlgs.h>

namespace {
constexpr DWORD kChosenChars = 16384; // several full paths

// The dialogs start in the host's current folder, not where the last one left off.
std::string fnCurrentFolder() {
    char folder[MAX_PATH] = {};
    const DWORD n = GetCurrentDirectoryA(MAX_PATH, folder);
    // For a longer path the call returns the size it needs and no usable folder; the empty result
    // then leaves the starting folder to the system.
    return n && n < MAX_PATH ? folder : "";
}
} // namespace

std::vector<std::string> fnAskOpenFiles(HWND owner, const char* title, const char* filter, bool multi) {
    // Zeroed, so the name box starts empty.
    std::vector<char> chosen(kChosenChars, '\0');
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = chosen.data();
    ofn.nMaxFile = kChosenChars;
    ofn.lpstrTitle = title;
    const std::string start = fnCurrentFolder();
    ofn.lpstrInitialDir = start.empty() ? nullptr : start.c_str();
    // OFN_NOCHANGEDIR keeps browsing from moving the current folder, on which relative paths and
    // the next dialog's start depend.
    ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                (multi ? OFN_ALLOWMULTISELECT : 0);
    std::vector<std::string> files;
    if (!GetOpenFileNameA(&ofn)) return files;
    // One file: its full path. Several: the folder, then each name.
    const std::string first = chosen.data();
    // Just past the first null. After a single file another null stands here, after a folder the
    // first name.
    const char* next = chosen.data() + first.size() + 1;
    if (!multi || !*next) {
        files.push_back(first);
        return files;
    }
    // A drive root such as "C:\" already ends in a backslash.
    const std::string folder = first.back() == '\\' ? first : first + "\\";
    // Steps over each name and its null until an empty one ends the list: "C:\a", "x.wav", "y.wav"
    // become "C:\a\x.wav" and "C:\a\y.wav".
    for (; *next; next += std::string(next).size() + 1)
        files.push_back(folder + next);
    return files;
}

std::string fnAskSaveFile(HWND owner, const char* title, const char* filter, const char* defaultName) {
    char chosen[MAX_PATH] = {};
    // Offered as the name in the box; cut to 259 characters if longer.
    lstrcpynA(chosen, defaultName, MAX_PATH);
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = chosen;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = title;
    ofn.lpstrDefExt = "wav";
    const std::string start = fnCurrentFolder();
    ofn.lpstrInitialDir = start.empty() ? nullptr : start.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR;
    return GetSaveFileNameA(&ofn) ? chosen : "";
}

void fnTypeFileNames(HWND dialog, const std::vector<std::string>& names) {
    std::string typed;
    if (names.size() == 1) {
        typed = names.front();
    } else {
        for (const std::string& n : names)
            typed += (typed.empty() ? "\"" : " \"") + n + "\"";
    }
    // The explorer dialog's name box is a combo box (cmb13) or, in older
    // layouts, an edit (edt1).
    HWND box = GetDlgItem(dialog, cmb13);
    if (!box) box = GetDlgItem(dialog, edt1);
    SetWindowTextA(box, typed.c_str());
    // Posted, so this returns before the dialog acts on the button, while the text above is
    // already set.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

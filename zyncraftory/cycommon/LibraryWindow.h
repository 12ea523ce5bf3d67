// The library window: the files of one collection in a list (pictures as
// thumbnails, videos and music with name, size and type), OK and Cancel.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <string>
#include <vector>
#include "MediaFolder.h"

namespace cy {

class LibraryWindow {
public:
    // Opens the one library window; false when it could not.
    static bool fnOpen(HWND owner, Kind kind, bool multi, const char* folder, const char* iniPath);
    // Closes it without an answer.
    static void fnClose();
    // At unload: the class goes with the module.
    static void fnUnregister();

private:
    LibraryWindow(HWND owner, Kind kind, bool multi, std::string folder, std::string iniPath);
    ~LibraryWindow();
    static LRESULT CALLBACK fnProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT fnHandle(UINT msg, WPARAM wp, LPARAM lp);
    void fnCreateControls();
    void fnFill();
    void fnUpdateStatus();
    void fnPaintHeader(HDC dc);
    void fnFinish(bool ok);
    std::vector<int> fnSelected() const;

    HWND m_wnd = nullptr, m_owner, m_list = nullptr, m_status = nullptr, m_ok = nullptr;
    Kind m_kind;
    bool m_multi;
    std::string m_folder, m_iniPath;
    std::vector<MediaFile> m_files;
    HIMAGELIST m_images = nullptr;
    HFONT m_font = nullptr, m_titleFont = nullptr;
    bool m_answered = false;
};

} // namespace cy

// What the partner tests share: the registry keys and files they write (and
// remove again), the partner installations they point the registry at (the
// real ZYN Craftory in bin\Craftory, or a misbehaving one), and a user who
// works the library window and answers message boxes from inside the modal
// loop that shows them.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "afxwin.h"

namespace partnertest {

std::string binFolder(); // with a trailing backslash

// A visible top-level window of the host's for the selection to be owned by.
struct HostWindow {
    HostWindow();
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;
    CWnd wnd;
};

// The partner's keys, the suite's product key and the hand-over file beside
// this program are one per prefix: test processes take turns with them.
class SharedStateLock {
public:
    SharedStateLock();
    ~SharedStateLock();
    SharedStateLock(const SharedStateLock&) = delete;
    SharedStateLock& operator=(const SharedStateLock&) = delete;

private:
    HANDLE m_mutex;
};

// Keys below HKCU or HKLM written for one test; every key it made or was
// told about is deleted with everything below it at the end.
class RegistryScratch {
public:
    ~RegistryScratch();
    bool setString(HKEY root, const std::string& key, const char* name, const std::string& value);
    bool setDword(HKEY root, const std::string& key, const char* name, DWORD value);
    bool setBinary(HKEY root, const std::string& key, const char* name, const std::vector<BYTE>& value);
    bool create(HKEY root, const std::string& key);
    void removeNow(HKEY root, const std::string& key); // and again at the end
    // The value as stored; empty when missing. type gets its type.
    static std::string read(HKEY root, const std::string& key, const char* name, DWORD* type = nullptr);

private:
    bool open(HKEY root, const std::string& key, HKEY* out);
    std::vector<std::pair<HKEY, std::string>> m_keys;
};

// The suite's product key from the configuration library ("Software\Korvane
// Systems\<name>\<version>").
std::string productKey();

// A folder of files below Temp, removed with them at the end.
class TempFolder {
public:
    explicit TempFolder(const std::string& tag);
    ~TempFolder();
    const std::string& path() const { return m_path; } // with a trailing backslash
    std::string write(const std::string& name, const std::string& bytes);
    std::string writeWav(const std::string& name); // a short real PCM WAV
    std::string writeBmp(const std::string& name); // a small real picture
    std::string writeAvi(const std::string& name); // a second of real video (ffmpeg); empty when it failed
    // Runs a Unix tool's command line with {out} replaced by the file's Unix
    // path; the Windows path, empty when the tool failed.
    std::string make(const std::string& name, const std::string& command);
    std::string makeFolder(const std::string& name);

private:
    std::string m_path;
};

// Points the partner's keys at a partner folder: HKCU TopMenu "Path" =
// folder\KWTopMenu.exe, the start folder (the suite's "BrowseFolder0") =
// library, and no collection folders of the partner's own.
void installPartner(RegistryScratch& reg, const std::string& partnerFolder, const std::string& library);
std::string realPartnerFolder();        // bin\Craftory
std::string fakePartnerFolder();        // all three exports
std::string fakePartnerNoCloseFolder(); // without CloseLibraryWnd
// What the misbehaving partner does next (see fake/FakeCYCommon.cpp).
void scriptFake(const std::string& folder, const std::string& mode, const std::string& source = "");
bool moduleLoaded(const std::string& folder); // its CYCommon.DLL is mapped in this process
std::string handOverPath();                   // ZYNCYLIBRARY.ini beside this program
bool fileExists(const std::string& path);

// A user at the screen while a selection runs. A library window gets the
// named files chosen (all of them for "*") and then OK, or Cancel; with
// cancelPanel the waiting panel's Cancel is pressed once it shows (and a
// library window is left open). Every message box is read and answered OK.
struct PartnerUser {
    PartnerUser(std::vector<std::string> choose, bool pressOk = true, bool cancelPanel = false);
    ~PartnerUser();
    PartnerUser(const PartnerUser&) = delete;
    PartnerUser& operator=(const PartnerUser&) = delete;

    std::vector<std::string> listed;   // names in the library window, in order
    std::vector<std::string> messages; // message box texts
    std::string libraryCaption;
    std::string panelTitle;            // the waiting panel's title text
    bool libraryHadOwnerPanel = false; // the library window was owned by the panel
    int thumbnails = -1;               // images in the library's list (pictures)
    bool timedOut = false;

private:
    static void CALLBACK onTimer(HWND, UINT, UINT_PTR, DWORD);
    void tick();

    std::vector<std::string> m_choose;
    bool m_ok, m_cancelPanel;
    HWND m_library = nullptr;
    UINT_PTR m_timer = 0;
    DWORD m_deadline;
    static PartnerUser* s_active;
};

} // namespace partnertest

/*
 * Sets up a partner installation in the registry and in Temp, and then plays the user while the
 * code under test sits in its modal loops. A test takes the SharedStateLock, writes its files,
 * calls installPartner to point the registry at them, and creates a PartnerUser just before the
 * call. The user's thread timer is served by whatever message loop that call runs, and each tick
 * looks at the thread's windows and acts on one of them. Cleanup is done by destructors in reverse
 * order of declaration, so the lock has to be declared first: it is then released only after keys
 * and files are gone.
 */
#include "PartnerFixture.h"
#include <commctrl.h>
#include <shlwapi.h>
#include <cstring>
#include "CYCommon.h"
#include "ModalDriver.h"
#include "PartnerRC.h"
#include "UnixCommand.h"
#include "WavBuilder.h"
#include "corcfg.h"

namespace partnertest {
namespace {
// The panel is known by its title control and not by its class, which it shares with other
// dialogs. A null window is no panel, so an owner can be passed in unchecked.
bool fnIsPanel(HWND wnd) {
    return wnd && GetDlgItem(wnd, IDC_LIBRARYSELECT_TITLE) != nullptr;
}

std::string fnClass(HWND wnd) {
    char name[64] = {};
    GetClassNameA(wnd, name, sizeof name);
    return name;
}

std::string fnItemText(HWND list, int item) {
    char text[MAX_PATH] = {};
    LVITEMA lv = {};
    lv.pszText = text;
    lv.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, item, reinterpret_cast<LPARAM>(&lv));
    return text;
}

// Windows are gathered first and handled afterwards, because pressing a button can destroy some of
// them during the enumeration.
BOOL CALLBACK fnCollect(HWND wnd, LPARAM lp) {
    if (IsWindowVisible(wnd)) reinterpret_cast<std::vector<HWND>*>(lp)->push_back(wnd);
    return TRUE;
}
} // namespace

HostWindow::HostWindow() {
    wnd.CreateEx(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
}

HostWindow::~HostWindow() {
    wnd.DestroyWindow();
}

std::string binFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string s(path);
    // The + 1 keeps the backslash, which callers rely on when they append names directly.
    return s.substr(0, s.rfind('\\') + 1);
}

SharedStateLock::SharedStateLock() : m_mutex(CreateMutexA(nullptr, FALSE, "MelvoxPartnerTestsSharedState")) {
    // The mutex is created unowned and then waited for, which works the same whether this process
    // made it or found it. The wait is limited to 110 seconds.
    if (m_mutex) WaitForSingleObject(m_mutex, 110000);
}

SharedStateLock::~SharedStateLock() {
    if (m_mutex) {
        ReleaseMutex(m_mutex);
        CloseHandle(m_mutex);
    }
}

RegistryScratch::~RegistryScratch() {
    // Later keys go first. A key may be listed several times, once for each value written to it;
    // deleting it again simply fails without effect.
    for (auto it = m_keys.rbegin(); it != m_keys.rend(); ++it)
        SHDeleteKeyA(it->first, it->second.c_str());
}

bool RegistryScratch::open(HKEY root, const std::string& key, HKEY* out) {
    // The key is noted before it is created, so cleanup covers it whatever happens next.
    // RegCreateKeyExA also opens keys that already exist, so any key named here is deleted at the
    // end, even one the test did not make. On success the caller must close the handle.
    m_keys.emplace_back(root, key);
    return RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, out, nullptr) ==
           ERROR_SUCCESS;
}

bool RegistryScratch::create(HKEY root, const std::string& key) {
    HKEY k = nullptr;
    if (!open(root, key, &k)) return false;
    RegCloseKey(k);
    return true;
}

bool RegistryScratch::setString(HKEY root, const std::string& key, const char* name,
                                const std::string& value) {
    HKEY k = nullptr;
    if (!open(root, key, &k)) return false;
    // The size includes the terminating zero, as REG_SZ data should.
    const bool ok = RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                   static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
    RegCloseKey(k);
    return ok;
}

bool RegistryScratch::setDword(HKEY root, const std::string& key, const char* name, DWORD value) {
    HKEY k = nullptr;
    if (!open(root, key, &k)) return false;
    const bool ok = RegSetValueExA(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                   sizeof value) == ERROR_SUCCESS;
    RegCloseKey(k);
    return ok;
}

bool RegistryScratch::setBinary(HKEY root, const std::string& key, const char* name,
                                const std::vector<BYTE>& value) {
    HKEY k = nullptr;
    if (!open(root, key, &k)) return false;
    const bool ok = RegSetValueExA(k, name, 0, REG_BINARY, value.data(), static_cast<DWORD>(value.size())) ==
                    ERROR_SUCCESS;
    RegCloseKey(k);
    return ok;
}

void RegistryScratch::removeNow(HKEY root, const std::string& key) {
    SHDeleteKeyA(root, key.c_str());
    // Noted as well as deleted, because the code under test may create the key again.
    m_keys.emplace_back(root, key);
}

std::string RegistryScratch::read(HKEY root, const std::string& key, const char* name, DWORD* type) {
    HKEY k = nullptr;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "";
    std::vector<char> data(4096, 0);
    // One byte of the buffer is held back, so values of up to 4095 bytes can be read; a longer one
    // makes the query fail and gives an empty string. The result has the stored length, so "ab"
    // written by setString comes back as three characters including its zero.
    DWORD size = static_cast<DWORD>(data.size() - 1), t = 0;
    const bool ok =
        RegQueryValueExA(k, name, nullptr, &t, reinterpret_cast<BYTE*>(data.data()), &size) == ERROR_SUCCESS;
    RegCloseKey(k);
    if (type) *type = ok ? t : 0;
    return ok ? std::string(data.data(), size) : "";
}

std::string productKey() {
    char name[CORCFG_KEYNAME_SIZE] = {}, version[CORCFG_VERSION_SIZE] = {};
    corProductKeyName(0, name);
    corProductVersion(0, version);
    return std::string("Software\\Korvane Systems\\") + name + "\\" + version;
}

TempFolder::TempFolder(const std::string& tag) {
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    // The process id keeps test processes running side by side out of each other's folders. The
    // name contains spaces, which is why make has to quote the path.
    m_path = std::string(temp) + "partner " + tag + " " + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(m_path.c_str(), nullptr);
}

namespace {
// The folder must end with a backslash, since the pattern and the names are appended directly.
// Contents go before the folder itself, because RemoveDirectoryA only removes an empty one.
void fnRemoveTree(const std::string& folder) {
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = fd.cFileName;
            // Skipping these two entries keeps the recursion from running in circles or climbing
            // out of the folder. The continue still goes through FindNextFileA in the loop
            // condition.
            if (name == "." || name == "..") continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                fnRemoveTree(folder + name + "\\");
            else
                DeleteFileA((folder + name).c_str());
        } while (FindNextFileA(find, &fd));
        // The search handle is closed first, since an open one keeps the folder in use.
        FindClose(find);
    }
    RemoveDirectoryA(folder.c_str());
}
} // namespace

TempFolder::~TempFolder() {
    fnRemoveTree(m_path);
}

std::string TempFolder::write(const std::string& name, const std::string& bytes) {
    const std::string path = m_path + name;
    // CREATE_ALWAYS replaces an existing file, so a test can write the same name again for its
    // next case.
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    if (f != INVALID_HANDLE_VALUE) {
        WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(f);
    }
    return path;
}

std::string TempFolder::writeWav(const std::string& name) {
    // 22050 / 10 * 2 is 4410 bytes: 2205 mono samples of 16 bits, a tenth of a second.
    testsupport::Bytes samples(22050 / 10 * 2);
    // Only the high byte of each little-endian sample is set, giving 0x2000 (8192) for 25 samples
    // and 0xE000 (-8192) for the next 25. That is a square wave of 22050 / 50 = 441 Hz.
    for (size_t i = 0; i < samples.size(); i += 2)
        samples[i + 1] = static_cast<uint8_t>((i / 2) % 50 < 25 ? 0x20 : 0xE0);
    const testsupport::Bytes wav = testsupport::wavFile(testsupport::pcmFormat(1, 22050, 16), samples);
    return write(name, std::string(wav.begin(), wav.end()));
}

std::string TempFolder::writeBmp(const std::string& name) {
    // A row is 120 bytes. BMP rows must be a multiple of 4 bytes long, so this width needs no
    // padding; a width of 41 would give 123 and need one byte more per row.
    const int w = 40, h = 30, row = w * 3;
    testsupport::Bytes b = {'B', 'M'};
    // 54 is the 14-byte file header plus the 40-byte info header, so the whole file is 54 + 3600 =
    // 3654 bytes and the pixels start at 54.
    testsupport::putLe32(b, 54 + row * h);
    testsupport::putLe32(b, 0);
    testsupport::putLe32(b, 54);
    for (uint32_t v : {40u, static_cast<uint32_t>(w), static_cast<uint32_t>(h)})
        testsupport::putLe32(b, v);
    testsupport::putLe16(b, 1);
    testsupport::putLe16(b, 24);
    for (uint32_t v : {0u, static_cast<uint32_t>(row * h), 2835u, 2835u, 0u, 0u})
        testsupport::putLe32(b, v);
    // Pixels are stored blue, green, red. The largest values are 39 * 6 = 234 and 29 * 8 = 232, so
    // the gradients stay within a byte.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (uint8_t c : {static_cast<uint8_t>(x * 6), static_cast<uint8_t>(y * 8), uint8_t{200}})
                b.push_back(c);
    return write(name, std::string(b.begin(), b.end()));
}

std::string TempFolder::writeAvi(const std::string& name) {
    return make(name, "/usr/bin/ffmpeg -nostdin -y -loglevel error -f lavfi -i testsrc=size=160x120:rate=10 -t 1 "
                      "-c:v rawvideo -pix_fmt bgr24 {out}");
}

std::string TempFolder::make(const std::string& name, const std::string& command) {
    const std::string path = m_path + name;
    std::string line = command;
    const size_t at = line.find("{out}");
    // Only the first {out} is replaced; the 5 is its length.
    if (at != std::string::npos) line.replace(at, 5, testsupport::shellQuote(testsupport::unixPath(path)));
    // A zero exit code alone is not enough: the file must be there too before its path is
    // returned.
    return testsupport::runUnix(line).exitCode == 0 && fileExists(path) ? path : "";
}

std::string TempFolder::makeFolder(const std::string& name) {
    const std::string path = m_path + name;
    // The returned path has no trailing backslash of its own, unlike path().
    CreateDirectoryA(path.c_str(), nullptr);
    return path;
}

void installPartner(RegistryScratch& reg, const std::string& partnerFolder, const std::string& library) {
    // Clears collection folders left in the registry, so that the library starts from
    // BrowseFolder0 below. The partner folder must end with a backslash, as the program name is
    // appended directly.
    reg.removeNow(HKEY_CURRENT_USER, "Software\\ZYN\\Craftory\\Library");
    reg.setString(HKEY_CURRENT_USER, "Software\\ZYN\\Craftory\\TopMenu", "Path",
                  partnerFolder + "KWTopMenu.exe");
    reg.setString(HKEY_CURRENT_USER, productKey() + "\\TITLESHOWDB", "BrowseFolder0", library);
}

std::string realPartnerFolder() {
    return binFolder() + "Craftory\\";
}
std::string fakePartnerFolder() {
    return binFolder() + "partnerfakes\\full\\";
}
std::string fakePartnerNoCloseFolder() {
    return binFolder() + "partnerfakes\\noclose\\";
}

void scriptFake(const std::string& folder, const std::string& mode, const std::string& source) {
    const std::string ini = folder + "fake.ini";
    WritePrivateProfileStringA("Fake", "Mode", mode.c_str(), ini.c_str());
    // Written even when empty, so a source from an earlier script does not carry over into the
    // next mode.
    WritePrivateProfileStringA("Fake", "Source", source.c_str(), ini.c_str());
    // With three null arguments this call flushes Windows' cached copy of the ini file, so that a
    // reader sees the new values.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini.c_str());
}

bool moduleLoaded(const std::string& folder) {
    // The full path tells the real library from the fakes, whose DLLs have the same file name. The
    // lookup neither loads the module nor adds a reference to it.
    return GetModuleHandleA((folder + "CYCommon.DLL").c_str()) != nullptr;
}

std::string handOverPath() {
    return binFolder() + "ZYNCYLIBRARY.ini";
}

bool fileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A timer callback gets no pointer to its object, so the current user is found through this
// static. Only one user can act at a time, and a newer one takes over.
PartnerUser* PartnerUser::s_active = nullptr;

PartnerUser::PartnerUser(std::vector<std::string> choose, bool pressOk, bool cancelPanel)
    : m_choose(std::move(choose)), m_ok(pressOk), m_cancelPanel(cancelPanel),
      m_deadline(GetTickCount() + 15000) {
    s_active = this;
    // Without a window the timer belongs to this thread, and its callback runs from any message
    // loop that dispatches here, modal ones included. The user must therefore be created on the
    // thread that makes the call.
    m_timer = SetTimer(nullptr, 0, 30, onTimer);
}

PartnerUser::~PartnerUser() {
    KillTimer(nullptr, m_timer);
    if (s_active == this) s_active = nullptr;
}

void CALLBACK PartnerUser::onTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (s_active) s_active->tick();
}

// Takes at most one action per tick and then returns, since a pressed button can close windows
// that are still in the snapshot. The next tick starts from a new list.
void PartnerUser::tick() {
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), fnCollect, reinterpret_cast<LPARAM>(&windows));
    // After 15 seconds everything is closed with Cancel, apart from message boxes, which still get
    // OK. A stuck selection then ends as a failed check instead of a hang.
    const bool late = GetTickCount() > m_deadline;
    if (late) timedOut = true;
    // Titles are read in a pass of their own, because the loop below may return before it reaches
    // the panel.
    for (HWND wnd : windows)
        if (fnIsPanel(wnd)) panelTitle = testsupport::windowText(GetDlgItem(wnd, IDC_LIBRARYSELECT_TITLE));
    for (HWND wnd : windows) {
        if (!IsWindow(wnd)) continue;
        const std::string cls = fnClass(wnd);
        // Message boxes come before the panel test and need no choice from the script; the text
        // has to be read before OK destroys the box.
        if (cls == "#32770" && GetDlgItem(wnd, 0xFFFF)) {
            messages.push_back(testsupport::messageBoxText(wnd));
            testsupport::pressButton(wnd, IDOK);
            return;
        }
        if (cls == "#32770" && fnIsPanel(wnd)) {
            if (m_cancelPanel || late) {
                // Cleared so that the scripted Cancel is pressed once. Past the deadline it is
                // pressed again on each tick that still finds the panel.
                m_cancelPanel = false;
                testsupport::pressButton(wnd, IDCANCEL);
                return;
            }
        }
        // As a user sees it: the library over the visible panel that waits for it.
        const HWND owner = GetWindow(wnd, GW_OWNER);
        // False in one case only: the owner is a panel that is still hidden. The library is then
        // left for a later tick.
        const bool ownerShown = !owner || IsWindowVisible(owner) || !fnIsPanel(owner);
        // Remembering the window means it is worked once and not every 30 ms. With cancelPanel the
        // next tick passes over it and reaches the panel behind it.
        if (cls == CY_LIBRARY_CLASS && ((wnd != m_library && ownerShown) || late)) {
            m_library = wnd;
            libraryCaption = testsupport::windowText(wnd);
            libraryHadOwnerPanel = fnIsPanel(GetWindow(wnd, GW_OWNER));
            HWND list = GetDlgItem(wnd, CY_IDC_LIST);
            if (HIMAGELIST images =
                    reinterpret_cast<HIMAGELIST>(SendMessageA(list, LVM_GETIMAGELIST, LVSIL_NORMAL, 0)))
                thumbnails = ImageList_GetImageCount(images);
            const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
            // A library met again after the deadline is listed afresh, not added to the first
            // listing.
            listed.clear();
            for (int i = 0; i < count; ++i) {
                const std::string label = fnItemText(list, i);
                listed.push_back(label);
                // A label matches exactly or when " (" follows the name: "song.wav" takes
                // "song.wav (x)" but not "song.wav2".
                for (const std::string& name : m_choose)
                    if (name == "*" || label == name || label.rfind(name + " (", 0) == 0) {
                        LVITEMA state = {};
                        state.stateMask = state.state = LVIS_SELECTED;
                        SendMessageA(list, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&state));
                    }
            }
            if (m_cancelPanel && !late) return; // left open: the panel's Cancel closes it
            testsupport::pressButton(wnd, m_ok && !late ? IDOK : IDCANCEL);
            return;
        }
    }
}

} // namespace partnertest

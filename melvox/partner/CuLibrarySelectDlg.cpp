/*
 * Runs one file selection by loading the partner's module into this process and letting its window
 * work over a modal panel. fnRunSelection builds the panel on the stack; fnRun finds the module,
 * resolves its three exports and enters the modal loop, where the panel posts itself the message
 * that opens the partner's window. The chosen names come back through an ini file, read when the
 * partner signals and deleted before and after the run. The handlers share the module handle, the
 * export pointers and the caller's output pointers, and closing the panel unloads the module.
 */
#include "CuLibrarySelectDlg.h"
#include "CuDialogLayout.h"
#include "CuProductRegistry.h"
#include "MelvoxRC.h"
#include "PartnerPaths.h"
#include "PartnerRC.h"
#include <cstdlib>
#include <cstring>

namespace {
const char kTopMenuKey[] = "Software\\ZYN\\Craftory\\TopMenu";
const char kDefaultLauncher[] = "C:\\Program Files\\Craftory\\KWTopMenu.exe";
const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char kSlideShowKey[] = "Software\\ZYN\\Craftory\\CYSlideShow\\Slide";
const char kHandOverFile[] = "ZYNCYLIBRARY.ini";
const char kSection[] = "SelectFile";

// "Path" of the open TopMenu key into path (260 characters). Only a missing
// value is replaced by the default launcher: one that is too long or of
// another type is the user's and stays as it is.
bool fnQueryLauncher(HKEY key, bool writable, char (&path)[MAX_PATH]) {
    // One byte is held back because a registry string may be stored without its terminator;
    // path[size] below then stays inside the buffer.
    DWORD type = 0, size = sizeof path - 1;
    LONG status = ::RegQueryValueExA(key, "Path", nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
    if (status == ERROR_FILE_NOT_FOUND && writable) {
        ::RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(kDefaultLauncher),
                         sizeof kDefaultLauncher);
        // The failed query may have changed both, and size must again hold the room available
        // before the value is read back.
        type = 0;
        size = sizeof path - 1;
        status = ::RegQueryValueExA(key, "Path", nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
    }
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
    path[size < sizeof path ? size : sizeof path - 1] = '\0';
    return true;
}

// The folder of the host's executable joined with the hand-over file's name.
CString fnHandOverPath() {
    char module[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, module, sizeof module);
    // A full buffer means the path was cut. With the empty result fnRun skips its deletes and
    // fnCollect reads nothing.
    if (length == 0 || length >= sizeof module) return CString();
    char* slash = std::strrchr(module, '\\');
    if (slash) *slash = '\0';
    CString path;
    path.Format("%s\\%s", module, kHandOverFile);
    return path;
}

// Null when the module lacks the name. F is taken on faith, so it must match the export's real
// signature and calling convention.
template <typename F> F fnExport(HMODULE module, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

// Passed through the enumeration's LPARAM: the two things to match against and the windows that
// matched.
struct PartnerWindows {
    HWND owner;
    HMODULE module;
    std::vector<HWND> found;
};

// Only collects, because destroying windows here would change the set being enumerated. A window
// matches when the panel owns it or when the partner's module created it.
BOOL CALLBACK fnFindPartnerWindow(HWND wnd, LPARAM lp) {
    auto* windows = reinterpret_cast<PartnerWindows*>(lp);
    const auto instance = reinterpret_cast<HMODULE>(::GetWindowLongPtrA(wnd, GWLP_HINSTANCE));
    const bool owned = windows->owner && ::GetWindow(wnd, GW_OWNER) == windows->owner;
    if (owned || instance == windows->module) windows->found.push_back(wnd);
    return TRUE;
}
} // namespace

BEGIN_MESSAGE_MAP(CuLibrarySelectDlg, CDialog)
ON_MESSAGE(MVX_WM_OPEN_LIBRARY, OnOpenLibrary)
ON_MESSAGE(MVX_WM_LIBRARY_EVENT, OnLibraryEvent)
ON_MESSAGE(MVX_WM_LIBRARY_SINGLE, OnLibrarySelected)
ON_MESSAGE(MVX_WM_LIBRARY_MULTI, OnLibrarySelected)
END_MESSAGE_MAP()

CuLibrarySelectDlg::CuLibrarySelectDlg(CWnd* pParent)
    : CDialog(), m_nResult(1), m_bLibraryOpen(FALSE), m_nSelectCode(0), m_pdwWaitTime(nullptr),
      m_pszBgmFile(nullptr), m_hPartner(nullptr), m_pFiles(nullptr), m_pfnOpen(nullptr), m_pfnClose(nullptr),
      m_pfnOpenMulti(nullptr) {
    // The default CDialog constructor takes no parent, so it is kept here for DoModal and for
    // centring in OnInitDialog.
    m_pParentWnd = pParent;
}

CuLibrarySelectDlg::~CuLibrarySelectDlg() {
    // The window goes first, since its controls still use the picture and the font deleted below.
    if (m_hWnd) DestroyWindow();
    fnFreePartner();
    if (m_hPicture) ::DeleteObject(m_hPicture);
    if (m_hTitleFont) ::DeleteObject(m_hTitleFont);
}

// Destroys the partner's windows on this thread, then unloads the module. It may be called
// repeatedly: closing the panel runs it, and fnRun and the destructor run it again.
void CuLibrarySelectDlg::fnFreePartner() {
    if (!m_hPartner) return;
    // A window of the partner's still up would run code that is about to go.
    PartnerWindows windows{m_hWnd, m_hPartner, {}};
    ::EnumThreadWindows(::GetCurrentThreadId(), fnFindPartnerWindow, reinterpret_cast<LPARAM>(&windows));
    // Destroying one window also destroys those it owns, so a later handle in the list may already
    // be dead.
    for (HWND wnd : windows.found)
        if (::IsWindow(wnd)) ::DestroyWindow(wnd);
    ::FreeLibrary(m_hPartner);
    // Null makes the next call return at once instead of releasing the module twice.
    m_hPartner = nullptr;
    m_pfnOpen = m_pfnOpenMulti = nullptr;
    m_pfnClose = nullptr;
}

BOOL CuLibrarySelectDlg::fnRun(std::vector<CString>* files, int code, char* bgmFile, DWORD* waitTime) {
    if (!fnFindPartnerModule(&m_strModulePath)) return FALSE;
    fnFreePartner();
    // Its own folder first for what it imports; never the search path for itself.
    m_hPartner = ::LoadLibraryExA(m_strModulePath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!m_hPartner) return FALSE;
    m_pfnOpen = fnExport<PFN_OPENLIBRARYWND>(m_hPartner, "OpenLibraryWnd");
    m_pfnOpenMulti = fnExport<PFN_OPENLIBRARYWND>(m_hPartner, "OpenMultiLibraryWnd");
    m_pfnClose = fnExport<PFN_CLOSELIBRARYWND>(m_hPartner, "CloseLibraryWnd");
    if (!m_pfnOpen || !m_pfnOpenMulti || !m_pfnClose || !files) {
        fnFreePartner();
        return FALSE;
    }
    // These stay the caller's and are written to while the modal loop runs, so they must outlive
    // DoModal.
    m_pFiles = files;
    m_pszBgmFile = bgmFile;
    m_pdwWaitTime = waitTime;
    m_strIniPath = fnHandOverPath();
    m_nCode = code;
    // What an earlier run left must not pass for this one's answer.
    if (!m_strIniPath.IsEmpty()) ::DeleteFileA(m_strIniPath);
    DoModal();
    fnFreePartner();
    if (!m_strIniPath.IsEmpty()) ::DeleteFileA(m_strIniPath);
    // Still the 1 set by the constructor, whether the panel ended with OK or Cancel; a caller
    // learns of a cancelled run from the unchanged list.
    return m_nResult;
}

// Loads the template from the resource module explicitly, so the class library's current resource
// module need not be switched for it.
INT_PTR CuLibrarySelectDlg::DoModal() {
    HINSTANCE module = ulfnGetMELVOXRCInst();
    HRSRC found = module ? ::FindResourceA(module, MAKEINTRESOURCEA(IDD_LIBRARYSELECT), RT_DIALOG) : nullptr;
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    auto* dialogTemplate = loaded ? static_cast<LPCDLGTEMPLATE>(::LockResource(loaded)) : nullptr;
    if (!dialogTemplate) return -1;
    InitModalIndirect(dialogTemplate, m_pParentWnd);
    return CDialog::DoModal();
}

BOOL CuLibrarySelectDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    HINSTANCE module = ulfnGetMELVOXRCInst();
    {
        CuDialogLayout layout(module, IDD_LIBRARYSELECT);
        layout.fnApplyLayout(this, 1.0f, 1.0f);
    }
    if (m_pParentWnd && m_pParentWnd->GetSafeHwnd())
        CenterWindow(m_pParentWnd);
    else
        CenterWindow();
    m_hPicture = ::LoadBitmapA(module, MAKEINTRESOURCEA(IDB_LIBRARYSELECT_PICTURE));
    if (HWND picture = ::GetDlgItem(m_hWnd, IDC_LIBRARYSELECT_PICTURE))
        ::SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_hPicture));
    if (HWND title = ::GetDlgItem(m_hWnd, IDC_LIBRARYSELECT_TITLE)) {
        LOGFONTA lf{};
        if (HFONT base = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)))
            ::GetObjectA(base, sizeof lf, &lf);
        // A negative height asks for a character height of 15 pixels, without the internal
        // leading; the other attributes come from the dialog's font.
        lf.lfHeight = -15;
        lf.lfWeight = FW_BOLD;
        m_hTitleFont = ::CreateFontIndirectA(&lf);
        if (m_hTitleFont) ::SendMessageA(title, WM_SETFONT, reinterpret_cast<WPARAM>(m_hTitleFont), FALSE);
    }
    ::PostMessageA(m_hWnd, MVX_WM_OPEN_LIBRARY, 0, 0);
    return TRUE;
}

// Runs from the message queue, after OnInitDialog has returned, and opens the partner's window
// with the panel as its owner.
LRESULT CuLibrarySelectDlg::OnOpenLibrary(WPARAM, LPARAM) {
    if (!m_pfnOpen || !m_pfnOpenMulti) {
        ::PostMessageA(m_hWnd, WM_COMMAND, IDCANCEL, 0);
        return 0;
    }
    char folder[MAX_PATH] = {};
    ufnReadProductSetting(HKEY_CURRENT_USER, "TITLESHOWDB", "BrowseFolder0", folder, nullptr,
                          MVX_SETTING_STRING);
    // A remembered folder that is gone or not absolute is replaced by the user's pictures folder.
    if (::GetFileAttributesA(folder) == INVALID_FILE_ATTRIBUTES || !partner::fnIsAbsolute(folder)) {
        folder[0] = '\0';
        ufnRegReadString(HKEY_CURRENT_USER, kShellFolders, "My Pictures", folder);
    }
    int opened;
    // Code 1 opens the single-file window with kind 1; code 12 opens the multi-file window with
    // kind 12 - 10 = 2.
    if (m_nCode < MVX_SELECT_MULTI) {
        m_nSelectCode = m_nCode;
        opened = m_pfnOpen(m_hWnd, m_nCode, folder, m_strIniPath);
    } else {
        m_nSelectCode = m_nCode - MVX_SELECT_MULTI;
        opened = m_pfnOpenMulti(m_hWnd, m_nSelectCode, folder, m_strIniPath);
    }
    // The partner reports success as 0. Any other answer closes the panel through OnCancel.
    if (opened != 0)
        ::PostMessageA(m_hWnd, WM_COMMAND, IDCANCEL, 0);
    else
        m_bLibraryOpen = TRUE;
    return 0;
}

// Answers 1 and changes nothing; m_bLibraryOpen follows the open call's return value instead.
LRESULT CuLibrarySelectDlg::OnLibraryEvent(WPARAM, LPARAM) {
    return 1;
}

// Serves the single and the multiple signal alike. The names are read here, before fnRun deletes
// the file, while closing is only posted: OnOK unloads the partner's module, which must not happen
// while its code may still be waiting for this answer.
LRESULT CuLibrarySelectDlg::OnLibrarySelected(WPARAM, LPARAM) {
    // One hand-over per run: a second signal must not add the names again.
    if (!m_bCollected) {
        m_bCollected = true;
        fnCollect();
        fnReadSlideShowSettings();
    }
    ::PostMessageA(m_hWnd, WM_COMMAND, IDOK, 0);
    return 0;
}

void CuLibrarySelectDlg::fnCollect() {
    if (m_strIniPath.IsEmpty() || !m_pFiles) return;
    char lastData[MAX_PATH] = {};
    ::GetPrivateProfileStringA(kSection, "LastData", "", lastData, sizeof lastData, m_strIniPath);
    if (!lastData[0]) return;
    // With a last index of 2 the count is 3 and the loop tries keys 0 to 3.
    const long long count = partner::fnLastData(lastData) + 1;
    if (count <= 0) return;
    // Up to one key past LastData; the first missing key ends the list.
    for (long long i = 0; i <= count; ++i) {
        // Room for a 64-bit number: 19 digits, a sign and the terminator.
        char key[24];
        _i64toa(i, key, 10);
        CString path;
        if (!partner::fnReadIniPath(m_strIniPath, kSection, key, path)) continue; // too long: never cut
        if (path.IsEmpty()) break;
        // An unreadable file is left out, but the keys after it are still read.
        if (partner::fnIsReadableFile(path)) m_pFiles->push_back(path);
    }
}

// The two settings fail differently: a missing music file empties the caller's buffer, while a
// missing or zero wait time leaves the caller's value as it was.
void CuLibrarySelectDlg::fnReadSlideShowSettings() {
    if (!m_pszBgmFile && !m_pdwWaitTime) return;
    CuProductRegistry registry;
    registry.fnSetRootKey(HKEY_CURRENT_USER);
    registry.fnSetKeyPath(kSlideShowKey);
    if (m_pszBgmFile && !registry.fnReadString("BGMFile", m_pszBgmFile)) m_pszBgmFile[0] = '\0';
    DWORD wait = 0;
    if (m_pdwWaitTime && registry.fnReadDWORD("WaitTime", &wait) && wait != 0) *m_pdwWaitTime = wait;
}

// The partner is freed before the base class ends the dialog, while m_hWnd is still valid and
// windows owned by the panel can be recognised by it.
void CuLibrarySelectDlg::OnOK() {
    m_bLibraryOpen = FALSE;
    fnFreePartner();
    CDialog::OnOK();
}

void CuLibrarySelectDlg::OnCancel() {
    m_bLibraryOpen = FALSE;
    fnFreePartner();
    CDialog::OnCancel();
}

BOOL fnFindPartnerModule(CString* path) {
    if (!path) return FALSE;
    char launcher[MAX_PATH] = {};
    HKEY key = nullptr;
    // Write access is wanted only for storing the default launcher; with a read-only key an
    // existing value still serves, but a missing one makes the search fail.
    bool writable = true;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kTopMenuKey, 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS) {
        writable = false;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, kTopMenuKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
    }
    const bool read = fnQueryLauncher(key, writable, launcher);
    ::RegCloseKey(key);
    if (!read || !launcher[0] || !partner::fnIsAbsolute(launcher)) return FALSE;
    char* slash = std::strrchr(launcher, '\\');
    if (!slash) return FALSE;
    *slash = '\0';
    CString module;
    // The launcher's file name was cut off above, so "C:\Apps\Menu.exe" gives
    // "C:\Apps\CYCommon.DLL".
    module.Format("%s%s", launcher, "\\CYCommon.DLL");
    // The module's name can be longer than the launcher's, so the joined length is checked again;
    // *path is written only on success.
    if (module.GetLength() > partner::kMaxPath) return FALSE;
    *path = module;
    return TRUE;
}

// No exception leaves this export: one thrown during the run becomes 0, and the panel's destructor
// has by then freed the partner's module.
BOOL fnRunSelection(CWnd* parent, std::vector<CString>* files, int code, char* bgmFile, DWORD* waitTime) {
    try {
        CuLibrarySelectDlg dialog(parent);
        return dialog.fnRun(files, code, bgmFile, waitTime);
    } catch (...) {
        return FALSE;
    }
}

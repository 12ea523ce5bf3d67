// The partner's selection window, run for one selection: Melvox finds the
// partner's module CYCommon.DLL through its registry key, shows a small panel
// while the partner's window is open, and takes the chosen names from the
// hand-over ini file the window writes before it signals.
#pragma once
#include "afxwin.h"
#include "MelvoxExport.h"
#include <vector>

// Messages of the partner's window to the panel.
#define MVX_WM_LIBRARY_EVENT (WM_APP + 0x244)  // the window opened
#define MVX_WM_LIBRARY_SINGLE (WM_APP + 0x245) // the hand-over file is written
#define MVX_WM_LIBRARY_MULTI (WM_APP + 0x246)  // the same, several files
#define MVX_WM_OPEN_LIBRARY (WM_USER + 101)    // posted to itself once it shows

// Selection codes: the kind, plus 10 when several files may be chosen.
enum { MVX_SELECT_IMAGE = 0, MVX_SELECT_VIDEO = 1, MVX_SELECT_MUSIC = 2, MVX_SELECT_MULTI = 10 };

typedef int(__cdecl* PFN_OPENLIBRARYWND)(HWND owner, int kind, const char* folder, const char* iniPath);
typedef int(__cdecl* PFN_CLOSELIBRARYWND)();

class CuLibrarySelectDlg : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    explicit CuLibrarySelectDlg(CWnd* pParent);
    ~CuLibrarySelectDlg() override;
    CuLibrarySelectDlg(const CuLibrarySelectDlg&) = delete;
    CuLibrarySelectDlg& operator=(const CuLibrarySelectDlg&) = delete;

    // One selection; see fnRunSelection.
    BOOL fnRun(std::vector<CString>* files, int code, char* bgmFile, DWORD* waitTime);
    // Template 28999 of the resource module; -1 when it is missing.
    INT_PTR DoModal() override;

    int m_nResult;
    BOOL m_bLibraryOpen;
    int m_nSelectCode;
    DWORD* m_pdwWaitTime;
    char* m_pszBgmFile;
    CString m_strModulePath;
    CString m_strIniPath;
    HMODULE m_hPartner;
    std::vector<CString>* m_pFiles;
    PFN_OPENLIBRARYWND m_pfnOpen;
    PFN_CLOSELIBRARYWND m_pfnClose;
    PFN_OPENLIBRARYWND m_pfnOpenMulti;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg LRESULT OnOpenLibrary(WPARAM, LPARAM);
    afx_msg LRESULT OnLibraryEvent(WPARAM, LPARAM);
    afx_msg LRESULT OnLibrarySelected(WPARAM, LPARAM);

private:
    void fnFreePartner();
    void fnCollect();
    void fnReadSlideShowSettings();

    CStatic m_picture;
    HBITMAP m_hPicture = nullptr;
    HFONT m_hTitleFont = nullptr;
    bool m_bCollected = false;
    int m_nCode = 0;
};

// Runs one selection in the partner's window over `parent`: the readable
// files chosen are appended to *files; bgmFile (256 characters) and waitTime
// receive the partner's slide-show settings when given. 0 when the partner is
// not installed, its module or one of its exports is missing, or files is
// null; otherwise 1, also when the user cancelled or the window did not open
// (the list then is unchanged).
MELVOX_API BOOL fnRunSelection(CWnd* parent, std::vector<CString>* files, int code, char* bgmFile,
                               DWORD* waitTime);
// The absolute path of CYCommon.DLL beside the partner's launcher, whose path
// is the value "Path" of HKCU\Software\ZYN\Craftory\TopMenu (written with the
// default launcher when the key has no such value). 0 when the key is missing
// or the path is not an absolute one that fits 259 characters.
MELVOX_API BOOL fnFindPartnerModule(CString* path);
// The audio file behind a chosen path: a ".CYM" music-info file (that exact
// case) gives the file its "MusicFilePath" names; any other file itself. An
// unreadable file is shown as shared message 4027 and gives 0.
MELVOX_API BOOL ufnResolveMusicInfo(CWnd* parent, const CString* in, CString* out);

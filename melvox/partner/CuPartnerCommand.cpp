/*
 * Maps a numeric id to a new command object, and each command casts its integer arguments back to
 * the types its caller packed. No cast is checked, so caller and command must agree on the
 * argument order the header gives for that id. The commands hold little logic and pass the work on
 * to the selection, music-info and product-setting functions.
 */
#include "CuPartnerCommand.h"
#include "CuLibrarySelectDlg.h"
#include "CuProductRegistry.h"
#include <new>

CuPartnerCommand* CuPartnerCommand::fnCreate(int id) {
    switch (id) {
    case ID_LIBRARY_SELECT:
        return new (std::nothrow) CuLibrarySelectCommand;
    case ID_MUSIC_INFO:
        return new (std::nothrow) CuMusicInfoCommand;
    case ID_PARTNER_MODE:
        return new (std::nothrow) CuPartnerModeCommand;
    default:
        return nullptr;
    }
}

BOOL CuPartnerModeCommand::fnExecute(DWORD_PTR, DWORD_PTR out, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    // At most 4 bytes of whatever is stored; anything longer is not read.
    DWORD mode = 0;
    // A failed read counts as mode 0, so a caller cannot tell it from a stored 0.
    if (!ufnReadProductSetting(HKEY_CURRENT_USER, "DSKA", "CRAFTORYMODE", &mode, nullptr, MVX_SETTING_DWORD))
        mode = 0;
    if (out) *reinterpret_cast<int*>(out) = static_cast<int>(mode);
    return static_cast<BOOL>(mode);
}

BOOL CuLibrarySelectCommand::fnExecute(DWORD_PTR parent, DWORD_PTR list, DWORD_PTR code, DWORD_PTR bgmFile,
                                       DWORD_PTR waitTime) {
    return fnRunSelection(reinterpret_cast<CWnd*>(parent), reinterpret_cast<std::vector<CString>*>(list),
                          static_cast<int>(code), reinterpret_cast<char*>(bgmFile),
                          reinterpret_cast<DWORD*>(waitTime));
}

BOOL CuMusicInfoCommand::fnExecute(DWORD_PTR parent, DWORD_PTR in, DWORD_PTR out, DWORD_PTR, DWORD_PTR) {
    m_pParent = reinterpret_cast<CWnd*>(parent);
    return ufnResolveMusicInfo(m_pParent, reinterpret_cast<const CString*>(in),
                               reinterpret_cast<CString*>(out));
}

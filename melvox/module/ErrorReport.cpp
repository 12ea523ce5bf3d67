// Melvox's error reporting: pending errors with Melvox's own texts and the
// suite's message box.
#include "MelvoxModule.h"
#include "MelvoxStrings.h"
#include "corcomm.h"
#include "afx.h"
#include <cstdio>
#include <cstring>

namespace {
constexpr int kTextSize = 520;

// Melvox's own string into `buffer`; false when the table lacks it.
bool fnLoadOwnString(int stringId, char* buffer, int size) {
    // String resources have 16-bit ids; the loader would silently take a
    // larger one modulo 65536 and find a string that was never asked for.
    if (stringId < 0 || stringId > 0xFFFF) return false;
    CString text;
    if (!text.LoadString(static_cast<UINT>(stringId)) || text.IsEmpty()) return false;
    lstrcpynA(buffer, text, size);
    return true;
}
} // namespace

extern "C" void __cdecl ufnSetErrorByStringID(int stringId, int code, int severity, int moduleId,
                                              int funcIndex, int placeIndex) {
    // Runs on capture threads too: nothing here may throw out.
    char text[kTextSize] = {};
    try {
        fnLoadOwnString(stringId, text, sizeof text);
    } catch (...) {
        text[0] = '\0';
    }
    corSetDllErrInfo(text, code, severity, moduleId, funcIndex, placeIndex);
}

extern "C" int __cdecl ufnShowErrorByStringID(HWND owner, int stringId) {
    if (stringId == 0) return 0;
    char text[kTextSize] = {};
    bool found = false;
    try {
        if (stringId >= MVX_OWN_STRING_BASE)
            found = fnLoadOwnString(stringId, text, sizeof text);
        else
            found = corGetString(stringId, text, sizeof text) != 0 && text[0] != '\0';
    } catch (...) {
        found = false;
    }
    if (!found)
        std::snprintf(text, sizeof text, "<INTERNAL> Err string load fail, string ID:%d [%x]", stringId,
                      static_cast<unsigned>(stringId));
    return ufnShowErrorMessage(owner, text);
}

extern "C" int __cdecl ufnShowErrorMessage(HWND owner, LPCSTR text) {
    corResetDllErrInfo();
    if (!text || !*text) return 0;
    // A null owner would turn the post into a thread message that the box's
    // own loop receives instead: only a real window gets it.
    if (owner && IsWindow(owner)) PostMessageA(owner, WM_SYSKEYDOWN, 0, 0);
    CORMSGBOXREQ request = {};
    request.hwndOwner = owner;
    request.pszCaption = AfxGetAppName();
    request.pszText = text;
    request.nKind = CORMB_ERROR;
    int result = corShowMessageBox(&request);
    corResetDllErrInfo();
    return result;
}

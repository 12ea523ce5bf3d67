/*
 * Drives a modal library window from a 50 ms timer, so a blocking entry point can be run without a
 * user. Each tick looks through the visible windows of the current thread, answers a message box
 * first, and otherwise picks files in a library window it has not handled yet. The object must be
 * created on the thread that runs the modal loop and must outlive the call, since its destructor
 * stops the timer.
 */
#include "PartnerPicker.h"
#include "ConsoleLine.h"
#include "WindowPicture.h"
#include "CYCommon.h"
#include <commctrl.h>
#include <algorithm>
#include <cstring>

// The timer callback gets no object pointer, so the active picker is kept here; one picker works
// at a time.
CPartnerPicker* CPartnerPicker::s_active = nullptr;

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
    // Both matches are stored and the enumeration goes on. A message box is told from other
    // dialogs by its text control, whose id is 0xFFFF.
    if (std::strcmp(cls, CY_LIBRARY_CLASS) == 0)
        found->library = wnd;
    else if (std::strcmp(cls, "#32770") == 0 && GetDlgItem(wnd, 0xFFFF))
        found->box = wnd;
    return TRUE;
}

} // namespace

CPartnerPicker::CPartnerPicker(bool enabled, bool audio, bool multi, std::string picture)
    : m_audio(audio), m_multi(multi), m_picture(std::move(picture)) {
    if (!enabled) return;
    s_active = this;
    m_deadline = GetTickCount() + 20000;
    m_timer = SetTimer(nullptr, 0, 50, fnOnTimer);
}

CPartnerPicker::~CPartnerPicker() {
    if (m_timer) KillTimer(nullptr, m_timer);
    if (s_active == this) s_active = nullptr;
}

void CALLBACK CPartnerPicker::fnOnTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (s_active) s_active->fnTick();
}

void CPartnerPicker::fnTick() {
    Found found;
    EnumThreadWindows(GetCurrentThreadId(), fnFind, reinterpret_cast<LPARAM>(&found));
    if (found.box) {
        fnLine("  message box: \"%s\" -> OK", fnText(GetDlgItem(found.box, 0xFFFF)).c_str());
        ++m_boxes;
        SendMessageA(GetDlgItem(found.box, IDOK) ? GetDlgItem(found.box, IDOK) : found.box, BM_CLICK, 0,
                     0);
        // A box that outlived the click gets the OK command posted, to be handled when its own
        // loop runs again.
        if (IsWindow(found.box)) PostMessageA(found.box, WM_COMMAND, IDOK, 0);
        return;
    }
    if (found.library && found.library != m_picked) fnPick(found.library);
    if (GetTickCount() > m_deadline && found.library) {
        fnLine("  the library window did not close: Cancel");
        SendMessageA(GetDlgItem(found.library, IDCANCEL), BM_CLICK, 0, 0);
    }
}

void CPartnerPicker::fnPick(HWND library) {
    // Marked before anything is sent: the OK click can open a message box whose modal loop runs
    // fnTick again, and that must not pick a second time.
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
    // Audio without a .CYM file falls back to the first row.
    if (first < 0) first = 0;
    if (count == 0) {
        fnLine("  nothing to choose: Cancel");
        SendMessageA(GetDlgItem(library, IDCANCEL), BM_CLICK, 0, 0);
        return;
    }
    // With 5 files and first = 4, min(5, 4) keeps last at 4: one row is chosen even with multi.
    const int last = m_multi ? std::min(first + 1, count - 1) : first;
    SetFocus(list); // as a click would: the chosen rows show as chosen
    for (int i = first; i <= last; ++i) {
        LVITEMA state = {};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(list, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&state));
        fnLine("  chose %s", fnItemText(list, i, 0).c_str());
    }
    if (!m_picture.empty())
        fnLine("  picture: %s %s", m_picture.c_str(), fnSaveWindowPng(library, m_picture) ? "saved" : "NOT saved");
    fnLine("  OK");
    SendMessageA(GetDlgItem(library, IDOK), BM_CLICK, 0, 0);
}

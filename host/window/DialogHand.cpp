/*
 * Polls the calling thread's windows on a timer and works those that match the queued steps, then
 * answers message boxes if asked to. The timer messages are dispatched by whatever loop is
 * running, a dialog's modal loop included, which is how fnTick gets in while the command that
 * opened the dialog is still waiting. The timer callback finds its object through s_active, so
 * only the newest hand is served.
 */
#include "DialogHand.h"
#include "../ConsoleLine.h"
#include "../WindowPicture.h"
#include <algorithm>
#include <cstring>

CDialogHand* CDialogHand::s_active = nullptr;

std::string fnBoxText(HWND box) {
    char text[1024] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    return text;
}

bool fnIsMessageBox(HWND wnd) {
    char cls[16] = {};
    GetClassNameA(wnd, cls, sizeof cls);
    // Ordinary dialogs have the class #32770 too; the text control 0xFFFF tells a message box
    // apart.
    return std::strcmp(cls, "#32770") == 0 && GetDlgItem(wnd, 0xFFFF) != nullptr;
}

CDialogHand::CDialogHand() {
    s_active = this;
    m_timer = SetTimer(nullptr, 0, 50, &CDialogHand::fnOnTimer);
}

CDialogHand::~CDialogHand() {
    if (m_timer) KillTimer(nullptr, m_timer);
    // A newer hand may have taken the place, and must keep it.
    if (s_active == this) s_active = nullptr;
}

CDialogHand& CDialogHand::fnThen(const char* cls, Action act, std::function<bool(HWND)> accept) {
    m_steps.push_back(Step{cls, std::move(act), std::move(accept)});
    return *this;
}

CDialogHand& CDialogHand::fnAnswerBoxes(const std::string& picture) {
    m_answerBoxes = true;
    m_boxPicture = picture;
    return *this;
}

void CALLBACK CDialogHand::fnOnTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (s_active) s_active->fnTick();
}

bool CDialogHand::fnTakes(HWND wnd) const {
    // A window already worked can stay visible for some ticks while it closes, and must not be
    // taken twice.
    if (!IsWindowVisible(wnd) || std::find(m_handled.begin(), m_handled.end(), wnd) != m_handled.end())
        return false;
    // While steps remain, only the next one is matched. A message box that no step asks for stays
    // open until the steps are done.
    if (m_next < m_steps.size()) {
        const Step& step = m_steps[m_next];
        char cls[64] = {};
        GetClassNameA(wnd, cls, sizeof cls);
        return step.cls == cls && (!step.accept || step.accept(wnd));
    }
    return m_answerBoxes && fnIsMessageBox(wnd);
}

BOOL CALLBACK CDialogHand::fnFind(HWND wnd, LPARAM self) {
    auto* hand = reinterpret_cast<CDialogHand*>(self);
    if (!hand->fnTakes(wnd)) return TRUE;
    hand->m_found = wnd;
    return FALSE;
}

void CDialogHand::fnTick() {
    // An action may pump messages itself: no second one starts meanwhile.
    if (m_busy) return;
    m_found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &CDialogHand::fnFind, reinterpret_cast<LPARAM>(this));
    if (!m_found) return;
    HWND wnd = m_found;
    // Noted before the action runs, together with the step count below, so the state is already
    // right if the action pumps messages.
    m_handled.push_back(wnd);
    m_busy = true;
    if (m_next < m_steps.size()) {
        // Copied out of the list, so the action stays valid even if it adds steps and the list
        // moves.
        Action act = m_steps[m_next++].act;
        act(wnd);
    } else {
        const std::string text = fnBoxText(wnd);
        m_boxes.push_back(text);
        fnLine("    message box: \"%s\"", text.c_str());
        if (!m_boxPicture.empty())
            fnLine("    picture: %s %s", m_boxPicture.c_str(),
                   fnSaveWindowPng(wnd, m_boxPicture) ? "saved" : "NOT saved");
        // Posted, so the box closes from its own loop after this tick has finished.
        PostMessageA(wnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    m_busy = false;
}

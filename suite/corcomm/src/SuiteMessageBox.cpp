/*
 * Turns a request record into a MessageBoxA call. Text and caption each come from the request's
 * pointer when it is set and from a string id otherwise; a caption that is still empty becomes the
 * suite's name.
 */
#include "SuiteMessageBox.h"
#include "SharedStrings.h"
#include <string>

UINT SuiteMessageBox::styleOf(DWORD kind) {
    switch (kind) {
    case CORMB_INFORMATION:
        return MB_ICONINFORMATION | MB_OK;
    case CORMB_WARNING:
        return MB_ICONWARNING | MB_OK;
    case CORMB_QUESTION:
        return MB_ICONQUESTION | MB_YESNO;
    case CORMB_QUESTION_CANCEL:
        return MB_ICONQUESTION | MB_YESNOCANCEL;
    case CORMB_ERROR:
    default:
        return MB_ICONERROR | MB_OK;
    }
}

int SuiteMessageBox::show(const CORMSGBOXREQ& request) {
    std::string text;
    // A pointer that is set wins even when its text is empty: the id is then not tried, and show
    // returns 0 without a box.
    if (request.pszText)
        text = request.pszText;
    else if (request.nTextId)
        SharedStrings::load(static_cast<int>(request.nTextId), text);
    if (text.empty()) return 0;

    std::string caption;
    if (request.pszCaption)
        caption = request.pszCaption;
    else if (request.nCaptionId)
        SharedStrings::load(static_cast<int>(request.nCaptionId), caption);
    if (caption.empty()) SharedStrings::load(CORSTR_SUITE_NAME, caption);

    // A window that is gone cannot own the box; show it unowned rather than
    // not at all. Unowned, it still blocks this thread's other windows.
    HWND owner = request.hwndOwner && IsWindow(request.hwndOwner) ? request.hwndOwner : nullptr;
    UINT style = styleOf(request.nKind) | (owner ? MB_APPLMODAL : MB_TASKMODAL);
    return MessageBoxA(owner, text.c_str(), caption.c_str(), style);
}

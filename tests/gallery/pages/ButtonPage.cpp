// The image button in every state: text buttons on the default skin and the
// clip dialog's icon buttons, each a real CuButtonEx window.
#include <string>
#include "CuButtonEx.h"
#include "Gallery.h"

namespace {
// Builds one sheet of live buttons. button() creates a control as a child of the sheet's window
// and puts it into a look, iconRow() lays out the four looks of one icon, and the page function
// sends its table of icons through iconRow(). The sheet owns the button objects, so they outlive
// these calls and are still there when it is shot after the page returns. The loops run from
// NORMAL to DISABLED and use the value as an index into kLookNames, so the two lists must keep the
// same order.
enum Look { NORMAL, HOVER, PRESSED, DISABLED };
const char* const kLookNames[] = {"normal", "hover", "pressed", "disabled"};

const char kTransport[] = "DAZ\\MELVOX\\CutCFBt.png";
const char kTransportMask[] = "DAZ\\MELVOX\\CutCFBt-M.png";
const char kFades[] = "DAZ\\MELVOX\\FadOutBT.png";
const char kFadesMask[] = "DAZ\\MELVOX\\FadOutBT-M.png";

// A button on the sheet in one look. The pressed look is shown through the
// check state, which draws the same cell and holds still for the shot.
CuButtonEx& button(gallery::Sheet& sheet, const RECT& rc, const char* text, Look look,
                   bool checkBox = false) {
    // Static, so the ids run on over the whole page (1000, 1001 and so on) and no two buttons of
    // the sheet share one.
    static UINT id = 1000;
    auto& b = sheet.own<CuButtonEx>();
    b.Create(text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER, rc,
             CWnd::FromHandle(sheet.hwnd()), id++);
    // True for the pressed look as well, since that look is reached through SetCheck below.
    b.fnInitButton(checkBox || look == PRESSED);
    // Sent, not posted: the button has handled it when the call returns, and no real pointer has
    // to rest there.
    if (look == HOVER) b.SendMessage(WM_MOUSEHOVER, 0, 0);
    if (look == PRESSED) b.SetCheck(BST_CHECKED);
    if (look == DISABLED) b.EnableWindow(FALSE);
    return b;
}

void iconRow(gallery::Sheet& sheet, const char* caption, const char* file, const char* mask, int x,
             bool checkBox) {
    sheet.label(110, 32, caption);
    for (int look = NORMAL; look <= DISABLED; ++look) {
        RECT rc = sheet.place(32, 32, "");
        button(sheet, rc, "", static_cast<Look>(look), checkBox)
            .fnSetImage(file, mask, x, 0, 32, 32, FALSE, FALSE);
        // Draws nothing and only widens the column: 32 + 22 = 54, plus what the sheet puts between
        // places, against headings 72 wide.
        sheet.place(22, 32, "");
    }
    sheet.row();
}
} // namespace

GALLERY_PAGE(button, "Image button") {
    gallery::Sheet& sheet = page.sheet(760);
    sheet.section("Text buttons on the default skin (OK, Cancel)");
    for (int look = NORMAL; look <= DISABLED; ++look) {
        RECT rc = sheet.place(75, 23, kLookNames[look]);
        button(sheet, rc, look == DISABLED ? "Cancel" : "OK", static_cast<Look>(look));
    }
    RECT wide = sheet.place(150, 23, "wide");
    button(sheet, wide, "Preview clip", NORMAL);
    RECT tall = sheet.place(90, 40, "tall");
    button(sheet, tall, "Apply", HOVER);

    // x steps by 32, the width iconRow() hands to fnSetImage: Mark In is 2 * 32 = 64, Next Mark 5
    // * 32 = 160. The fades have a picture and mask of their own and are the only rows made as
    // check boxes.
    struct Icon {
        const char* caption;
        const char* file;
        const char* mask;
        int x;
        bool checkBox;
    } icons[] = {
        {"Play", kTransport, kTransportMask, 0, false},
        {"Pause", kTransport, kTransportMask, 32, false},
        {"Mark In", kTransport, kTransportMask, 64, false},
        {"Mark Out", kTransport, kTransportMask, 96, false},
        {"Previous Mark", kTransport, kTransportMask, 128, false},
        {"Next Mark", kTransport, kTransportMask, 160, false},
        {"Back to In", kTransport, kTransportMask, 192, false},
        {"Fade In", kFades, kFadesMask, 32, true},
        {"Fade Out", kFades, kFadesMask, 0, true},
    };
    sheet.section("Clip dialog icon buttons");
    // Blank, and as wide as the captions in iconRow(), so the headings start above the first icon.
    sheet.label(110, 14, "");
    for (const char* name : {"normal", "hover", "pressed / on", "disabled"})
        sheet.label(72, 14, name);
    sheet.row();
    for (const Icon& icon : icons)
        iconRow(sheet, icon.caption, icon.file, icon.mask, icon.x, icon.checkBox);
    sheet.section("Icon with text, framed icon");
    RECT withText = sheet.place(110, 32, "icon and text");
    button(sheet, withText, "Play clip", NORMAL)
        .fnSetImage(kTransport, kTransportMask, 0, 0, 32, 32, FALSE, FALSE);
    RECT framed = sheet.place(44, 40, "framed");
    button(sheet, framed, "", NORMAL).fnSetImage(kTransport, kTransportMask, 64, 0, 32, 32, TRUE, FALSE);
    RECT framedPressed = sheet.place(44, 40, "framed, pressed");
    button(sheet, framedPressed, "", PRESSED)
        .fnSetImage(kTransport, kTransportMask, 64, 0, 32, 32, TRUE, FALSE);
}

// The time-code control in every look a user meets: both sizes, editable
// and not, focused with a field selected, typing, blinking, disabled, and
// each spin arrow hot and pressed; then the same enlarged.
#include <memory>
#include <string>
#include "CTimeCodeCtrl.h"
#include "CTimeCodeDigits.h"
#include "Gallery.h"
#include "afxhandles.h"

namespace {
// take() turns each look into window messages. Its switch has no default, so a look added here
// without a case there would come out as Plain.
enum class Look { Plain, Focused, Typing, Blink, Disabled, UpHot, DownHot, UpPressed, DownPressed };

struct Shot {
    Look look;
    const char* caption;
};

// Centre of a spin arrow in the control's client pixels, fit for the lParam of a mouse message:
// the cell's rectangle moved by 3,4 in the normal size or 0,1 in the small one, plus half its
// extent. m_bSmall has to be set before the rectangle is asked for.
POINT arrowPoint(bool small, bool up) {
    CTimeCodeDigits r;
    r.m_bSmall = small;
    TimeCodeCell c = r.fnGetCellRect(up ? CTimeCodeDigits::kCellUp : CTimeCodeDigits::kCellDown);
    return {c.x + (small ? 0 : 3) + c.cx / 2, c.y + (small ? 1 : 4) + c.cy / 2};
}

void send(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    ::SendMessageA(wnd, msg, wp, lp);
}

// Puts a live control into a look and returns a copy of what it shows.
HBITMAP take(HWND parent, BOOL editable, BOOL small, BOOL primary, int value, double rate,
             Look look) {
    // A new control for each picture, so no focus, typed digit or pressed arrow carries over to
    // the next.
    CTimeCodeCtrl ctrl;
    // Near the sheet's top, wherever its picture goes: what lies off the
    // sheet's first screen cannot be read back.
    RECT rc = {20, 8, 20 + 105, 8 + 21};
    ctrl.Create(TIMECODE_CLASS_NAME, "0;0", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rc, CWnd::FromHandle(parent),
                29023);
    // The order of the flags differs from take()'s own: primary, editable, small here, but
    // editable, small, primary there. All are BOOL, so a swap compiles unnoticed.
    ctrl.fnInitialize(primary, editable, small);
    ctrl.fnSetTime(value, rate, TRUE);
    HWND wnd = ctrl.m_hWnd;
    switch (look) {
    case Look::Plain:
        break;
    case Look::Focused:
        ::SetFocus(wnd);
        send(wnd, WM_KEYDOWN, VK_RIGHT, 1);
        break;
    case Look::Typing:
        ::SetFocus(wnd);
        send(wnd, WM_KEYDOWN, VK_RIGHT, 1);
        send(wnd, WM_KEYDOWN, '4', 1);
        break;
    case Look::Blink:
        ::SetFocus(wnd);
        send(wnd, WM_KEYDOWN, VK_RIGHT, 1);
        send(wnd, WM_TIMER, CTimeCodeCtrl::kTimerId, 0); // the caret's off phase
        break;
    case Look::Disabled:
        ::EnableWindow(wnd, FALSE);
        break;
    case Look::UpHot:
    case Look::DownHot: {
        POINT p = arrowPoint(small != FALSE, look == Look::UpHot);
        send(wnd, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
        break;
    }
    case Look::UpPressed:
    case Look::DownPressed: {
        // The first press on an unfocused control only focuses it: the value stays.
        POINT p = arrowPoint(small != FALSE, look == Look::UpPressed);
        send(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        // The pointer leaves with no button-up sent, so the picture shows the arrow still held.
        send(wnd, WM_MOUSELEAVE, 0, 0);
        break;
    }
    }
    // Before the clean-up below: releasing the capture or moving the focus first could change the
    // look.
    HBITMAP bitmap = gallery::grab(wnd);
    if (::GetCapture() == wnd) ::ReleaseCapture();
    ::SetFocus(parent);
    ctrl.DestroyWindow();
    return bitmap;
}

// Places one picture per shot, each taken at once from a live control and copied to the sheet by a
// paint callback, enlarged zoom times.
void row(gallery::Sheet& sheet, BOOL editable, BOOL small, BOOL primary, int value, double rate,
         const Shot* shots, size_t count, int zoom) {
    for (size_t i = 0; i < count; ++i) {
        // take() creates every window at 105 by 21; only this much of its picture is copied, from
        // the top left corner.
        SIZE size = {small ? (editable ? 85 : 78) : (editable ? 105 : 90), small ? 16 : 21};
        // Without primary there are 6 more pixels on each side: 105 by 21 at zoom 1 asks for 117
        // by 33.
        RECT rc = sheet.place(size.cx * zoom + (primary ? 0 : 12), size.cy * zoom + (primary ? 0 : 12),
                              shots[i].caption);
        RECT at = rc;
        if (!primary) {
            // the alternate background sits on a white panel
            sheet.paint(
                rc, [](HDC dc, const RECT& r) { ::FillRect(dc, &r, (HBRUSH)::GetStockObject(WHITE_BRUSH)); });
            ::OffsetRect(&at, 6, 6);
        }
        HBITMAP bitmap = take(sheet.hwnd(), editable, small, primary, value, rate, shots[i].look);
        auto held = std::make_shared<afx::unique_hbitmap>(bitmap);
        sheet.own<std::shared_ptr<afx::unique_hbitmap>>(held);
        // Captured by value, since the locals are gone when the pass ends; held keeps the bitmap
        // alive for as long as the callback exists.
        sheet.paint(at, [held, size, zoom](HDC dc, const RECT& r) {
            afx::unique_hdc mem(::CreateCompatibleDC(dc));
            afx::select_object_guard guard(mem.get(), held->get());
            ::StretchBlt(dc, r.left, r.top, size.cx * zoom, size.cy * zoom, mem.get(), 0, 0, size.cx, size.cy,
                         SRCCOPY);
        });
    }
}

// The order counts: the timecode page takes the first two for the alternate background and the
// second alone for 25 fps.
const Shot kEditable[] = {
    {Look::Plain, "unfocused"},          {Look::Focused, "minutes selected"},
    {Look::Typing, "first digit typed"}, {Look::Blink, "minutes, blink off"},
    {Look::Disabled, "disabled"},        {Look::UpHot, "up arrow hot"},
    {Look::DownHot, "down arrow hot"},   {Look::UpPressed, "up pressed"},
    {Look::DownPressed, "down pressed"},
};
const Shot kPlain[] = {{Look::Plain, "not editable"}, {Look::Disabled, "not editable, disabled"}};
// Shown in pairs: two normal controls at zoom 4 are 840 pixels wide, four would be 1680 on a sheet
// of 960.
const Shot kZoomed[] = {{Look::Focused, "minutes selected"},
                        {Look::UpPressed, "up pressed"},
                        {Look::DownHot, "down hot"},
                        {Look::Disabled, "disabled"}};
const Shot kDropFrameShots[] = {{Look::Plain, "29.97 drop-frame: ; before the frames"},
                                 {Look::Focused, "drop-frame, minutes selected"}};
const int kValue = 7 * 360000 + 25 * 6000 + 42 * 100 + 18; // 07:25:42:18 at 100
// An hour of drop-frame is 108000 numbers less 2 for 54 of its minutes, so 107892 frames; 1800
// more reach the next minute, where 00 and 01 are skipped.
const int kDropFrame = 107892 + 1800;                      // 01:01:00;02 at 29.97
} // namespace

// Right only for a true array; inside row() shots is a pointer, which is why the count is passed.
#define COUNT(a) (sizeof(a) / sizeof((a)[0]))

GALLERY_PAGE(timecode, "Time-code control") {
    gallery::Sheet& sheet = page.sheet(960);
    sheet.section("Normal, editable (hundredths, as in the clip dialog)");
    row(sheet, TRUE, FALSE, TRUE, kValue, 100.0, kEditable, COUNT(kEditable), 1);
    sheet.section("Normal, not editable; 29.97 drop-frame; 25 fps at 12 hours");
    row(sheet, FALSE, FALSE, TRUE, kValue, 100.0, kPlain, COUNT(kPlain), 1);
    row(sheet, TRUE, FALSE, TRUE, kDropFrame, 29.97, kDropFrameShots, 1, 1);
    // Frame 24 is the last number in a second at 25 fps: 12:00:00:24, with the minutes selected.
    row(sheet, TRUE, FALSE, TRUE, 12 * 90000 + 24, 25.0, kEditable + 1, 1, 1);
    sheet.section("Small, editable");
    row(sheet, TRUE, TRUE, TRUE, kValue, 100.0, kEditable, COUNT(kEditable), 1);
    sheet.section("Small, not editable");
    row(sheet, FALSE, TRUE, TRUE, kValue, 100.0, kPlain, COUNT(kPlain), 1);
    row(sheet, FALSE, TRUE, TRUE, kDropFrame, 29.97, kDropFrameShots, 1, 1);
    sheet.section("Alternate background, on a white panel");
    row(sheet, TRUE, FALSE, FALSE, kValue, 100.0, kEditable, 2, 1);
    row(sheet, FALSE, FALSE, FALSE, kValue, 100.0, kPlain, 1, 1);
    row(sheet, TRUE, TRUE, FALSE, kValue, 100.0, kEditable, 2, 1);
}

// The same looks enlarged, to judge every pixel (a page of its own).
GALLERY_PAGE(timecodezoom, "Time-code control, enlarged") {
    gallery::Sheet& sheet = page.sheet(960);
    sheet.section("Normal, four times");
    row(sheet, TRUE, FALSE, TRUE, kValue, 100.0, kZoomed, 2, 4);
    row(sheet, TRUE, FALSE, TRUE, kValue, 100.0, kZoomed + 2, 2, 4);
    sheet.section("Small, four times");
    row(sheet, TRUE, TRUE, TRUE, kValue, 100.0, kZoomed, 2, 4);
    row(sheet, TRUE, TRUE, TRUE, kValue, 100.0, kZoomed + 2, 2, 4);
    sheet.section("29.97 drop-frame, four times: a semicolon before the frames");
    row(sheet, TRUE, FALSE, TRUE, kDropFrame, 29.97, kDropFrameShots, 2, 4);
    row(sheet, TRUE, TRUE, TRUE, kDropFrame, 29.97, kDropFrameShots, 1, 4);
}

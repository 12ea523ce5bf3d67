// The class by name in a dialog template, bound by id, used through the
// dialog's own modal loop: arrows and digits reach it, the dialog hears its
// notifications.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "CTimeCodeCtrl.h"
#include "ModalDriver.h"

namespace {
// A classic template with one "TimeCodeControl" item and an OK button.
std::vector<WORD> dialogTemplate() {
    std::vector<WORD> w;
    // Template fields are 16-bit units, so a DWORD goes in low word first, the order it has in
    // memory.
    auto dword = [&](DWORD d) { w.push_back(LOWORD(d)), w.push_back(HIWORD(d)); };
    // Widens each char to one UTF-16 unit and ends with a zero, which is enough for the plain
    // ASCII text used here.
    auto text = [&](const char* s) {
        for (; *s; ++s)
            w.push_back(static_cast<unsigned char>(*s));
        w.push_back(0);
    };
    auto item = [&](DWORD style, short x, short y, short cx, short cy, WORD id, const char* cls, WORD atom,
                    const char* title) {
        // Each item header must start on a DWORD boundary. An odd number of WORDs means the next
        // one would start at a 2-byte offset, so one zero WORD pads it.
        if (w.size() % 2) w.push_back(0);
        dword(style | WS_CHILD | WS_VISIBLE);
        dword(0);
        for (short v : {x, y, cx, cy})
            w.push_back(static_cast<WORD>(v));
        w.push_back(id);
        // A class is either a string or the marker 0xFFFF followed by a predefined atom; 0x80 is
        // the button atom.
        if (cls)
            text(cls);
        else
            w.push_back(0xFFFF), w.push_back(atom);
        text(title);
        // Zero bytes of creation data. The WORD is required even when there is none.
        w.push_back(0);
    };
    // DS_SETFONT obliges the template to carry a point size and a typeface after the caption.
    dword(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT);
    dword(0);
    // The item count has to match the number of item() calls below.
    w.push_back(2);
    for (short v : {0, 0, 160, 60})
        w.push_back(static_cast<WORD>(v));
    // No menu, and the default dialog class.
    w.push_back(0), w.push_back(0);
    text("Time code");
    w.push_back(8);
    text("MS Shell Dlg");
    item(WS_TABSTOP, 10, 10, 70, 14, 29023, TIMECODE_CLASS_NAME, 0, "0;0");
    item(WS_TABSTOP | BS_DEFPUSHBUTTON, 100, 40, 50, 14, IDOK, nullptr, 0x80, "OK");
    return w;
}

class TimeCodeDialog : public CDialog {
public:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // The template has already created the window by class name. Attaching it comes first
        // because the calls below act on m_time's window.
        bound = m_time.SubclassDlgItem(29023, this);
        m_time.fnInitialize(TRUE, TRUE, FALSE);
        // At 100 units a second one hour is 360000, the scale used by the expected values in the
        // test.
        m_time.fnSetTime(0, 100.0, FALSE);
        ::SetFocus(m_time.m_hWnd);
        return FALSE; // the focus is set
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // Reads the value while the notification is being handled, so the list shows what the
        // dialog could see at each change, not just the final time.
        if (LOWORD(wParam) == 29023 && HIWORD(wParam) == EN_CHANGE) changes.push_back(m_time.fnGetTime());
        return CDialog::OnCommand(wParam, lParam);
    }
    CTimeCodeCtrl m_time;
    BOOL bound = FALSE;
    std::vector<int> changes;
};
} // namespace

TEST(TimeCodeDialog, ByClassNameInATemplateAndThroughTheDialogLoop) {
    std::vector<WORD> t = dialogTemplate();
    TimeCodeDialog dialog;
    dialog.InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATE>(t.data()));
    std::string className;
    // DoModal blocks, so the input is prepared beforehand and posted from this callback. IDOK is
    // posted last and therefore closes the dialog after the keys ahead of it in the queue.
    testsupport::ModalDriver driver("#32770", [&](HWND dlg) {
        HWND ctrl = ::GetDlgItem(dlg, 29023);
        char name[64] = {};
        ::GetClassNameA(ctrl, name, sizeof name);
        className = name;
        // as typed: through the dialog's message loop and its dialog-key handling
        for (UINT vk : {UINT('1'), UINT('2'), UINT(VK_RIGHT), UINT(VK_UP)}) {
            ::PostMessageA(ctrl, WM_KEYDOWN, vk, 1);
            ::PostMessageA(ctrl, WM_KEYUP, vk, 1 | (3u << 30));
        }
        ::PostMessageA(dlg, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(driver.fired());
    EXPECT_EQ(className, TIMECODE_CLASS_NAME);
    EXPECT_TRUE(dialog.bound);
    EXPECT_EQ(dialog.m_time.fnGetTime(), 12 * 360000 + 100)
        << "12 hours typed (minutes now current), right to seconds, spun up";
    // The first digit alone reports nothing: the list starts at 12 hours, 4320000. The spin adds
    // one second, 100 units, and releasing the arrow reports the same 4320100 again.
    const std::vector<int> changes = {12 * 360000, 12 * 360000 + 100, 12 * 360000 + 100};
    EXPECT_EQ(dialog.changes, changes) << "typed, spun, arrow released";
}

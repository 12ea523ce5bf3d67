/*
 * Opens the clip dialog on records built from the command line and prints them before and after,
 * so the dialog's effect can be compared. With --auto a CClipAnswer walks the dialog: a thread
 * timer calls fnTick, which finds the window, guards the time limit and hands over to fnStep, a
 * state machine that plays, pauses, drags the thumb, sets both marks, presses the fades and ends
 * with OK. Input is posted rather than sent, so its effect is read on a later tick. The walk must
 * be set up before the modal call, and its outcome decides the exit code.
 */
#include "ClipCommand.h"
#include "ClipDialogRC.h"
#include "ConsoleLine.h"
#include "CuAdvanceAudioDlg.h"
#include "WindowPicture.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kUsage =
    "usage: MelvoxHost clip FILE... [--start S] [--end S] [--fade-in] [--fade-out] [--fade-mode N] "
    "[--title T] [--auto]";
// What a record says for a fade that is on; the dialog writes its own length.
constexpr DWORD kFadeOn = 1000;

// Hundredths of a second as a user reads them: m:ss.cc, h:mm:ss.cc past an hour.
std::string fnClock(long long units) {
    const char* sign = units < 0 ? "-" : "";
    if (units < 0) units = -units;
    // The last term keeps the seconds and hundredths together: 12345 units give 2 minutes and 345,
    // printed as 2:03.45. With hours, 366123 gives 1, 1 and 123, printed as 1:01:01.23.
    const long long hours = units / 360000, minutes = units / 6000 % 60, hundredths = units % 6000;
    char text[48];
    if (hours)
        std::snprintf(text, sizeof text, "%s%lld:%02lld:%05.2f", sign, hours, minutes, hundredths / 100.0);
    else
        std::snprintf(text, sizeof text, "%s%lld:%05.2f", sign, minutes, hundredths / 100.0);
    return text;
}

std::string fnSeconds(double seconds) {
    char text[32];
    // The exact value stands beside the rounded clock, as the clock drops thousandths: 75.5
    // becomes 1:15.50 (75.500 s).
    std::snprintf(text, sizeof text, " (%.3f s)", seconds);
    return fnClock(std::llround(seconds * 100)) + text;
}

std::string fnFade(DWORD length) {
    return length ? "on (" + std::to_string(length) + ")" : "off";
}

void fnPrintRecords(const char* heading, const std::vector<_AUDIO_DATA_>& records) {
    fnLine("%s", heading);
    for (size_t i = 0; i < records.size(); ++i) {
        const _AUDIO_DATA_& r = records[i];
        // The precision caps the read at the size of the field, so a name that fills it without a
        // terminator is not read past its end.
        fnLine("  %u %.*s", static_cast<unsigned>(i + 1), static_cast<int>(sizeof r.szFileName), r.szFileName);
        const std::string out = r.dEndTime == 0 ? std::string("the clip's end (0)") : fnSeconds(r.dEndTime);
        fnLine("      in %s, out %s, fade-in %s, fade-out %s", fnSeconds(r.dStartTime).c_str(), out.c_str(),
               fnFade(r.dwFadeIn).c_str(), fnFade(r.dwFadeOut).c_str());
    }
}

const char* fnResultName(int result) {
    switch (result) {
    case IDOK: return "IDOK";
    case IDCANCEL: return "IDCANCEL";
    case -1: return "-1 (not created)";
    case 0: return "0 (nothing shown)";
    default: return "something else";
    }
}

// The names the callback hands the dialog: each clip's file name.
std::vector<std::string> g_clipNames;
// The callback receives just the array to fill, so the names reach it through the global list.
// They are added in the order of the records, which fnRunClipCommand fills in step with them.
void WINAPI fnClipNames(CArray<CString, CString>& names) {
    for (const std::string& name : g_clipNames)
        names.Add(CString(name.c_str()));
}

bool fnNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // strtod also accepts inf and nan, hence the finite test. Text left over, as in 1.5x, fails
    // too. The value is written even when the result is false.
    return !text.empty() && *end == '\0' && std::isfinite(value) && value >= 0;
}

// An end of 0 stands for the clip's end. hasTitle keeps an empty caption that was given apart from
// no caption, which is passed on as null.
struct Options {
    std::vector<std::string> files;
    double start = 0, end = 0;
    bool fadeIn = false, fadeOut = false, autoAnswer = false;
    unsigned long fadeMode = 0;
    std::string title;
    bool hasTitle = false;
};

// False with the reason printed.
bool fnParse(const std::vector<std::string>& args, Options& o) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Tested before every step to the next argument, which keeps the index inside the list. A
        // value is taken whatever it looks like: --title --auto makes --auto the caption.
        const bool hasValue = i + 1 < args.size();
        if (a == "--auto") {
            o.autoAnswer = true;
        } else if (a == "--fade-in") {
            o.fadeIn = true;
        } else if (a == "--fade-out") {
            o.fadeOut = true;
        } else if (a == "--start" || a == "--end") {
            double& value = a == "--start" ? o.start : o.end;
            if (!hasValue || !fnNumber(args[++i], value)) {
                fnLine("clip: %s needs a number of seconds, 0 or more", a.c_str());
                return false;
            }
        } else if (a == "--fade-mode") {
            char* end = nullptr;
            const std::string value = hasValue ? args[++i] : "";
            o.fadeMode = std::strtoul(value.c_str(), &end, 10);
            // strtoul accepts a minus sign and wraps the number to a huge one, so a leading minus
            // is refused here.
            if (value.empty() || *end != '\0' || value[0] == '-') {
                fnLine("clip: --fade-mode needs a whole number (1 Fade Out only, 2 Fade In only, 3 neither)");
                return false;
            }
        } else if (a == "--title") {
            if (!hasValue) {
                fnLine("clip: --title needs a caption");
                return false;
            }
            o.title = args[++i];
            o.hasTitle = true;
        } else if (a.compare(0, 2, "--") == 0) {
            fnLine("clip: unknown option %s", a.c_str());
            return false;
        } else {
            o.files.push_back(a);
        }
    }
    if (o.files.empty()) {
        fnLine("clip: name at least one clip file");
        return false;
    }
    return true;
}

// Works the dialog from a thread timer inside its modal loop. Each tick
// either does one thing a user does (the modal loop handles the posted
// messages before the next WM_TIMER, which comes only to an empty queue) or
// waits for what the user would wait to see.
class CClipAnswer {
public:
    explicit CClipAnswer(bool enabled);
    ~CClipAnswer();
    CClipAnswer(const CClipAnswer&) = delete;
    CClipAnswer& operator=(const CClipAnswer&) = delete;
    // Got as far as pressing OK.
    bool finished() const { return m_step == Step::Done; }

private:
    // The walk runs in this order with a few shortcuts: a disabled Play or a preview that does not
    // start goes on to DragIn, a selection that plays out skips the pause, and a disabled slider
    // or no usable fade switch goes to Ok. Done is reached only through Ok.
    enum class Step {
        Find, Open, Play, WaitPlay, Listen, WaitPause, DragIn, ReleaseIn, MarkIn, ShowIn, DragOut,
        ReleaseOut, MarkOut, ShowOut, Fades, ShowFades, Ok, Done
    };
    static void CALLBACK fnOnTimer(HWND, UINT, UINT_PTR, DWORD);
    void fnTick();
    void fnStep(CuAdvanceAudioDlg& dialog);
    // Restarts the clock that fnWaited reads, so its limits count from the start of the current
    // step.
    void fnGo(Step step) {
        m_step = step;
        m_since = GetTickCount();
    }
    // Unsigned subtraction gives the right span even when the tick counter wraps in between.
    DWORD fnWaited() const { return GetTickCount() - m_since; }
    void fnStop();

    HWND fnItem(int id) const { return GetDlgItem(m_dialog, id); }
    bool fnUsable(int id) const { return IsWindowVisible(fnItem(id)) && IsWindowEnabled(fnItem(id)); }
    std::string fnText(int id) const;
    // The fade switches shown and whether each is on, as the user sees them.
    std::string fnFadeSwitches() const;
    // A left click in the middle of a control, as the mouse delivers it.
    bool fnClick(int id);
    // A key pressed and released on the window with the focus.
    void fnKey(UINT vk);
    // Presses the thumb and moves it to the value's pixel; the release
    // follows on the next tick, as the slider ends a drag at a queued release.
    bool fnDragTo(CuAdvanceAudioDlg& dialog, int value);
    void fnRelease(CuAdvanceAudioDlg& dialog);
    int fnTimeCode(CuAdvanceAudioDlg& dialog) const;
    int fnThumb(CuAdvanceAudioDlg& dialog) const { return static_cast<int>(dialog.m_slider.fnGetPos()); }
    void fnPicture(const char* name);
    bool fnPainted() const;

    UINT_PTR m_timer = 0;
    HWND m_dialog = nullptr;
    Step m_step = Step::Find;
    // m_deadline first limits the search for the dialog, then the whole walk. m_stillSince is when
    // the time code last changed while waiting for the pause.
    DWORD m_since = 0, m_deadline = 0, m_stillSince = 0;
    // m_startCode is the time code before Play. m_lastCode is the highest one heard while
    // listening, and the latest one seen while waiting for the pause.
    int m_startCode = 0, m_lastCode = 0, m_dragTarget = 0;
    POINT m_dragAt = {};
    static CClipAnswer* s_active;
};

CClipAnswer* CClipAnswer::s_active = nullptr;

// Only a window with a permanent MFC object of the clip dialog's class matches, so a message box
// on the same thread is passed over.
BOOL CALLBACK fnFindClipDialog(HWND wnd, LPARAM lp) {
    if (IsWindowVisible(wnd) && dynamic_cast<CuAdvanceAudioDlg*>(CWnd::FromHandlePermanent(wnd))) {
        *reinterpret_cast<HWND*>(lp) = wnd;
        return FALSE;
    }
    return TRUE;
}

// Asks whether a visible child still has an area to repaint, without erasing or validating it. One
// such child settles the answer, so the enumeration stops there.
BOOL CALLBACK fnChildPending(HWND child, LPARAM lp) {
    RECT rc;
    if (IsWindowVisible(child) && GetUpdateRect(child, &rc, FALSE)) {
        *reinterpret_cast<bool*>(lp) = true;
        return FALSE;
    }
    return TRUE;
}

// When not enabled, no timer is set and finished() stays false; the dialog is then left to the
// user.
CClipAnswer::CClipAnswer(bool enabled) {
    if (!enabled) return;
    s_active = this;
    m_deadline = GetTickCount() + 15000;
    m_timer = SetTimer(nullptr, 0, 30, &CClipAnswer::fnOnTimer);
}

CClipAnswer::~CClipAnswer() {
    if (m_timer) KillTimer(nullptr, m_timer);
    if (s_active == this) s_active = nullptr;
}

void CALLBACK CClipAnswer::fnOnTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (s_active) s_active->fnTick();
}

// The id is cleared so that the destructor does not kill the timer a second time.
void CClipAnswer::fnStop() {
    KillTimer(nullptr, m_timer);
    m_timer = 0;
}

void CClipAnswer::fnTick() {
    if (m_step == Step::Find) {
        EnumThreadWindows(GetCurrentThreadId(), fnFindClipDialog, reinterpret_cast<LPARAM>(&m_dialog));
        if (m_dialog) {
            fnGo(Step::Open);
            // One limit of 60 seconds for all the steps together; fnGo does not extend it.
            m_deadline = GetTickCount() + 60000;
        } else if (static_cast<LONG>(GetTickCount() - m_deadline) > 0) {
            fnLine("  the clip dialog did not come up");
            fnStop();
        }
        return;
    }
    // Looked up afresh on each tick, because the dialog may have been closed since the last one
    // and the stored handle outlives it.
    auto* dialog = dynamic_cast<CuAdvanceAudioDlg*>(CWnd::FromHandlePermanent(m_dialog));
    if (!dialog || !IsWindow(m_dialog)) {
        fnLine("  the dialog closed before the last step");
        fnStop();
        return;
    }
    if (static_cast<LONG>(GetTickCount() - m_deadline) > 0) {
        fnLine("  giving up: a step took too long; pressing Cancel");
        // Stopped before Cancel is posted, so no further step runs while the dialog closes. The
        // step never becomes Done, and the command reports failure.
        fnStop();
        PostMessageA(m_dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    fnStep(*dialog);
}

void CClipAnswer::fnStep(CuAdvanceAudioDlg& d) {
    switch (m_step) {
    case Step::Find:
    case Step::Done:
        break;
    case Step::Open: {
        // Waits until nothing is left to paint, so the first picture shows the finished window,
        // but goes on after two seconds in any case.
        if (!fnPainted() && fnWaited() < 2000) return;
        char caption[260] = {};
        GetWindowTextA(m_dialog, caption, sizeof caption);
        fnLine("  window:  \"%s\"", caption);
        HWND list = fnItem(IDC_CLIP_LIST);
        const int count = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
        const int chosen = static_cast<int>(SendMessageA(list, CB_GETCURSEL, 0, 0));
        std::string entries;
        for (int i = 0; i < count; ++i) {
            char entry[520] = {};
            // The length leaves out the terminator, so at most 519 characters fit. A longer entry
            // is listed as empty text.
            if (SendMessageA(list, CB_GETLBTEXTLEN, i, 0) < static_cast<LRESULT>(sizeof entry))
                SendMessageA(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry));
            entries += i == chosen ? std::string(" [") + entry + "]" : std::string(" ") + entry;
        }
        fnLine("  clip list (%d, the shown one in brackets):%s", count, entries.c_str());
        fnLine("  length:  %s", fnText(IDC_CLIP_SELLENGTH).c_str());
        fnLine("  marks:   in %s, out %s; thumb %s, time code %s", fnClock(d.m_nMarkIn).c_str(),
               fnClock(d.m_nMarkOut).c_str(), fnClock(fnThumb(d)).c_str(), fnClock(fnTimeCode(d)).c_str());
        fnLine("  fades:   %s", fnFadeSwitches().c_str());
        fnPicture("clip-1-open.png");
        fnGo(Step::Play);
        return;
    }
    case Step::Play:
        // Read before the click is posted, so that the first movement of playback counts as a
        // change.
        m_startCode = m_lastCode = fnTimeCode(d);
        if (!fnClick(IDC_CLIP_PLAY)) {
            fnLine("  preview: Play is disabled, the clip cannot be played (%s)", fnText(IDC_CLIP_SELLENGTH).c_str());
            fnGo(Step::DragIn);
            return;
        }
        fnLine("  pressing Play (mouse) with the thumb at %s: the selection from the in mark %s",
               fnClock(fnThumb(d)).c_str(), fnClock(d.m_nMarkIn).c_str());
        fnGo(Step::WaitPlay);
        return;
    case Step::WaitPlay: {
        // The first play of a process opens the sound device: allow for it.
        const int code = fnTimeCode(d);
        if (code != m_startCode) {
            fnLine("  preview: started, the time code moved from %s to %s after %lu ms, thumb at %s",
                   fnClock(m_startCode).c_str(), fnClock(code).c_str(), fnWaited(), fnClock(fnThumb(d)).c_str());
            m_lastCode = code;
            fnGo(Step::Listen);
        } else if (fnWaited() > 6000) {
            fnLine("  preview: DID NOT START, the time code stayed at %s for %lu ms (thumb at %s)",
                   fnClock(code).c_str(), fnWaited(), fnClock(fnThumb(d)).c_str());
            fnPicture("clip-2-play.png");
            fnGo(Step::DragIn);
        }
        return;
    }
    case Step::Listen: {
        // Two seconds of the clip, or less when the selection ends first
        // (the thumb then goes back to the in mark).
        const int code = fnTimeCode(d);
        // The code falls when playback returns to the in mark: after 150, a reading of 0 means the
        // selection has ended. The highest value is kept, so the report below still says how far
        // it got.
        const bool ended = code < m_lastCode;
        m_lastCode = std::max(m_lastCode, code);
        // Units are hundredths, so 200 is two seconds of the clip. The four-second limit on real
        // time ends the wait when playback is slow or stalls.
        if (!ended && code < m_startCode + 200 && fnWaited() < 4000) return;
        fnLine("  preview: heard up to %s, thumb at %s", fnClock(m_lastCode).c_str(), fnClock(fnThumb(d)).c_str());
        fnPicture("clip-2-playing.png");
        if (ended) {
            fnLine("  preview: the selection played to its end; the thumb is back at %s", fnClock(code).c_str());
            fnGo(Step::DragIn);
            return;
        }
        fnLine("  pressing Space to pause");
        fnKey(VK_SPACE);
        // The key is only queued at this point, so this reading is from before the pause. It gives
        // WaitPause a value to compare with, and the still time starts here.
        m_lastCode = fnTimeCode(d);
        m_stillSince = GetTickCount();
        fnGo(Step::WaitPause);
        return;
    }
    case Step::WaitPause: {
        // Paused once the time code has held still for a few updates of the player.
        const int code = fnTimeCode(d);
        if (code != m_lastCode) {
            m_lastCode = code;
            m_stillSince = GetTickCount();
        }
        // At 30 ms a tick this takes about ten unchanged readings. Each change above restarts the
        // count, and a code still moving after three seconds is reported and the walk goes on.
        if (GetTickCount() - m_stillSince >= 300) {
            fnLine("  preview: paused at %s", fnClock(code).c_str());
            fnGo(Step::DragIn);
        } else if (fnWaited() > 3000) {
            fnLine("  preview: Space did not pause, the time code is still moving (%s)", fnClock(code).c_str());
            fnGo(Step::DragIn);
        }
        return;
    }
    case Step::DragIn:
    case Step::DragOut: {
        const bool in = m_step == Step::DragIn;
        // For a two-minute clip m_nEnd is 12000, so the targets are 3000 (0:30.00) and 9000
        // (1:30.00). The in mark is thus set before the out mark.
        m_dragTarget = in ? d.m_nEnd / 4 : d.m_nEnd * 3 / 4;
        if (!fnDragTo(d, m_dragTarget)) {
            fnLine("  the slider is disabled: no thumb to move");
            // Without a thumb neither mark can be placed, so the remaining drags and the fades are
            // skipped and the dialog is closed with OK.
            fnGo(Step::Ok);
            return;
        }
        fnGo(in ? Step::ReleaseIn : Step::ReleaseOut);
        return;
    }
    case Step::ReleaseIn:
    case Step::ReleaseOut:
        fnRelease(d);
        // The argument is worked out from the old step before fnGo replaces it.
        fnGo(m_step == Step::ReleaseIn ? Step::MarkIn : Step::MarkOut);
        return;
    case Step::MarkIn:
    case Step::MarkOut: {
        const bool in = m_step == Step::MarkIn;
        fnLine("  thumb dragged towards %s (%s of the clip): thumb at %s, time code %s", fnClock(m_dragTarget).c_str(),
               in ? "a quarter" : "three quarters", fnClock(fnThumb(d)).c_str(), fnClock(fnTimeCode(d)).c_str());
        const int id = in ? IDC_CLIP_MARKIN : IDC_CLIP_MARKOUT;
        // A disabled mark button is reported but does not end the walk: after Mark In comes the
        // second drag, after Mark Out the fades.
        if (!fnUsable(id)) {
            fnLine("  %s is disabled (%s)", in ? "Mark In" : "Mark Out", fnText(IDC_CLIP_SELLENGTH).c_str());
            fnGo(in ? Step::DragOut : Step::Fades);
            return;
        }
        // The in mark by its key, the out mark by its button: both roads a user takes.
        if (in) {
            fnLine("  pressing I (Mark In)");
            fnKey('I');
        } else {
            fnLine("  pressing Mark Out (mouse)");
            fnClick(id);
        }
        // The key or click is still in the queue, so the new marks are read one tick later.
        fnGo(in ? Step::ShowIn : Step::ShowOut);
        return;
    }
    case Step::ShowIn:
    case Step::ShowOut: {
        const bool in = m_step == Step::ShowIn;
        fnLine("  marks:   in %s, out %s; length: %s", fnClock(d.m_nMarkIn).c_str(), fnClock(d.m_nMarkOut).c_str(),
               fnText(IDC_CLIP_SELLENGTH).c_str());
        fnPicture(in ? "clip-3-markin.png" : "clip-4-markout.png");
        fnGo(in ? Step::DragOut : Step::Fades);
        return;
    }
    case Step::Fades: {
        bool any = false;
        for (int id : {IDC_CLIP_FADEIN, IDC_CLIP_FADEOUT}) {
            // A hidden or disabled switch is passed over. Both clicks may be queued in the same
            // tick, and they are handled in that order.
            if (!fnUsable(id)) continue;
            any = true;
            fnLine("  pressing %s (mouse)", id == IDC_CLIP_FADEIN ? "Fade In" : "Fade Out");
            fnClick(id);
        }
        if (!any) fnLine("  no fade switch to press");
        fnGo(any ? Step::ShowFades : Step::Ok);
        return;
    }
    case Step::ShowFades: {
        fnLine("  fades:   %s", fnFadeSwitches().c_str());
        fnPicture("clip-5-fades.png");
        fnGo(Step::Ok);
        return;
    }
    case Step::Ok:
        fnLine("  pressing OK (mouse)");
        // The timer is stopped and Done is set before the click: a tick after the dialog has gone
        // would report that it closed too early. If the button cannot be clicked, the OK command
        // is posted in its place.
        fnStop();
        m_step = Step::Done;
        if (!fnClick(IDC_CLIP_OK)) PostMessageA(m_dialog, WM_COMMAND, IDOK, 0);
        return;
    }
}

std::string CClipAnswer::fnText(int id) const {
    char text[520] = {};
    GetWindowTextA(fnItem(id), text, sizeof text);
    return text;
}

std::string CClipAnswer::fnFadeSwitches() const {
    std::string fades;
    // Hidden switches are left out, so the text may read Fade In on, Fade Out off, or name just
    // one of them.
    for (int id : {IDC_CLIP_FADEIN, IDC_CLIP_FADEOUT})
        if (IsWindowVisible(fnItem(id)))
            fades += std::string(fades.empty() ? "" : ", ") + (id == IDC_CLIP_FADEIN ? "Fade In " : "Fade Out ") +
                     (SendMessageA(fnItem(id), BM_GETCHECK, 0, 0) == BST_CHECKED ? "on" : "off");
    return fades.empty() ? "no switch shown" : fades;
}

bool CClipAnswer::fnClick(int id) {
    HWND control = fnItem(id);
    if (!fnUsable(id)) return false;
    RECT rc;
    GetClientRect(control, &rc);
    // A client rectangle starts at 0,0, so half its right and bottom edges is the middle, in the
    // coordinates mouse messages carry.
    const LPARAM at = MAKELPARAM(rc.right / 2, rc.bottom / 2);
    PostMessageA(control, WM_MOUSEMOVE, 0, at);
    PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(control, WM_LBUTTONUP, 0, at);
    return true;
}

void CClipAnswer::fnKey(UINT vk) {
    HWND focus = GetFocus();
    // Keys go to the focused control as from a keyboard, but to the dialog itself when the focus
    // is missing or lies outside it.
    HWND to = focus && (focus == m_dialog || IsChild(m_dialog, focus)) ? focus : m_dialog;
    // The scan code sits in bits 16 to 23 above a repeat count of 1. Key up also sets bits 30 and
    // 31, for a key that was down and is now released: Space, scan code 0x39, gives 0x00390001 and
    // then 0xC0390001.
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(vk, 0)) << 16;
    PostMessageA(to, WM_KEYDOWN, vk, 1 | scan);
    PostMessageA(to, WM_KEYUP, vk, 1 | scan | (3u << 30));
}

bool CClipAnswer::fnDragTo(CuAdvanceAudioDlg& d, int value) {
    HWND slider = d.m_slider.m_hWnd;
    if (!slider || !IsWindowEnabled(slider) || !IsWindowVisible(slider)) return false;
    const RECT& thumb = d.m_slider.ThumbRect();
    const int y = (thumb.top + thumb.bottom) / 2, from = (thumb.left + thumb.right) / 2;
    // The value is held at 0 or above, since a negative one would turn into a huge unsigned
    // number. The point is kept for fnRelease.
    m_dragAt = {d.m_slider.PreviewX(static_cast<UINT>(std::max(value, 0))), y};
    PostMessageA(slider, WM_MOUSEMOVE, 0, MAKELPARAM(from, y));
    PostMessageA(slider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from, y));
    // A stop halfway makes it a drag with real movement: from x 40 to 200 the moves go to 120 and
    // then 200.
    PostMessageA(slider, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((from + m_dragAt.x) / 2, y));
    PostMessageA(slider, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(m_dragAt.x, y));
    return true;
}

void CClipAnswer::fnRelease(CuAdvanceAudioDlg& d) {
    // Released at the point where fnDragTo stopped, so the release does not move the thumb
    // elsewhere. fnDragTo must have run first.
    if (d.m_slider.m_hWnd) PostMessageA(d.m_slider.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(m_dragAt.x, m_dragAt.y));
}

int CClipAnswer::fnTimeCode(CuAdvanceAudioDlg& d) const {
    // Without a time code the thumb is all the user has.
    return d.m_timeCode.m_hWnd ? d.m_timeCode.fnGetTime() : fnThumb(d);
}

bool CClipAnswer::fnPainted() const {
    RECT rc;
    // The dialog's own area is asked first, then its visible children, which have update areas of
    // their own.
    if (GetUpdateRect(m_dialog, &rc, FALSE)) return false;
    bool pending = false;
    EnumChildWindows(m_dialog, fnChildPending, reinterpret_cast<LPARAM>(&pending));
    return !pending;
}

void CClipAnswer::fnPicture(const char* name) {
    fnLine("  picture: %s %s", name, fnSaveWindowPng(m_dialog, name) ? "saved" : "NOT saved");
}

} // namespace

int fnRunClipCommand(const std::vector<std::string>& args) {
    Options o;
    if (!fnParse(args, o)) {
        fnLine("%s", kUsage);
        return 2;
    }
    // Sized once: addresses of these records are handed to the dialog below, and growing the
    // vector would move them.
    std::vector<_AUDIO_DATA_> records(o.files.size());
    g_clipNames.clear();
    for (size_t i = 0; i < o.files.size(); ++i) {
        char full[MAX_PATH * 2] = {};
        char* name = nullptr;
        const DWORD n = GetFullPathNameA(o.files[i].c_str(), sizeof full, full, &name);
        // The length leaves out the terminator, so a path as long as the field is refused, and the
        // n + 1 bytes copied below fit with their terminator. A result of 0 means the call failed.
        if (!n || n >= sizeof records[i].szFileName) {
            fnLine("clip: %s: the path does not fit a clip record (%u characters at most)", o.files[i].c_str(),
                   static_cast<unsigned>(sizeof records[i].szFileName - 1));
            return 2;
        }
        _AUDIO_DATA_& r = records[i];
        // Clears the fields that are not set here. The same times and fades then go into each
        // record.
        std::memset(&r, 0, sizeof r);
        std::memcpy(r.szFileName, full, n + 1);
        r.dStartTime = o.start;
        r.dEndTime = o.end;
        r.dwFadeIn = o.fadeIn ? kFadeOn : 0;
        r.dwFadeOut = o.fadeOut ? kFadeOn : 0;
        // The name points at the last part of the full path and is null when the path ends in a
        // backslash; the whole path then stands in.
        g_clipNames.push_back(name ? name : full);
    }
    const bool many = records.size() > 1;
    const char* entry = many ? "ulShowAdvanceAudioDBEx" : "ulShowAdvanceAudioDB";
    fnLine("clip dialog (%s%s), fade mode %lu, caption %s%s%s", entry,
           many ? (", " + std::to_string(records.size()) + " clips named by their file names, opening the first")
                      .c_str()
                : "",
           o.fadeMode, o.hasTitle ? "\"" : "", o.hasTitle ? o.title.c_str() : "the default", o.hasTitle ? "\"" : "");
    fnPrintRecords("records handed to the dialog:", records);
    CAudioDataArray array;
    for (_AUDIO_DATA_& r : records)
        array.Add(&r);
    const char* title = o.hasTitle ? o.title.c_str() : nullptr;
    int result;
    bool finished;
    {
        // Created before the modal call, which does not return until the dialog has closed. The
        // scope ends the timer before the results are printed, so the outcome is copied out first.
        CClipAnswer answer(o.autoAnswer);
        result = many ? ulShowAdvanceAudioDBEx(0, &array, title, nullptr, o.fadeMode, fnClipNames)
                      : ulShowAdvanceAudioDB(&records[0], title, nullptr, o.fadeMode);
        finished = answer.finished();
    }
    fnLine("%s returned %s", entry, fnResultName(result));
    fnPrintRecords("records after the dialog:", records);
    // An automatic run succeeds only if the walk itself reached OK; a dialog closed by hand midway
    // gives 1 even with IDOK. Without --auto, Cancel is as good an ending as OK.
    if (o.autoAnswer) return result == IDOK && finished ? 0 : 1;
    return result == IDOK || result == IDCANCEL ? 0 : 1;
}

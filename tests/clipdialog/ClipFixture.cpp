/*
 * Builds the audio clips and clip records for the dialog tests, then runs the real modal dialog
 * and acts on it from inside. A test fills a record, passes it with a callback to a run function,
 * and the callback gets the window and its C++ object once the dialog is up. Input helpers queue
 * or send messages and drain the queue before returning, so a check on the next line sees their
 * effect. The callback has to close the dialog, since the run function returns only when the modal
 * loop ends.
 */
#include "ClipFixture.h"
#include "ClipDialogRC.h"
#include "FileCheckFixtures.h"
#include "MelvoxRC.h"
#include "ModalDriver.h"
#include "corcomm.h"
#include <gtest/gtest.h>
#include <cstring>

namespace cliptest {

namespace {
const std::string kSox = "/usr/bin/sox -n ";
const std::string kFfmpeg = "/usr/bin/ffmpeg -nostdin -y -loglevel error ";
} // namespace

const Clips& clips() {
    // The static local runs the tools on the first call only; later calls return the same paths.
    static const Clips made = [] {
        using filecheck::make;
        Clips c;
        c.wav30 = make("tone30.wav", kSox + "-r 44100 -c 2 -b 16 {out} synth 30 sine 440 vol 0.3");
        c.mp3At22k = make("tone30_22k.mp3", kFfmpeg + "-f lavfi -i sine=frequency=440:sample_rate=22050:duration=30 "
                                                      "-ac 2 -c:a libmp3lame -b:a 64k {out}");
        c.mp3At44k = make("tone30_44k.mp3", kFfmpeg + "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=30 "
                                                      "-ac 2 -c:a libmp3lame -b:a 128k {out}");
        c.shortWav = make("short.wav", kSox + "-r 22050 -c 1 -b 16 {out} synth 0.6 sine 440");
        c.exactWav = make("exact.wav", kSox + "-r 44100 -c 1 -b 16 {out} synth 90.5 sine 440 vol 0.3");
        c.words = filecheck::pathOf("words.wav");
        filecheck::writeBytes(c.words, std::vector<std::uint8_t>(64, 'w'));
        return c;
    }();
    return made;
}

HostRecord record(const std::string& path, double start, double end, DWORD fadeIn, DWORD fadeOut) {
    HostRecord r;
    // The non-zero fill comes first, so fields not set below, and the tail, hold 0x5A bytes
    // instead of convenient zeros.
    std::memset(&r, 0x5A, sizeof r);
    // Zeroing the name and copying at most size - 1 bytes keeps it terminated; a longer path is
    // cut.
    std::memset(r.data.szFileName, 0, sizeof r.data.szFileName);
    std::strncpy(r.data.szFileName, path.c_str(), sizeof r.data.szFileName - 1);
    r.data.dStartTime = start;
    r.data.dEndTime = end;
    r.data.dwFadeIn = fadeIn;
    r.data.dwFadeOut = fadeOut;
    return r;
}

namespace {
// The driver must exist before show(), which blocks until the dialog closes.
int run(const Drive& drive, const std::function<int()>& show) {
    testsupport::ModalDriver driver("#32770", [&](HWND wnd) {
        // The permanent map yields only the object really attached to the window, or null, never a
        // temporary CWnd that the cast would mistake for the dialog.
        auto* dialog = static_cast<CuAdvanceAudioDlg*>(CWnd::FromHandlePermanent(wnd));
        if (!dialog) {
            ADD_FAILURE() << "the clip dialog object is not behind its window";
            ::PostMessageA(wnd, WM_CLOSE, 0, 0);
            return;
        }
        drive(wnd, *dialog);
    });
    const int result = show();
    EXPECT_TRUE(driver.fired()) << "the dialog came up";
    EXPECT_FALSE(driver.timedOut());
    return result;
}
} // namespace

int runOne(_AUDIO_DATA_* clip, const Drive& drive, unsigned long fadeMode, const char* title) {
    return run(drive, [&] { return ulShowAdvanceAudioDB(clip, title, nullptr, fadeMode); });
}

int runMany(int index, CAudioDataArray* list, PFN_GETCLIPNAMES names, const Drive& drive, unsigned long fadeMode) {
    return run(drive, [&] { return ulShowAdvanceAudioDBEx(index, list, nullptr, nullptr, fadeMode, names); });
}

void pump(HWND dialog) {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A message consumed by pre-translation must not be dispatched as well, or a key would act
        // twice.
        if (CWnd::WalkPreTranslateTree(dialog, &msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

void pressKey(HWND dialog, UINT vk, HWND to) {
    HWND target = to ? to : (::GetFocus() ? ::GetFocus() : dialog);
    // The scan code goes in bits 16 to 23 above a repeat count of 1: Space, scan code 0x39, gives
    // 0x00390001, and its release adds bits 30 and 31.
    const LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyA(vk, 0)) << 16;
    ::PostMessageA(target, WM_KEYDOWN, vk, 1 | scan);
    ::PostMessageA(target, WM_KEYUP, vk, 1 | scan | (3u << 30));
    pump(dialog);
}

void click(HWND dialog, int id) {
    testsupport::pressButton(dialog, id);
    pump(dialog);
}

std::string text(HWND dialog, int id) {
    return testsupport::windowText(::GetDlgItem(dialog, id));
}

bool visible(HWND dialog, int id) {
    // Also false while the dialog itself is hidden, because IsWindowVisible checks the parents
    // too.
    return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE;
}

bool enabled(HWND dialog, int id) {
    return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE;
}

RECT rectOf(HWND dialog, int id) {
    RECT rc = {};
    ::GetWindowRect(::GetDlgItem(dialog, id), &rc);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

void chooseClip(HWND dialog, int position) {
    // CB_SETCURSEL sends no notification, so CBN_SELCHANGE is sent by hand after it.
    HWND list = ::GetDlgItem(dialog, IDC_CLIP_LIST);
    ::SendMessageA(list, CB_SHOWDROPDOWN, TRUE, 0);
    pump(dialog);
    ::SendMessageA(list, CB_SETCURSEL, position, 0);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_CLIP_LIST, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    ::SendMessageA(list, CB_SHOWDROPDOWN, FALSE, 0);
    pump(dialog);
}

std::string toolTip(HWND dialog, CuAdvanceAudioDlg& d, int id) {
    char t[260] = {};
    TOOLINFOA info = {};
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.hwnd = dialog;
    // The tool is looked up by its control's window handle, not by the control id.
    info.uId = reinterpret_cast<UINT_PTR>(::GetDlgItem(dialog, id));
    info.lpszText = t;
    ::SendMessageA(d.m_toolTip.m_hWnd, TTM_GETTEXTA, sizeof t, reinterpret_cast<LPARAM>(&info));
    return t;
}

std::string resourceString(UINT id) {
    char text[260] = {};
    ::LoadStringA(ulfnGetMELVOXRCInst(), id, text, sizeof text);
    return text;
}

void moveThumb(CuAdvanceAudioDlg& d, int units) {
    d.m_slider.fnSetPos(static_cast<UINT>(units));
    d.fnRefreshPos();
}

std::string appIni() {
    char folder[MAX_PATH] = {}, name[MAX_PATH] = "DSKAUTH.ini";
    // Either call failing gives an empty path, which setFadeTimes asserts against.
    if (!corGetAppDataFolder(folder, MAX_PATH, 1, 1) || !corGetAppIni(name, MAX_PATH)) return "";
    return std::string(folder) + name;
}

void setFadeTimes(int fadeIn, int fadeOut) {
    const std::string ini = appIni();
    ASSERT_FALSE(ini.empty());
    // A null value deletes the key: -1 removes it, 1500 writes "1500".
    WritePrivateProfileStringA("BGM_INFO", "FadeInTime", fadeIn < 0 ? nullptr : std::to_string(fadeIn).c_str(),
                               ini.c_str());
    WritePrivateProfileStringA("BGM_INFO", "FadeOutTime",
                               fadeOut < 0 ? nullptr : std::to_string(fadeOut).c_str(), ini.c_str());
}

} // namespace cliptest

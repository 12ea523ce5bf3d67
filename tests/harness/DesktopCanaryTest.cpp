// Proves what lets the cursor, focus and foreground cases run in parallel:
// under this Wine a process on another desktop cannot move this desktop's
// cursor or take its foreground and focus. The control case puts the second
// process on this very desktop, where it must be seen to take them.
#include "OwnDesktop.h"
#include <windows.h>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr POINT kMine = {123, 45};
constexpr POINT kIntruder = {400, 300};

std::string argument(const char* flag) {
    const char* at = strstr(GetCommandLineA(), flag);
    if (!at) return std::string();
    at += strlen(flag);
    return std::string(at, strcspn(at, " \t\""));
}

std::string eventName(const std::string& parent, const char* what) {
    return "melvox-desktop-canary-" + parent + "-" + what;
}

void pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&m);
}

struct TopWindow {
    HWND hwnd = CreateWindowExA(0, "STATIC", "canary", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
    ~TopWindow() { DestroyWindow(hwnd); }
    // Takes the desktop's cursor, foreground and focus, and checks it has them.
    void takeEverything(POINT cursor) const {
        SetForegroundWindow(hwnd);
        SetFocus(hwnd);
        SetCursorPos(cursor.x, cursor.y);
        pump();
        POINT p{};
        GetCursorPos(&p);
        EXPECT_EQ(cursor.x, p.x);
        EXPECT_EQ(hwnd, GetForegroundWindow());
    }
};

// The second process: takes the cursor, foreground and focus of its desktop,
// says so, and holds them until the first has looked.
TEST(DesktopIntruder, DISABLED_TakesCursorAndFocus) {
    const std::string parent = argument("--canary=");
    ASSERT_FALSE(parent.empty());
    TopWindow w;
    w.takeEverything(kIntruder);
    ASSERT_FALSE(::testing::Test::HasFailure());
    HANDLE taken = OpenEventA(EVENT_MODIFY_STATE, FALSE, eventName(parent, "taken").c_str());
    HANDLE checked = OpenEventA(SYNCHRONIZE, FALSE, eventName(parent, "checked").c_str());
    ASSERT_TRUE(taken && checked);
    SetEvent(taken);
    WaitForSingleObject(checked, 20000);
    CloseHandle(taken);
    CloseHandle(checked);
}

struct CanaryCase {
    const char* name;
    bool sameDesktop;
};

class Desktops : public ::testing::TestWithParam<CanaryCase> {};

TEST_P(Desktops, KeepCursorFocusAndForegroundApartBetweenProcesses) {
    ASSERT_FALSE(testsupport::ownDesktopName().empty()) << testsupport::ownDesktopError();
    TopWindow mine;
    mine.takeEverything(kMine);
    ASSERT_FALSE(HasFailure());
    POINT p{};

    const std::string id = std::to_string(GetCurrentProcessId());
    HANDLE taken = CreateEventA(nullptr, TRUE, FALSE, eventName(id, "taken").c_str());
    HANDLE checked = CreateEventA(nullptr, TRUE, FALSE, eventName(id, "checked").c_str());
    ASSERT_TRUE(taken && checked);
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string line = std::string("\"") + exe +
                       "\" --gtest_also_run_disabled_tests --gtest_filter=DesktopIntruder.DISABLED_TakesCursorAndFocus"
                       " --canary=" + id;
    if (GetParam().sameDesktop) line += " --melvox-desktop=" + testsupport::ownDesktopName();
    // The child's report would mix with this program's: it goes nowhere.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = si.hStdError = nul;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(exe, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi));
    HANDLE both[] = {taken, pi.hProcess};
    const DWORD woke = WaitForMultipleObjects(2, both, FALSE, 30000);
    pump();
    GetCursorPos(&p);
    const HWND foreground = GetForegroundWindow();
    const HWND focus = GetFocus();
    SetEvent(checked);
    WaitForSingleObject(pi.hProcess, 30000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    CloseHandle(nul);
    CloseHandle(taken);
    CloseHandle(checked);
    ASSERT_EQ(WAIT_OBJECT_0, woke) << "the second process never took its desktop's cursor and focus";

    if (GetParam().sameDesktop) {
        EXPECT_EQ(kIntruder.x, p.x) << "on one desktop the cursor is shared";
        EXPECT_NE(mine.hwnd, foreground) << "on one desktop the foreground is shared";
    } else {
        EXPECT_EQ(kMine.x, p.x);
        EXPECT_EQ(kMine.y, p.y);
        EXPECT_EQ(mine.hwnd, foreground);
        EXPECT_EQ(mine.hwnd, focus);
    }
}

INSTANTIATE_TEST_SUITE_P(, Desktops,
                         ::testing::Values(CanaryCase{"OnDesktopsOfTheirOwn", false},
                                           CanaryCase{"ControlOnOneDesktop", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

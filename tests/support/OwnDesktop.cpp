/*
 * Moves the main thread to a separate desktop during static initialisation and keeps the outcome
 * for the rest of the run. The first call of desktop() does the move, and later calls read the
 * stored result, which holds either a name or an error, never both. A gtest environment then
 * checks, before the cases run, that the move worked and that the current thread is on that
 * desktop.
 */
#include "OwnDesktop.h"
#include <windows.h>
#include <gtest/gtest.h>
#include <cstring>

namespace testsupport {
namespace {

struct Desktop {
    std::string name, error;
    HDESK handle = nullptr;
};

// Reads the raw command line, as this runs before main has its arguments. The name ends at a
// blank, tab or quote: "--melvox-desktop=abc -x" gives "abc".
std::string requestedName() {
    const char* line = GetCommandLineA();
    const char* flag = std::strstr(line, "--melvox-desktop=");
    if (!flag) return "melvox-" + std::to_string(GetCurrentProcessId());
    flag += std::strlen("--melvox-desktop=");
    return std::string(flag, std::strcspn(flag, " \t\""));
}

std::string threadDesktopName() {
    char name[256] = {};
    DWORD needed = 0;
    if (!GetUserObjectInformationA(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, name, sizeof name, &needed))
        return std::string();
    return name;
}

// Before main and before any window: a thread that owns a window or a hook
// cannot change its desktop.
Desktop moveToOwnDesktop() {
    Desktop d;
    const std::string name = requestedName();
    d.handle = CreateDesktopA(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (!d.handle) {
        d.error = "CreateDesktop(" + name + ") failed, error " + std::to_string(GetLastError());
    } else if (!SetThreadDesktop(d.handle)) {
        d.error = "SetThreadDesktop(" + name + ") failed, error " + std::to_string(GetLastError());
    } else if (threadDesktopName() != name) {
        // Both calls succeeded, yet the name read back from the thread differs, which counts as a
        // failure too.
        d.error = "the main thread is on desktop \"" + threadDesktopName() + "\", not \"" + name + "\"";
    } else {
        d.name = name;
    }
    return d;
}

// The function-local static makes the move happen once, whichever static initialiser asks first.
const Desktop& desktop() {
    static const Desktop d = moveToOwnDesktop();
    return d;
}

[[maybe_unused]] const bool movedBeforeMain = (desktop(), true);

// Every case of the program fails when it would run on the shared desktop.
class OwnDesktopCheck : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(ownDesktopError().empty()) << ownDesktopError();
        ASSERT_EQ(ownDesktopName(), threadDesktopName()) << "gtest runs the cases on another thread";
    }
};

::testing::Environment* const check = ::testing::AddGlobalTestEnvironment(new OwnDesktopCheck);

} // namespace

const std::string& ownDesktopName() {
    return desktop().name;
}

const std::string& ownDesktopError() {
    return desktop().error;
}

} // namespace testsupport

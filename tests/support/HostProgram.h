// The host program run as a user runs it: a child process beside the test
// program, whose report comes back on its stdout.
#pragma once
#include <windows.h>
#include <string>

namespace testsupport {

struct HostRun {
    DWORD exitCode = 1234; // 1234: it did not start or did not end in time
    std::string output;    // stdout and stderr together
};

// `MelvoxHost.exe ARGUMENTS` in `folder`; on `desktop` when one is named
// (a program that drives its own windows keeps its focus there), else on
// this process's.
HostRun runHostProgram(const std::string& arguments, const std::string& folder,
                       const std::string& desktop = std::string(), DWORD timeoutMs = 30000);

} // namespace testsupport

// Runs a program of the Unix host from a test under Wine: the tools that
// make or check media files (sox, ffmpeg, Python), a child Wine, a mount.
#pragma once
#include <string>

namespace testsupport {

struct UnixResult {
    bool ran = false;   // the command finished within the time allowed
    int exitCode = -1;  // -1 when it could not start or did not finish
    std::string output; // stdout and stderr together
};

// `command` is a /bin/sh command line, run in this process's current folder
// with stdin from /dev/null. Wine cannot wait on a Unix child, so the command
// leaves its exit code in a marker file when done and this polls for it.
UnixResult runUnix(const std::string& command, unsigned timeoutMs = 60000);

// Single quotes for sh.
std::string shellQuote(const std::string& text);

// The Unix path of a Windows path; the path itself outside Wine.
std::string unixPath(const std::string& windowsPath);

} // namespace testsupport

// Runs a program of the Unix host from a test under Wine: the readers that
// check our files (sox, ffprobe, Python) and the mount of a small disk.
#pragma once
#include <string>

namespace audiotest {

struct UnixResult {
    bool ran = false; // the command finished within the time allowed
    int exitCode = -1;
    std::string output; // stdout and stderr together
};

// `command` is a /bin/sh command line, run in this process's current folder.
// Wine cannot wait on a Unix child, so the command leaves its exit code in a
// file when done and this polls for it.
UnixResult runUnix(const std::string& command, unsigned timeoutMs = 30000);

// Single quotes for sh.
std::string shellQuote(const std::string& text);

} // namespace audiotest

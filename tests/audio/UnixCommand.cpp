/*
 * Runs a shell command on the Unix host from a Wine process and hands back its exit code and
 * output. runUnix wraps the command in a script that sends output to one file and the exit code to
 * another, quotes it for the Windows command line, starts /bin/sh and polls until the exit-code
 * file appears. Both files are deleted before the start and after the wait.
 */
#include "UnixCommand.h"
#include <windows.h>
#include <fstream>
#include <sstream>

namespace audiotest {

namespace {
std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
// Wine splits a Unix program's command line by the Windows rules.
std::string windowsQuote(const std::string& arg) {
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        // Backslashes are held back until the next character is known, as they only need escaping
        // before a quote: one backslash and a quote become three backslashes and a quote.
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') backslashes = backslashes * 2 + 1;
        quoted.append(backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    // Doubled so that a trailing backslash cannot escape the closing quote.
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}
} // namespace

std::string shellQuote(const std::string& text) {
    // A quote inside closes the string, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'.
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

UnixResult runUnix(const std::string& command, unsigned timeoutMs) {
    static unsigned serial = 0;
    const std::string stem =
        "unixcmd_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++serial);
    const std::string out = stem + ".out", rc = stem + ".rc";
    DeleteFileA(out.c_str());
    DeleteFileA(rc.c_str());
    // The exit code is written to a side file and renamed, so a half-written
    // code is never read.
    const std::string script = "{ " + command + " ; } >" + out + " 2>&1 </dev/null; echo $? >" + rc +
                               ".part && mv " + rc + ".part " + rc;
    std::string line = "/bin/sh -c " + windowsQuote(script);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    UnixResult result;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return result;
    if (pi.hThread) CloseHandle(pi.hThread);
    if (pi.hProcess) CloseHandle(pi.hProcess);
    for (DWORD waited = 0; waited < timeoutMs; waited += 20) {
        if (GetFileAttributesA(rc.c_str()) != INVALID_FILE_ATTRIBUTES) {
            result.ran = true;
            // The leading 0 keeps stoi from throwing on empty text and leaves a decimal code
            // unchanged.
            result.exitCode = std::stoi("0" + readWhole(rc));
            result.output = readWhole(out);
            break;
        }
        Sleep(20);
    }
    DeleteFileA(out.c_str());
    DeleteFileA(rc.c_str());
    return result;
}

} // namespace audiotest

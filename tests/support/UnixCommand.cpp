#include "UnixCommand.h"
#include <windows.h>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testsupport {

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
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') backslashes = backslashes * 2 + 1;
        quoted.append(backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

// Unique per process and call: test processes run side by side, and a
// command that timed out may still write its files later.
std::string markerStem() {
    static std::atomic<unsigned> serial{0};
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    return std::string(temp) + "unixcmd_" + std::to_string(GetCurrentProcessId()) + "_" +
           std::to_string(++serial);
}
} // namespace

std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string unixPath(const std::string& windowsPath) {
    using Fn = char*(CDECL*)(LPCWSTR);
    static const Fn toUnix = reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix) return windowsPath;
    wchar_t wide[MAX_PATH * 2];
    if (!MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide, MAX_PATH * 2)) return windowsPath;
    char* u = toUnix(wide);
    if (!u) return windowsPath;
    std::string s = u;
    HeapFree(GetProcessHeap(), 0, u);
    return s;
}

UnixResult runUnix(const std::string& command, unsigned timeoutMs) {
    const std::string stem = markerStem();
    const std::string out = stem + ".out", rc = stem + ".rc";
    DeleteFileA(out.c_str());
    DeleteFileA(rc.c_str());
    const std::string unixOut = shellQuote(unixPath(out)), unixRc = shellQuote(unixPath(rc));
    // A subshell, so an `exit` in the command still leaves its code; the code
    // is written to a side file and renamed, so a half-written one is never read.
    const std::string script = "( " + command + "\n) >" + unixOut + " 2>&1 </dev/null; echo $? >" + unixRc +
                               ".part && mv " + unixRc + ".part " + unixRc;
    std::string line = "/bin/sh -c " + windowsQuote(script);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    UnixResult result;
    // Named by its DOS path, so it starts whatever the current drive is.
    if (!CreateProcessA("Z:\\bin\\sh", &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return result;
    if (pi.hThread) CloseHandle(pi.hThread);
    if (pi.hProcess) CloseHandle(pi.hProcess);
    for (const DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(20)) {
        if (GetFileAttributesA(rc.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        result.ran = true;
        result.exitCode = std::atoi(readWhole(rc).c_str());
        result.output = readWhole(out);
        break;
    }
    DeleteFileA(out.c_str());
    DeleteFileA(rc.c_str());
    return result;
}

} // namespace testsupport

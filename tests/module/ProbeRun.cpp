/*
 * Starts the child, gives it up to a minute to end, then turns the text file it wrote into a map.
 */
#include "ProbeRun.h"
#include <windows.h>
#include <cstdio>

std::map<std::string, std::string> fnRunProbe(std::string command, const std::string& folder,
                                              const std::string& report) {
    std::map<std::string, std::string> values;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // CreateProcess may write into the command line it gets, so it needs this function's own
    // modifiable copy.
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi))
        return values;
    WaitForSingleObject(pi.hProcess, 60000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    FILE* in = std::fopen(report.c_str(), "r");
    if (!in) return values;
    char line[2048];
    while (std::fgets(line, sizeof line, in)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        // The first '=' splits the line: "a=b=c" gives key "a", value "b=c". Lines without one are
        // dropped.
        size_t eq = s.find('=');
        if (eq != std::string::npos) values[s.substr(0, eq)] = s.substr(eq + 1);
    }
    std::fclose(in);
    return values;
}

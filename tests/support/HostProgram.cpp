/*
 * Starts MelvoxHost.exe from the folder of the running executable and gathers its stdout and
 * stderr through one shared pipe. After the start, the loop alternates between draining the pipe
 * and waiting briefly on the process. The exit code is filled in only when the child ended by
 * itself, so a failed start or a forced stop leaves the default of HostRun.
 */
#include "HostProgram.h"

namespace testsupport {

HostRun runHostProgram(const std::string& arguments, const std::string& folder, const std::string& desktop,
                       DWORD timeoutMs) {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string host = self;
    host = host.substr(0, host.find_last_of('\\') + 1) + "MelvoxHost.exe";
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    HostRun run;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return run;
    // The security attributes made both ends inheritable, and CreateProcessA is told to pass on
    // inheritable handles; the child is to get the write end only.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::string desk = desktop;
    if (!desk.empty()) si.lpDesktop = &desk[0];
    PROCESS_INFORMATION pi = {};
    std::string line = "\"" + host + "\" " + arguments;
    const BOOL started = CreateProcessA(host.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr,
                                        folder.c_str(), &si, &pi);
    CloseHandle(writeEnd);
    if (started) {
        // Read as it comes, so a full pipe never stalls the child; a child
        // that outlives the bound is ended, and its output so far kept.
        const DWORD deadline = GetTickCount() + timeoutMs;
        for (bool ended = false;;) {
            DWORD ready = 0;
            char buffer[4096];
            DWORD got = 0;
            if (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &ready, nullptr) && ready &&
                ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got) {
                run.output.append(buffer, got);
                continue;
            }
            // The end of the process is acted on one pass later, once the pipe is found empty, so
            // output written just before the exit is still collected.
            if (ended) break;
            ended = WaitForSingleObject(pi.hProcess, 20) == WAIT_OBJECT_0;
            // The signed difference copes with the tick count wrapping: with a deadline of 0x10
            // and a count of 0xFFFFFFF0 it is -32, not yet due.
            if (!ended && static_cast<LONG>(GetTickCount() - deadline) > 0) {
                TerminateProcess(pi.hProcess, 1234);
                run.output += "\n(the host did not end in time and was stopped)\n";
                WaitForSingleObject(pi.hProcess, 5000);
                break;
            }
            if (ended) GetExitCodeProcess(pi.hProcess, &run.exitCode);
        }
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(readEnd);
    return run;
}

} // namespace testsupport

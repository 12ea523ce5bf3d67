/*
 * Runs one host command per process and hands its result to the system as the exit code.
 * InitInstance picks the command from the first argument, and since it returns FALSE on each path,
 * the class library starts no main message loop and goes on to ExitInstance, which returns
 * m_exitCode. A command line that matches no command falls through to a walk-through of startup
 * facts, a dialog from the resource module and the error functions. The walk-through's steps can
 * only set m_exitCode to 1, so one failed step marks the whole run as failed while the later steps
 * still print.
 */
#include "MelvoxHostApp.h"
#include "AutoAnswer.h"
#include "ClipCommand.h"
#include "PartnerCommand.h"
#include "RecordCommand.h"
#include "VoiceTestCommand.h"
#include "ConsoleLine.h"
#include "Melvox.h"
#include "MelvoxRC.h"
#include "TimeCodeDemo.h"
#include "window/WindowMode.h"
#include "corcomm.h"
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

CMelvoxHostApp theApp;

namespace {
std::string fnModulePath(HMODULE module) {
    char path[MAX_PATH] = {};
    // The null test comes first because GetModuleFileNameA(nullptr) would give the path of the
    // host's own executable instead of "(none)".
    if (!module || !GetModuleFileNameA(module, path, sizeof path)) return "(none)";
    return path;
}

// "Description version" from a module's version record, empty without one.
std::string fnVersionOf(const std::string& path) {
    DWORD unused = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &unused);
    if (!size) return "";
    std::vector<char> data(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, data.data())) return "";
    std::string result;
    // Only the US English, Unicode string table is looked up, and a key it lacks is skipped. value
    // points into data, so the text is copied before the buffer goes.
    for (const char* key :
         {"\\StringFileInfo\\040904b0\\FileDescription", "\\StringFileInfo\\040904b0\\FileVersion"}) {
        char* value = nullptr;
        UINT length = 0;
        if (VerQueryValueA(data.data(), key, reinterpret_cast<void**>(&value), &length) && length) {
            if (!result.empty()) result += ' ';
            result += value;
        }
    }
    return result;
}
} // namespace

CMelvoxHostApp::CMelvoxHostApp() : CWinApp("Melvox Host") {}

BOOL CMelvoxHostApp::InitInstance() {
    // A lone --auto also means window mode, so __argc == 2 doubles as its automatic flag.
    if (__argc == 1 || (__argc == 2 && std::strcmp(__argv[1], "--auto") == 0)) {
        m_exitCode = fnRunWindowMode(__argc == 2);
        return FALSE;
    }
    if (__argc >= 2 && std::strcmp(__argv[1], "record") == 0) {
        CRecordCommand command;
        m_exitCode = command.fnRun(std::vector<std::string>(__argv + 2, __argv + __argc));
        // The window goes while command is still a whole CRecordCommand, not from the base class
        // destructor; if fnRun returned before creating one, DestroyWindow just returns FALSE.
        command.DestroyWindow();
        return FALSE;
    }
    if (__argc >= 2 && std::strcmp(__argv[1], "voicetest") == 0) {
        m_exitCode = fnRunVoiceTestCommand(std::vector<std::string>(__argv + 2, __argv + __argc));
        return FALSE;
    }
    if (__argc >= 2 && std::strcmp(__argv[1], "clip") == 0) {
        m_exitCode = fnRunClipCommand(std::vector<std::string>(__argv + 2, __argv + __argc));
        return FALSE;
    }
    if (__argc >= 2 && std::strcmp(__argv[1], "partner") == 0) {
        m_exitCode = fnRunPartnerCommand(std::vector<std::string>(__argv + 2, __argv + __argc));
        return FALSE;
    }
    // Looked for anywhere in the command line, not as a particular argument.
    m_auto = std::strstr(m_lpCmdLine ? m_lpCmdLine : "", "--auto") != nullptr;
    fnLine("MelvoxHost: %s", m_auto ? "answering its own windows (--auto)" : "interactive");
    if (fnIsTimeCodeCommand(m_lpCmdLine)) {
        m_exitCode = fnRunTimeCodeDemo(m_auto);
        return FALSE;
    }
    fnShowStartup();
    fnRunResourceDialog();
    fnReportError();
    fnLine("MelvoxHost: done");
    return FALSE; // no main window: the walk-through is the whole run
}

int CMelvoxHostApp::ExitInstance() {
    CWinApp::ExitInstance();
    return m_exitCode;
}

void CMelvoxHostApp::fnShowStartup() {
    fnLine("Melvox loaded:     %s", fnModulePath(GetModuleHandleA("Melvox.dll")).c_str());
    HINSTANCE rc = ufnGetResourceModule();
    std::string rcPath = fnModulePath(rc);
    fnLine("resource module:   %s%s", rc ? "" : "not found ", rcPath.c_str());
    if (rc) fnLine("  version record:  %s", fnVersionOf(rcPath).c_str());
    if (!rc) m_exitCode = 1;
    fnLine("image folder:      %s", *ufnGetModuleImageFolder() ? ufnGetModuleImageFolder() : "(none)");
    fnLine("Msimg32.dll:       %s",
           ufnGetMsimg32Module() ? "loaded" : "not available (Melvox works without it)");
}

void CMelvoxHostApp::fnRunResourceDialog() {
    fnLine("dialog %d from the resource module, under the resource switch:", IDD_MELVOXRC_PROBE);
    // Kept to check that ufnDoModalInResourceModule puts the handle back: the host's later
    // resource lookups depend on it.
    HINSTANCE before = AfxGetResourceHandle();
    CDialog dialog(IDD_MELVOXRC_PROBE);
    int result;
    {
        AutoAnswer answer(m_auto, IDOK);
        result = ufnDoModalInResourceModule(&dialog);
    }
    fnLine("  DoModal returned %s", result == IDOK       ? "IDOK"
                                    : result == IDCANCEL ? "IDCANCEL"
                                                         : "-1 (not created)");
    bool restored = AfxGetResourceHandle() == before;
    fnLine("  resource handle afterwards: %s", restored ? "the host's again" : "NOT restored");
    // Cancel counts as a failure too, so an interactive run must end the dialog with OK to exit
    // with 0.
    if (result != IDOK || !restored) m_exitCode = 1;
}

void CMelvoxHostApp::fnReportError() {
    // Start with nothing pending, so that what is read back below is the error recorded here.
    corResetDllErrInfo();
    fnLine("recording a pending error: string 40801, code 5000, capture thread (19072)");
    ufnSetErrorByStringID(40801, 5000, 2, 19072, 1, 1);
    CORERRINFO info = {};
    if (!corGetDllErrInfo(&info)) {
        fnLine("  nothing is pending");
        m_exitCode = 1;
        return;
    }
    fnLine("  pending: \"%s\" code %d severity %d module %d function %d place %d", info.szText, info.nCode,
           info.nSeverity, info.nModuleId, info.nFuncIndex, info.nPlaceIndex);
    fnLine("showing it as a host does (corShowErrMessage):");
    int result;
    {
        AutoAnswer answer(m_auto, IDOK);
        result = corShowErrMessage(nullptr);
    }
    fnLine("  message box returned %s", result == IDOK ? "IDOK" : "something else");
    fnLine("  pending afterwards: %s", corGetDllErrInfo(nullptr) ? "still pending" : "none");
    // Showing the message is expected to consume the error: one still pending afterwards fails the
    // run, as does any answer but OK.
    if (result != IDOK || corGetDllErrInfo(nullptr)) m_exitCode = 1;

    fnLine("Melvox's own message for string 40810 (ufnShowErrorByStringID):");
    {
        AutoAnswer answer(m_auto, IDOK);
        result = ufnShowErrorByStringID(nullptr, 40810);
    }
    fnLine("  message box returned %s", result == IDOK ? "IDOK" : "something else");
    if (result != IDOK) m_exitCode = 1;
}

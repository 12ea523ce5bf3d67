// A resource module without template 1000: the dialog cannot be created and
// ulShowVoiceTestDlg returns -1. Run in a child process that loads Melvox
// beside such a copy of MelvoxRC.dll.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>

namespace {
std::string fnBinFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string s(path);
    return s.substr(0, s.rfind('\\') + 1);
}

struct Copy {
    HMODULE from;
    HANDLE to;
};

BOOL CALLBACK fnLanguage(HMODULE module, LPCSTR type, LPCSTR name, WORD language, LONG_PTR lp) {
    auto* c = reinterpret_cast<Copy*>(lp);
    if (IS_INTRESOURCE(type) && type == RT_DIALOG && IS_INTRESOURCE(name) && LOWORD(name) == 1000)
        return TRUE;
    HRSRC found = FindResourceExA(module, type, name, language);
    void* data = found ? LockResource(LoadResource(module, found)) : nullptr;
    if (data) UpdateResourceA(c->to, type, name, language, data, SizeofResource(module, found));
    return TRUE;
}

BOOL CALLBACK fnName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR lp) {
    EnumResourceLanguagesA(module, type, name, fnLanguage, lp);
    return TRUE;
}

BOOL CALLBACK fnType(HMODULE module, LPSTR type, LONG_PTR lp) {
    EnumResourceNamesA(module, type, fnName, lp);
    return TRUE;
}

class ProbeCopy {
public:
    ProbeCopy() {
        char temp[MAX_PATH] = {};
        GetTempPathA(sizeof temp, temp);
        m_folder = std::string(temp) + "voicetest probe " + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(m_folder.c_str(), nullptr);
        const std::string bin = fnBinFolder();
        WIN32_FIND_DATAA fd;
        HANDLE find = FindFirstFileA((bin + "*.dll").c_str(), &fd);
        if (find != INVALID_HANDLE_VALUE) {
            do
                copy(bin + fd.cFileName, fd.cFileName);
            while (FindNextFileA(find, &fd));
            FindClose(find);
        }
        copy(bin + "voicetest_probe.exe", "voicetest_probe.exe");
    }
    ~ProbeCopy() {
        for (const std::string& f : m_files)
            DeleteFileA(f.c_str());
        RemoveDirectoryA(m_folder.c_str());
    }
    // The copy's MelvoxRC.dll rewritten with every resource but dialog 1000.
    bool removeTemplate() {
        const std::string rc = m_folder + "MelvoxRC.dll";
        HMODULE original =
            LoadLibraryExA((fnBinFolder() + "MelvoxRC.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        HANDLE update = original ? BeginUpdateResourceA(rc.c_str(), TRUE) : nullptr;
        if (!update) return false;
        Copy c{original, update};
        EnumResourceTypesA(original, fnType, reinterpret_cast<LONG_PTR>(&c));
        const bool written = EndUpdateResourceA(update, FALSE) != 0;
        FreeLibrary(original);
        HMODULE data = LoadLibraryExA(rc.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        const bool gone = written && data && !FindResourceA(data, MAKEINTRESOURCEA(1000), RT_DIALOG) &&
                          FindResourceA(data, MAKEINTRESOURCEA(5001), RT_BITMAP);
        if (data) FreeLibrary(data);
        return gone;
    }
    DWORD run() const {
        std::string command = "\"" + m_folder + "voicetest_probe.exe\"";
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, m_folder.c_str(), &si,
                            &pi))
            return 0;
        WaitForSingleObject(pi.hProcess, 60000);
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        return code;
    }

private:
    void copy(const std::string& from, const char* name) {
        const std::string to = m_folder + name;
        if (CopyFileA(from.c_str(), to.c_str(), FALSE)) m_files.push_back(to);
    }
    std::string m_folder;
    std::vector<std::string> m_files;
};

TEST(VoiceTestTemplate, MissingTemplateGivesMinusOne) {
    ProbeCopy probe;
    EXPECT_EQ(100u + IDCANCEL, probe.run()) << "with the template the dialog comes up (and is cancelled)";
    ASSERT_TRUE(probe.removeTemplate());
    EXPECT_EQ(100u - 1, probe.run());
}
} // namespace

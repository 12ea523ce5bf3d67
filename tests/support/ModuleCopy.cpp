/*
 * Builds a private folder of DLLs plus one program, rewrites resources in those copies and runs
 * the program there. To take a resource out, the build's own DLL is enumerated by type, then name,
 * then language, and each entry except the unwanted one is written into the emptied copy. A
 * Rewrite travels through the three callbacks as their LONG_PTR argument. The destructor deletes
 * the files that were copied and then the folder.
 */
#include "ModuleCopy.h"

namespace testsupport {
namespace {
// Keeps the trailing backslash, so file names can be appended directly: "C:\out\t.exe" gives
// "C:\out\".
std::string fnBinFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string s(path);
    return s.substr(0, s.rfind('\\') + 1);
}

struct Rewrite {
    HANDLE to;
    LPCSTR type;
    WORD id;
};

bool fnSame(LPCSTR a, LPCSTR b) {
    // A resource type is either a small integer carried in the pointer or a real string. An
    // integer must not reach lstrcmpiA, which would read it as an address, so here the pointer
    // values are compared, and an integer never equals a string.
    if (IS_INTRESOURCE(a) || IS_INTRESOURCE(b)) return a == b;
    return lstrcmpiA(a, b) == 0;
}

BOOL CALLBACK fnLanguage(HMODULE module, LPCSTR type, LPCSTR name, WORD language, LONG_PTR lp) {
    auto* r = reinterpret_cast<Rewrite*>(lp);
    // The language is not compared, so the resource is left out in all its languages. TRUE keeps
    // the enumeration going.
    if (fnSame(type, r->type) && IS_INTRESOURCE(name) && LOWORD(name) == r->id) return TRUE;
    HRSRC found = FindResourceExA(module, type, name, language);
    void* data = found ? LockResource(LoadResource(module, found)) : nullptr;
    if (data) UpdateResourceA(r->to, type, name, language, data, SizeofResource(module, found));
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
} // namespace

ModuleCopy::ModuleCopy(const std::string& tag, const std::string& program) : m_program(program) {
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    // The process id keeps test programs that run at the same time apart: tag "rc" in process 412
    // gives a folder named "rc 412" below Temp.
    m_folder = std::string(temp) + tag + " " + std::to_string(GetCurrentProcessId()) + "\\";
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
    copy(bin + program, program);
}

ModuleCopy::~ModuleCopy() {
    // The files go first, because RemoveDirectoryA removes only an empty folder.
    for (const std::string& f : m_files)
        DeleteFileA(f.c_str());
    RemoveDirectoryA(m_folder.c_str());
}

void ModuleCopy::copy(const std::string& from, const std::string& name) {
    const std::string to = m_folder + name;
    if (CopyFileA(from.c_str(), to.c_str(), FALSE)) m_files.push_back(to);
}

bool ModuleCopy::removeResource(const std::string& dll, LPCSTR type, WORD id) {
    const std::string target = m_folder + dll;
    HMODULE original = LoadLibraryExA((fnBinFolder() + dll).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    // TRUE drops the resources the copy has now. As the refill comes from the build's DLL, a
    // second call for the same dll brings back what the first one took out.
    HANDLE update = original ? BeginUpdateResourceA(target.c_str(), TRUE) : nullptr;
    if (!update) {
        if (original) FreeLibrary(original);
        return false;
    }
    Rewrite r{update, type, id};
    EnumResourceTypesA(original, fnType, reinterpret_cast<LONG_PTR>(&r));
    // FALSE writes the collected updates; TRUE would discard them. The source module stays loaded
    // until this is done, since the data pointers lead into its mapping.
    const bool written = EndUpdateResourceA(update, FALSE) != 0;
    FreeLibrary(original);
    return written && !hasResource(dll, type, id);
}

bool ModuleCopy::hasResource(const std::string& dll, LPCSTR type, WORD id) const {
    HMODULE data = LoadLibraryExA((m_folder + dll).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    const bool found = data && FindResourceA(data, MAKEINTRESOURCEA(id), type);
    if (data) FreeLibrary(data);
    return found;
}

DWORD ModuleCopy::run(const std::string& arguments) const {
    // The quotes are needed because the folder name contains a space by construction.
    std::string command = "\"" + m_folder + m_program + "\"" + (arguments.empty() ? "" : " " + arguments);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, m_folder.c_str(), &si,
                        &pi))
        return 0;
    const bool ended = WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0;
    DWORD code = 0;
    if (ended) GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return ended ? code : 0;
}

} // namespace testsupport

// A copy of the build's DLLs and one program in a folder of its own below
// Temp, where a test can take a resource out of one DLL and run the program
// against that copy (the loader takes the DLLs beside a program first).
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace testsupport {

class ModuleCopy {
public:
    // Copies every *.dll beside this test program and `program` from there.
    ModuleCopy(const std::string& tag, const std::string& program);
    ~ModuleCopy();
    ModuleCopy(const ModuleCopy&) = delete;
    ModuleCopy& operator=(const ModuleCopy&) = delete;

    const std::string& folder() const { return m_folder; } // with a trailing backslash
    // Rewrites the copy of `dll` with every resource but (type, id); true
    // when it is gone from the copy afterwards.
    bool removeResource(const std::string& dll, LPCSTR type, WORD id);
    // Whether the copy of `dll` holds (type, id).
    bool hasResource(const std::string& dll, LPCSTR type, WORD id) const;
    // Runs the program in the copy's folder; its exit code, 0 when it could
    // not start or did not end within a minute.
    DWORD run(const std::string& arguments = "") const;

private:
    void copy(const std::string& from, const std::string& name);
    std::string m_folder, m_program;
    std::vector<std::string> m_files;
};

} // namespace testsupport

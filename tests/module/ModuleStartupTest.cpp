// What start-up leaves behind, in this process and in child processes that
// load Melvox from a folder of their own.
#include <gtest/gtest.h>
#include <windows.h>
#include <map>
#include <string>
#include <vector>
#include "MelvoxModule.h"
#include "MelvoxRC.h"
#include "ProbeRun.h"
#include "afx.h"

namespace {
std::string fnFolderOf(const std::string& path) {
    return path.substr(0, path.rfind('\\') + 1);
}

std::string fnModulePath(HMODULE module) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(module, path, sizeof path);
    return path;
}

// Names of the DLLs a loaded module imports, from its import directory.
std::vector<std::string> fnImportedDlls(HMODULE module) {
    auto base = reinterpret_cast<const BYTE*>(module);
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::vector<std::string> names;
    if (!dir.VirtualAddress) return names;
    for (auto imp = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); imp->Name;
         ++imp)
        names.emplace_back(reinterpret_cast<const char*>(base + imp->Name));
    return names;
}

bool fnHasName(const std::vector<std::string>& names, const char* name) {
    for (const std::string& n : names)
        if (lstrcmpiA(n.c_str(), name) == 0) return true;
    return false;
}

TEST(ModuleStartup, FindsTheResourceModuleAndMsimg32) {
    HMODULE rc = GetModuleHandleA("MelvoxRC.dll");
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(ulfnGetMELVOXRCInst(), rc);
    EXPECT_EQ(ufnGetResourceModule(), rc);
    EXPECT_NE(ufnGetMsimg32Module(), nullptr);
    EXPECT_EQ(ufnGetMsimg32Module(), GetModuleHandleA("Msimg32.dll"));
}

// Both are loaded by start-up by full path; the loader never looks for them
// by name (the resource module's one export is a delayed import).
TEST(ModuleStartup, NeitherModuleIsBoundByTheLoadersSearch) {
    std::vector<std::string> imports = fnImportedDlls(GetModuleHandleA("Melvox.dll"));
    EXPECT_FALSE(fnHasName(imports, "MelvoxRC.dll"));
    EXPECT_FALSE(fnHasName(imports, "msimg32.dll"));
}

TEST(ModuleStartup, ImageFolderIsBitmapBesideTheModule) {
    std::string expected = fnFolderOf(fnModulePath(GetModuleHandleA("Melvox.dll"))) + "bitmap\\";
    EXPECT_EQ(std::string(ufnGetModuleImageFolder()), expected);
}

TEST(ModuleStartup, OwnStringsJoinTheClassLibrarysResourceChain) {
    CString text;
    ASSERT_TRUE(text.LoadString(40801));
    EXPECT_STREQ(text, "No capture device found.");
    ASSERT_TRUE(text.LoadString(40810));
    EXPECT_STREQ(text, "An error occurred while interrupting the recording process.");
}

// A folder of its own below the temp folder with the probe, Melvox and the
// DLLs beside them, removed again at the end.
class ProbeFolder {
public:
    explicit ProbeFolder(bool withResourceModule) {
        char temp[MAX_PATH] = {};
        GetTempPathA(sizeof temp, temp);
        m_root = std::string(temp) + "melvox probe " + std::to_string(GetCurrentProcessId()) + "\\";
        m_folders.push_back(m_root);
        m_folders.push_back(m_root + "Suite Folder\\");
        m_folder = m_folders.back();
        for (const std::string& f : m_folders)
            CreateDirectoryA(f.c_str(), nullptr);
        std::string bin = fnFolderOf(fnModulePath(nullptr));
        WIN32_FIND_DATAA fd;
        HANDLE find = FindFirstFileA((bin + "*.dll").c_str(), &fd);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                if (!withResourceModule && lstrcmpiA(fd.cFileName, "MelvoxRC.dll") == 0) continue;
                fnCopy(bin + fd.cFileName, fd.cFileName);
            } while (FindNextFileA(find, &fd));
            FindClose(find);
        }
        fnCopy(bin + "module_probe.exe", exeName().c_str());
    }
    ~ProbeFolder() {
        for (const std::string& f : m_files)
            DeleteFileA(f.c_str());
        DeleteFileA(report().c_str());
        for (auto f = m_folders.rbegin(); f != m_folders.rend(); ++f)
            RemoveDirectoryA(f->c_str());
    }
    ProbeFolder(const ProbeFolder&) = delete;
    ProbeFolder& operator=(const ProbeFolder&) = delete;

    const std::string& folder() const { return m_folder; }
    // Named after this process, so that a per-program setting for it reaches
    // no probe of a test running beside this one.
    static std::string exeName() { return "module_probe_" + std::to_string(GetCurrentProcessId()) + ".exe"; }
    std::string report() const { return m_folder + "report.txt"; }

    // Runs the probe and reads its report; empty when it did not run. With a
    // path, the probe loads that Melvox.dll instead of its neighbour.
    std::map<std::string, std::string> run(const std::string& melvoxPath = "") const {
        std::string command = "\"" + m_folder + exeName() + "\" \"" + report() + "\"";
        if (!melvoxPath.empty()) command += " \"" + melvoxPath + "\"";
        return fnRunProbe(command, m_folder, report());
    }

private:
    void fnCopy(const std::string& from, const char* name) {
        std::string to = m_folder + name;
        if (CopyFileA(from.c_str(), to.c_str(), FALSE)) m_files.push_back(to);
    }

    std::string m_root, m_folder;
    std::vector<std::string> m_folders, m_files;
};

// Wine's own per-program switch that makes a DLL unavailable, as if it were
// not on the system: the loader refuses it for the probe only.
class Msimg32Disabled {
public:
    Msimg32Disabled()
        : m_program("Software\\Wine\\AppDefaults\\" + ProbeFolder::exeName()),
          m_overrides(m_program + "\\DllOverrides") {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, m_overrides.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &key, nullptr) == 0) {
            RegSetValueExA(key, "msimg32", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
            RegCloseKey(key);
        }
    }
    ~Msimg32Disabled() {
        RegDeleteKeyA(HKEY_CURRENT_USER, m_overrides.c_str());
        RegDeleteKeyA(HKEY_CURRENT_USER, m_program.c_str());
    }
    Msimg32Disabled(const Msimg32Disabled&) = delete;
    Msimg32Disabled& operator=(const Msimg32Disabled&) = delete;

private:
    std::string m_program, m_overrides;
};

TEST(ModuleStartup, LoadsAndWorksWithoutMsimg32) {
    ProbeFolder probe(true);
    Msimg32Disabled disabled;
    auto r = probe.run();
    ASSERT_FALSE(r.empty()) << "the probe did not run";
    EXPECT_EQ(r["msimg32Loadable"], "0") << "the override did not take";
    ASSERT_EQ(r["loaded"], "1") << "load error " << r["loadError"];
    EXPECT_EQ(r["msimg32Handle"], "0");
    EXPECT_EQ(r["resourceModuleFound"], "1");
    EXPECT_EQ(r["imageFolder"], probe.folder() + "bitmap\\");
    EXPECT_EQ(r["errorPending"], "1");
    EXPECT_EQ(r["errorText"], "No capture device found.");
    EXPECT_EQ(r["errorCode"], "5000");
}

TEST(ModuleStartup, ShutDownGivesTheResourceModuleBack) {
    ProbeFolder probe(true);
    auto r = probe.run();
    ASSERT_EQ(r["loaded"], "1") << "load error " << r["loadError"];
    EXPECT_EQ(r["msimg32Handle"], "1");
    EXPECT_EQ(r["imageFolder"], probe.folder() + "bitmap\\");
    EXPECT_EQ(r["melvoxAfterUnload"], "0");
    EXPECT_EQ(r["resourceModuleAfterUnload"], "0");
}

// A copy of Melvox.dll in a folder whose path is longer than 260 characters
// (made through the long-path form, as the ANSI calls refuse it).
class LongFolder {
public:
    explicit LongFolder(const std::string& below) {
        std::wstring path = L"\\\\?\\" + std::wstring(below.begin(), below.end());
        for (int i = 0; i < 5; ++i) {
            path += std::wstring(59, static_cast<wchar_t>(L'a' + i)) + L"\\";
            CreateDirectoryW(path.c_str(), nullptr);
            m_folders.push_back(path);
        }
        m_dll = path + L"Melvox.dll";
        std::string bin = fnFolderOf(fnModulePath(GetModuleHandleA("Melvox.dll")));
        std::wstring from(bin.begin(), bin.end());
        m_copied = CopyFileW((from + L"Melvox.dll").c_str(), m_dll.c_str(), FALSE) != 0 &&
                   CopyFileW((from + L"MelvoxRC.dll").c_str(), resources().c_str(), FALSE) != 0;
    }
    ~LongFolder() {
        DeleteFileW(m_dll.c_str());
        DeleteFileW(resources().c_str());
        for (auto f = m_folders.rbegin(); f != m_folders.rend(); ++f)
            RemoveDirectoryW(f->c_str());
    }
    LongFolder(const LongFolder&) = delete;
    LongFolder& operator=(const LongFolder&) = delete;

    bool copied() const { return m_copied; }
    // Melvox takes its resource module only from its own folder.
    std::wstring resources() const { return m_dll.substr(0, m_dll.rfind(L'\\') + 1) + L"MelvoxRC.dll"; }
    std::string dll() const { return std::string(m_dll.begin(), m_dll.end()); }

private:
    std::vector<std::wstring> m_folders;
    std::wstring m_dll;
    bool m_copied = false;
};

TEST(ModuleStartup, ImageFolderOfAModulePathLongerThan260) {
    ProbeFolder probe(true);
    LongFolder deep(probe.folder());
    ASSERT_TRUE(deep.copied());
    // Only Melvox.dll and its resource module are down there: the probe's own
    // folder provides the rest.
    auto r = probe.run(deep.dll());
    ASSERT_EQ(r["loaded"], "1") << "load error " << r["loadError"];
    const std::string& path = r["melvoxPath"];
    ASSERT_GT(path.size(), 300u) << path;
    EXPECT_EQ(path.substr(path.size() - 11), "\\Melvox.dll");
    EXPECT_EQ(r["imageFolder"], fnFolderOf(path) + "bitmap\\");
}

TEST(ModuleStartup, DoesNotLoadWithoutTheResourceModule) {
    ProbeFolder probe(false);
    auto r = probe.run();
    ASSERT_FALSE(r.empty()) << "the probe did not run";
    EXPECT_EQ(r["loaded"], "0");
    // Start-up refuses: the resource module is not beside Melvox.dll.
    EXPECT_EQ(r["loadError"], std::to_string(ERROR_DLL_INIT_FAILED));
}
} // namespace

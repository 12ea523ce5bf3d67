// Melvox loads its resource module only from its own folder and Msimg32.dll
// only from the system folder: namesakes planted where the search path looks
// (the current folder, the host's folder) never load. Each plant leaves a
// file beside itself when it is loaded (PlantedModule.c).
#include <gtest/gtest.h>
#include <windows.h>
#include <map>
#include <string>
#include <vector>
#include "ProbeRun.h"

namespace {
std::string fnFolderOf(const std::string& path) {
    return path.substr(0, path.rfind('\\') + 1);
}

std::string fnProgramFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    return fnFolderOf(path);
}

bool fnExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Temp\...\Suite: Melvox and its DLLs; Host: the probe program and a planted
// Msimg32.dll; Work: the current folder, with a planted MelvoxRC.dll and
// Msimg32.dll. The suite folder is reached only through PATH, as a host that
// keeps the suite elsewhere would.
enum class SuiteResources { Own, None, Impostor };

class PlantedLayout {
public:
    explicit PlantedLayout(SuiteResources resources) {
        char temp[MAX_PATH] = {};
        GetTempPathA(sizeof temp, temp);
        m_root = std::string(temp) + "melvox plant " + std::to_string(GetCurrentProcessId()) + "\\";
        fnFolder(m_root);
        m_suite = fnFolder(m_root + "Suite\\");
        m_host = fnFolder(m_root + "Host\\");
        m_work = fnFolder(m_root + "Work\\");
        const std::string bin = fnProgramFolder();
        WIN32_FIND_DATAA fd;
        HANDLE find = FindFirstFileA((bin + "*.dll").c_str(), &fd);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                if (resources == SuiteResources::Own || lstrcmpiA(fd.cFileName, "MelvoxRC.dll") != 0)
                    fnCopy(bin + fd.cFileName, m_suite + fd.cFileName);
            } while (FindNextFileA(find, &fd));
            FindClose(find);
        }
        fnCopy(bin + "module_probe.exe", probe());
        const std::string planted = bin + "fixtures\\planted_module.dll";
        m_ok = fnExists(planted) && fnExists(probe());
        for (const std::string& plant : plants())
            m_ok = fnCopy(planted, plant) && m_ok;
        // Some other DLL under the resource module's name, in Melvox's own folder.
        if (resources == SuiteResources::Impostor) m_ok = fnCopy(planted, impostor()) && m_ok;
    }
    ~PlantedLayout() {
        for (const std::string& plant : plants())
            m_files.push_back(plant + ".loaded");
        m_files.push_back(impostor() + ".loaded");
        m_files.push_back(report());
        for (const std::string& f : m_files)
            DeleteFileA(f.c_str());
        for (auto f = m_folders.rbegin(); f != m_folders.rend(); ++f)
            RemoveDirectoryA(f->c_str());
    }
    PlantedLayout(const PlantedLayout&) = delete;
    PlantedLayout& operator=(const PlantedLayout&) = delete;

    bool ready() const { return m_ok; }
    const std::string& suite() const { return m_suite; }
    std::string impostor() const { return m_suite + "MelvoxRC.dll"; }
    std::vector<std::string> plants() const {
        return {m_work + "MelvoxRC.dll", m_work + "Msimg32.dll", m_host + "Msimg32.dll"};
    }
    std::string probe() const { return m_host + "module_probe_" + std::to_string(GetCurrentProcessId()) + ".exe"; }
    std::string report() const { return m_work + "report.txt"; }

    // Runs the probe on Suite\Melvox.dll from the work folder, with the suite
    // on PATH, and reads its report; empty when it did not run.
    std::map<std::string, std::string> run() const {
        char oldPath[32767] = {};
        GetEnvironmentVariableA("PATH", oldPath, sizeof oldPath);
        SetEnvironmentVariableA("PATH", (m_suite + ";" + oldPath).c_str());
        auto values = fnRunProbe("\"" + probe() + "\" \"" + report() + "\" \"" + m_suite + "Melvox.dll\"", m_work,
                                 report());
        SetEnvironmentVariableA("PATH", oldPath);
        return values;
    }

private:
    std::string fnFolder(const std::string& path) {
        CreateDirectoryA(path.c_str(), nullptr);
        m_folders.push_back(path);
        return path;
    }
    bool fnCopy(const std::string& from, const std::string& to) {
        if (!CopyFileA(from.c_str(), to.c_str(), FALSE)) return false;
        m_files.push_back(to);
        return true;
    }

    std::string m_root, m_suite, m_host, m_work;
    std::vector<std::string> m_folders, m_files;
    bool m_ok = false;
};

std::string fnSystemFile(const char* name) {
    char dir[MAX_PATH] = {};
    GetSystemDirectoryA(dir, sizeof dir);
    return std::string(dir) + "\\" + name;
}

TEST(PlantedModule, NoNamesakeLoadsFromTheSearchPath) {
    const struct {
        SuiteResources resources;
        const char* name;
    } cases[] = {{SuiteResources::Own, "MelvoxRC.dll beside Melvox.dll"},
                 {SuiteResources::None, "no MelvoxRC.dll beside it"},
                 {SuiteResources::Impostor, "another DLL named MelvoxRC.dll beside it"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlantedLayout layout(c.resources);
        ASSERT_TRUE(layout.ready());
        auto r = layout.run();
        ASSERT_FALSE(r.empty()) << "the probe did not run";
        for (const std::string& plant : layout.plants())
            EXPECT_FALSE(fnExists(plant + ".loaded")) << plant << " was loaded";
        if (c.resources == SuiteResources::Own) {
            ASSERT_EQ(r["loaded"], "1") << "load error " << r["loadError"];
            EXPECT_EQ(lstrcmpiA(r["resourceModulePath"].c_str(), (layout.suite() + "MelvoxRC.dll").c_str()), 0)
                << r["resourceModulePath"];
            EXPECT_EQ(lstrcmpiA(r["msimg32Path"].c_str(), fnSystemFile("msimg32.dll").c_str()), 0)
                << r["msimg32Path"];
        } else {
            // Without its own resource module Melvox does not load, whatever
            // the current folder offers or whatever sits under its name.
            EXPECT_EQ(r["loaded"], "0");
            EXPECT_EQ(r["resourceModulePath"], "");
        }
        if (c.resources == SuiteResources::Impostor) EXPECT_TRUE(fnExists(layout.impostor() + ".loaded"));
    }
}
} // namespace

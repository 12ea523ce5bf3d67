// Melvox's start-up and shut-down, and the module-wide state they keep.
#include "ModuleState.h"
#include "MelvoxModule.h"
#include "ModuleFolder.h"
#include "ModuleHooks.h"
#include "SafeLoad.h"
#include "afx.h"

HINSTANCE g_hMelvoxRC = nullptr;
HINSTANCE g_hMsimg32 = nullptr;

namespace {
AFX_EXTENSION_MODULE s_extensionModule = {};
char s_szModuleImageFolder[MVX_IMAGE_FOLDER_SIZE] = {};

// The folder of the module's own file plus "bitmap\". A path that does not fit
// the buffer comes back cut short, and its folder would be a wrong one: such a
// module gets no image folder at all.
void fnFindModuleImageFolder(HINSTANCE hModule) {
    s_szModuleImageFolder[0] = '\0';
    char path[1024] = {};
    DWORD length = GetModuleFileNameA(hModule, path, sizeof path);
    if (length == 0 || length >= sizeof path) return;
    char folder[sizeof path] = {};
    if (!fnGetModuleFolder(path, folder, sizeof folder)) return;
    fnAppendFolder(folder, "bitmap\\", s_szModuleImageFolder, sizeof s_szModuleImageFolder);
}

// The controls' steps must not end start-up or shut-down: without them drawing
// copes, as the controls say.
template <class Step> void fnRunStep(Step step) noexcept {
    try {
        step();
    } catch (...) {
    }
}

// Ours: it exports the instance function and answers with itself.
bool fnIsResourceModule(HMODULE module) {
    using GetInstance = HINSTANCE(__cdecl*)();
    auto getInstance = reinterpret_cast<GetInstance>(GetProcAddress(module, "ulfnGetMELVOXRCInst"));
    return getInstance && getInstance() == module;
}

BOOL fnStartup(HINSTANCE hModule) {
    // The resource module only from Melvox's own folder, by full path; the
    // delayed import of ulfnGetMELVOXRCInst binds to this same module. Melvox
    // does not load without it, as when the import was resolved at load time.
    HMODULE resources = fnLoadModuleBeside(hModule, "MelvoxRC.dll");
    if (!resources) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    // Some other DLL under that name would leave every later resource call
    // and the delayed import pointing into the wrong module.
    if (!fnIsResourceModule(resources)) {
        FreeLibrary(resources);
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return FALSE;
    }
    if (!AfxInitExtensionModule(s_extensionModule, hModule)) {
        FreeLibrary(resources);
        return FALSE;
    }
    try {
        // Joins Melvox's string table and classes to the class library's chains.
        new CDynLinkLibrary(s_extensionModule);
    } catch (...) {
        AfxTermExtensionModule(s_extensionModule);
        FreeLibrary(resources);
        return FALSE;
    }
    fnRunStep(fnModuleRegisterWindowClasses);
    g_hMelvoxRC = resources;
    g_hMsimg32 = fnLoadSystemModule("Msimg32.dll"); // never a namesake on the search path
    fnFindModuleImageFolder(hModule);
    fnRunStep(fnModuleCreateDrawingObjects);
    return TRUE;
}

// When the process ends, other modules may already be gone: leave the
// libraries and GDI objects to the system then.
void fnShutdown(bool processEnding) {
    if (!processEnding) fnRunStep(fnModuleEndThreads);
    AfxTermExtensionModule(s_extensionModule);
    if (processEnding) return;
    if (g_hMsimg32) FreeLibrary(g_hMsimg32);
    g_hMsimg32 = nullptr;
    if (g_hMelvoxRC) FreeLibrary(g_hMelvoxRC);
    g_hMelvoxRC = nullptr;
    fnRunStep(fnModuleFreeDrawingObjects);
}
} // namespace

const char* fnGetModuleImageFolder() {
    return s_szModuleImageFolder;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE hModule, DWORD reason, LPVOID reserved) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        return fnStartup(hModule);
    case DLL_PROCESS_DETACH:
        fnShutdown(reserved != nullptr);
        return TRUE;
    default:
        return TRUE;
    }
}

extern "C" LPCSTR __cdecl ufnGetModuleImageFolder(void) {
    return s_szModuleImageFolder;
}
extern "C" HINSTANCE __cdecl ufnGetResourceModule(void) {
    return g_hMelvoxRC;
}
extern "C" HINSTANCE __cdecl ufnGetMsimg32Module(void) {
    return g_hMsimg32;
}

// The recorders a host holds, by id, and how each one ends: released, its
// thread told to quit and waited for, then deleted, or kept for good when the
// thread or the device still uses it.
#include "CuRecorderRegistry.h"
#include "MelvoxModule.h"
#include "MelvoxStrings.h"
#include <vector>

namespace {
constexpr int kModuleRecorder = 19072;
constexpr int kFuncDestroy = 8;
constexpr DWORD kJoinTimeoutMs = 10000;

typedef cormedia::LiveRegistry<CuMCIAudioRecorder> Registry;

// Never destroyed: at process exit the threads are already gone and the
// objects are left to the system.
Registry& registry() {
    static Registry* live = new Registry(cormedia::kLiveRecorder);
    return *live;
}

// What the device or a thread still uses stays allocated for good.
std::vector<CuRecorderRegistry::Ref>& kept() {
    static auto* objects = new std::vector<CuRecorderRegistry::Ref>();
    return *objects;
}

HMODULE fnPinModule() {
    static const char anchor = 0;
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, &anchor, &module)) return nullptr;
    return module;
}
} // namespace

// The last reference to a recorder. On every ordinary road its thread has
// ended already; otherwise (a creation that failed half-way) the thread is
// let go and ended first. An object a thread or the device may still use is
// never deleted.
void CuRecorderRegistry::fnDelete(CuMCIAudioRecorder* p) {
    DWORD suspended;
    do
        suspended = p->ResumeThread();
    while (suspended != static_cast<DWORD>(-1) && suspended > 1);
    ::PostThreadMessageA(p->m_nThreadID, WM_QUIT, 0, 0);
    if (WaitForSingleObject(p->m_hThread, kJoinTimeoutMs) != WAIT_OBJECT_0 || p->m_bBuffersHeld) return;
    delete p;
}

cormedia::LiveId CuRecorderRegistry::fnCreate(CuMCIAudioRecorder** ppRecorder) {
    if (ppRecorder) *ppRecorder = nullptr;
    HMODULE pin = fnPinModule();
    if (!pin) return 0;
    CuMCIAudioRecorder* p = nullptr;
    try {
        // Held before its first own instruction until it owns the reference.
        p = static_cast<CuMCIAudioRecorder*>(AfxBeginThread(RUNTIME_CLASS(CuMCIAudioRecorder),
                                                            THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED, nullptr));
    } catch (...) {
        p = nullptr;
    }
    if (!p) {
        FreeLibrary(pin);
        return 0;
    }
    p->m_bAutoDelete = FALSE;
    p->m_hModulePin = pin; // from here on the thread gives it back as it ends
    cormedia::LiveId id = 0;
    try {
        Ref ref(p, &CuRecorderRegistry::fnDelete);
        id = registry().add(ref);
    } catch (...) {
        // The reference that could not be made or stored ended the thread.
        return 0;
    }
    if (!id) return 0;
    if (p->ResumeThread() == static_cast<DWORD>(-1)) {
        fnDestroy(id);
        return 0;
    }
    if (ppRecorder) *ppRecorder = p;
    return id;
}

CuRecorderRegistry::Ref CuRecorderRegistry::fnFind(cormedia::LiveId id) {
    return id ? registry().find(id) : nullptr;
}

cormedia::LiveId CuRecorderRegistry::fnIdOf(const CuMCIAudioRecorder* pRecorder) {
    if (!pRecorder) return 0;
    for (const auto& entry : registry().live())
        if (entry.second.get() == pRecorder) return entry.first;
    return 0;
}

bool CuRecorderRegistry::fnEnd(const Ref& recorder) {
    recorder->fnReleaseResource();
    const HANDLE thread = recorder->m_hThread;
    // A thread that already ended takes no message; the wait tells.
    ::PostThreadMessageA(recorder->m_nThreadID, WM_QUIT, 0, 0);
    const bool joined = WaitForSingleObject(thread, kJoinTimeoutMs) == WAIT_OBJECT_0;
    if (joined && !recorder->m_bBuffersHeld) return true;
    try {
        kept().push_back(recorder);
    } catch (...) {
        new Ref(recorder); // kept all the same
    }
    ufnSetErrorByStringID(IDS_MVX_STOP_RECORDING, MVX_ERR_OWN_TEXT, 2, kModuleRecorder, kFuncDestroy,
                          joined ? 1 : 0);
    return false;
}

int CuRecorderRegistry::fnDestroy(cormedia::LiveId id) {
    Ref recorder = id ? registry().remove(id) : nullptr;
    if (!recorder) return 0;
    return fnEnd(recorder) ? 1 : 0;
}

void CuRecorderRegistry::fnEndAll() {
    // Each recorder thread holds a reference on the module, so what is left
    // here is a recorder whose thread has ended, or the thread that gave the
    // last reference back and unloads the module on its way out: their
    // devices and files still close. The objects stay (the last thread is
    // still inside its own).
    for (const auto& entry : registry().live())
        if (Ref recorder = registry().remove(entry.first)) {
            try {
                kept().push_back(recorder);
            } catch (...) {
                new Ref(recorder);
            }
            if (recorder->m_nThreadID == GetCurrentThreadId() ||
                WaitForSingleObject(recorder->m_hThread, 0) == WAIT_OBJECT_0)
                recorder->fnReleaseResource();
        }
}

std::size_t CuRecorderRegistry::fnCount() {
    return registry().size();
}

void* CuRecorderRegistry::fnToHandle(cormedia::LiveId id) {
    return Registry::toHandle(id);
}

cormedia::LiveId CuRecorderRegistry::fnFromHandle(const void* handle) {
    return Registry::fromHandle(handle);
}

// Every recorder Melvox hands out lives here, under an id with a generation:
// what a host holds is checked before anything is touched, so a stale,
// doubled or made-up handle finds nothing instead of freed memory. Ending a
// recorder joins its thread before the object goes.
#pragma once
#include "CuMCIAudioRecorder.h"
#include "LiveRegistry.h"
#include <memory>

class CuRecorderRegistry {
public:
    typedef std::shared_ptr<CuMCIAudioRecorder> Ref;

    // A new idle recorder thread, holding a reference on Melvox for as long
    // as it runs. 0 when it could not start.
    static cormedia::LiveId fnCreate(CuMCIAudioRecorder** ppRecorder = nullptr);
    // The live recorder of an id (kept alive while the caller holds it), or null.
    static Ref fnFind(cormedia::LiveId id);
    // The id of a recorder by its address; 0 when none such lives.
    static cormedia::LiveId fnIdOf(const CuMCIAudioRecorder* pRecorder);
    // Releases, ends and deletes the recorder of an id. 0 when the id is not
    // live; 0 with a pending error when the thread would not end or the
    // device kept a buffer (the object is kept then, never freed).
    static int fnDestroy(cormedia::LiveId id);
    // Unload of the module while the process goes on: whatever is left.
    static void fnEndAll();
    static std::size_t fnCount();

    static void* fnToHandle(cormedia::LiveId id);
    static cormedia::LiveId fnFromHandle(const void* handle);

private:
    static bool fnEnd(const Ref& recorder);
    static void fnDelete(CuMCIAudioRecorder* p);
};

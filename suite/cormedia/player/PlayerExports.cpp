// The player's three exports. A handle is a ClipPlayer the library made; the
// table of live players turns a stale or foreign handle into a harmless call
// instead of a crash.
#include "ClipPlayer.h"
#include "AddressRegistry.h"
#include "PlayerFlags.h"

using cormedia::AddressRegistry;
using cormedia::player::ClipPlayer;

namespace {

// Never destroyed, like the library's other tables: a player a host leaves
// behind at exit is not stopped under the loader lock.
AddressRegistry<ClipPlayer>& players() {
    static auto* r = new AddressRegistry<ClipPlayer>;
    return *r;
}

// Runs `f` on the live player behind `handle`; `none` when there is none.
// The table's reference keeps the player alive through the call, even when
// another thread ends it meanwhile.
template <typename F> int withPlayer(void* handle, int none, F f) {
    const std::shared_ptr<ClipPlayer> p = handle ? players().find(handle) : nullptr;
    return p ? f(*p) : none;
}

int runAction(ClipPlayer& p, int action, DWORD_PTR v1, DWORD_PTR v2, DWORD_PTR v3) {
    switch (action) {
    case CORMEDIA_PLAY_RANGE:
        return p.play(DWORD(v1), DWORD(v2), DWORD(v3));
    case CORMEDIA_PLAY_STOP:
        return p.stop();
    case CORMEDIA_PLAY_PAUSE:
        return p.pause();
    case CORMEDIA_PLAY_POSITION:
        return v1 ? p.position(reinterpret_cast<DWORD*>(v1)) : 0;
    case CORMEDIA_PLAY_FADEOUT:
        return p.setFadeOut(DWORD(v1), DWORD(v2));
    case CORMEDIA_PLAY_FADEIN:
        return p.setFadeIn(DWORD(v1), DWORD(v2));
    default:
        return 0;
    }
}

} // namespace

// The player plays audio only and is polled for its position, whatever the
// flags say (see PlayerFlags.h); the two windows are not needed for that.
int __cdecl corMediaPlayBeginEx(VIDDATA* info, HWND, HWND, void** handle, DWORD) {
    if (!handle) return 0;
    *handle = nullptr;
    if (!info) return 0;
    try {
        std::unique_ptr<ClipPlayer> p = ClipPlayer::create(info->szPath);
        if (!p) return 0;
        *handle = players().add(std::move(p));
        return 1;
    } catch (...) {
        return 0;
    }
}

int __cdecl corMediaPlayAction(VIDDATA*, int action, DWORD_PTR v1, DWORD_PTR v2, DWORD_PTR v3, void* handle) {
    try {
        // Without a live player the position is 0 too.
        if (action == CORMEDIA_PLAY_POSITION && v1) *reinterpret_cast<DWORD*>(v1) = 0;
        return withPlayer(handle, 0, [&](ClipPlayer& p) { return runAction(p, action, v1, v2, v3); });
    } catch (...) {
        return 0;
    }
}

int __cdecl corMediaPlayEnd(VIDDATA*, void* handle) {
    try {
        return handle && players().remove(handle) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

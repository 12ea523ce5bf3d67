// The player's three exports. A handle is the id of a ClipPlayer in the
// table of live players: a stale, doubled or made-up handle names nothing
// and the call is refused, even once a new player has taken its place.
#include "ClipPlayer.h"
#include "LiveRegistry.h"
#include "PlayerFlags.h"
#include <vector>

using cormedia::LiveId;
using cormedia::LiveRegistry;
using cormedia::player::ClipPlayer;

namespace {

using Players = LiveRegistry<ClipPlayer>;

// Never destroyed, like the library's other tables: a player a host leaves
// behind at exit is not stopped under the loader lock.
Players& players() {
    static auto* r = new Players(cormedia::kLivePlayer);
    return *r;
}

// Players that could not be ended cleanly: their thread or their device may
// still use their memory, so it is never freed.
void keepForever(std::shared_ptr<ClipPlayer> p) {
    static auto* kept = new std::vector<std::shared_ptr<ClipPlayer>>;
    static std::mutex lock;
    std::lock_guard<std::mutex> g(lock);
    kept->push_back(std::move(p));
}

// Runs `f` on the live player behind `handle`; `none` when there is none.
// The table's reference keeps the player alive through the call, even when
// another thread ends it meanwhile.
template <typename F> int withPlayer(void* handle, int none, F f) {
    const std::shared_ptr<ClipPlayer> p = players().find(Players::fromHandle(handle));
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

// Ends a player taken out of the table; false when it had to be kept.
bool endPlayer(std::shared_ptr<ClipPlayer> p) {
    if (p->end()) return true;
    keepForever(std::move(p));
    return false;
}

} // namespace

// The player plays audio only and is polled for its position, whatever the
// flags say (see PlayerFlags.h); the two windows are not needed for that.
int __cdecl corMediaPlayBeginEx(VIDDATA* info, HWND, HWND, void** handle, DWORD) {
    if (!handle) return 0;
    *handle = nullptr;
    if (!info) return 0;
    try {
        std::shared_ptr<ClipPlayer> p = ClipPlayer::create(info->szPath);
        if (!p) return 0;
        const LiveId id = players().add(p);
        if (!id) {
            endPlayer(std::move(p)); // every slot taken
            return 0;
        }
        *handle = Players::toHandle(id);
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
        // A call running on another thread at the same time keeps the
        // object, which then has a closed device, until it returns.
        std::shared_ptr<ClipPlayer> p = players().remove(Players::fromHandle(handle));
        return p && endPlayer(std::move(p)) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

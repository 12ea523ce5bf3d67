// A clip played through the media library's player and polled at the clip
// dialog's pace, for the stage that kills the sound server under it: the
// player must finish or stand still, and ending it must return.
#include "Probe.h"
#include "RunSupport.h"
#include <cstdio>
#include "cormedia.h"

namespace reliability {

int runPlayer(const std::string& path, double seconds) {
    VIDDATA v{};
    v.dwSize = sizeof v;
    lstrcpynA(v.szPath, path.c_str(), sizeof v.szPath);
    if (corMediaGetFileInfo(&v) <= 0) {
        std::printf("error no_file_info\n");
        return 1;
    }
    void* player = nullptr;
    if (!corMediaPlayBeginEx(&v, nullptr, nullptr, &player, 0x44) ||
        !corMediaPlayAction(&v, CORMEDIA_PLAY_RANGE, 0, v.dwTotalSamples, 0, player)) {
        std::printf("error no_play\n");
        return 1;
    }
    std::printf("playing 1\n");
    std::fflush(stdout);
    const double start = now();
    double lastMove = start;
    DWORD last = 0;
    const char* how = "time_out";
    while (now() - start < seconds + 15) {
        DWORD t = 0;
        if (!corMediaPlayAction(&v, CORMEDIA_PLAY_POSITION, DWORD_PTR(&t), 0, 0, player)) {
            how = "finished";
            break;
        }
        if (t != last) {
            // Each whole second the player reaches, for a caller that acts at one.
            if (v.dwSamplesPerSec && t / v.dwSamplesPerSec > last / v.dwSamplesPerSec) {
                std::printf("position %lu s\n", static_cast<unsigned long>(t / v.dwSamplesPerSec));
                std::fflush(stdout);
            }
            last = t;
            lastMove = now();
        } else if (now() - lastMove > 3) {
            how = "stood_still";
            break;
        }
        Sleep(67); // the clip dialog's poll
    }
    const double playedFor = now() - start;
    const double endStart = now();
    const int ended = corMediaPlayEnd(&v, player);
    const double endMs = (now() - endStart) * 1000;
    // Ended, whatever the device kept: the handle is no player any more.
    const bool refused = !corMediaPlayAction(&v, CORMEDIA_PLAY_STOP, 0, 0, 0, player);
    corMediaFreeFileInfo(&v);
    std::printf("play_ended_by %s\n", how);
    std::printf("played_seconds %.1f\n", playedFor);
    std::printf("last_position_seconds %.2f\n", v.dwSamplesPerSec ? double(last) / v.dwSamplesPerSec : 0.0);
    std::printf("end_result %d\n", ended);
    std::printf("end_ms %.0f\n", endMs);
    std::printf("handle_after_end %s\n", refused ? "refused" : "still_a_player");
    return refused && std::string(how) != "time_out" ? 0 : 1;
}

} // namespace reliability

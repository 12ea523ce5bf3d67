// The clip player's position against what the sound card played, after a
// long play: position_bench RATE SECONDS. Plays a file of noise at RATE
// from its start, pauses once the position passes SECONDS and prints the
// paused position, the tick heard last (cross-correlated on the monitor's
// recording) and the difference in ms, as "key value" lines. Run under the
// harness by scripts/bench-position.
#include "HeardTick.h"
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: position_bench RATE SECONDS\n");
        return 2;
    }
    const uint32_t rate = std::strtoul(argv[1], nullptr, 10);
    const double seconds = std::atof(argv[2]);
    const playertest::HeardResult r =
        playertest::playAndPause(rate, seconds, mediatest::tempPath("position_bench_" + std::to_string(rate) + ".wav"));
    if (!r.failure.empty()) {
        std::printf("error %s\n", r.failure.c_str());
        return 1;
    }
    std::printf("rate %u\nseconds %.0f\nposition %lu\nheard %lld\nerror_ms %+.1f\n", rate, seconds,
                static_cast<unsigned long>(r.position), static_cast<long long>(r.heard), r.errorMs());
    return 0;
}

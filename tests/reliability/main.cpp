// reliability_probe twogig OUT.wav
//                   play FILE.wav SECONDS
//                   cycles N EVERY CLIP.wav [voicetest|clip|panel|resource|player]...
#include "Probe.h"
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const std::string verb = argc > 1 ? argv[1] : "";
    if (verb == "twogig" && argc == 3) return reliability::runTwoGigabytes(argv[2]);
    if (verb == "play" && argc == 4) return reliability::runPlayer(argv[2], std::atof(argv[3]));
    // The subjects are optional: "cycles 100 10 a.wav clip" has argc 6 and passes the one subject
    // "clip", while argc 5 makes argv + 5 equal to argv + argc and passes an empty list.
    if (verb == "cycles" && argc >= 5) {
        std::vector<std::string> subjects(argv + 5, argv + argc);
        return reliability::runCycles(subjects, std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
    }
    std::fprintf(stderr, "usage: reliability_probe twogig OUT.wav | play FILE.wav SECONDS |\n"
                         "       cycles N EVERY CLIP.wav [voicetest|clip|panel|resource|player]...\n");
    // Reached for a missing verb, an unknown one and a wrong argument count alike.
    return 2;
}

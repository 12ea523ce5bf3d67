// The reliability stages that need a program: each prints its figures as
// "name value" lines for scripts/reliability and returns 0 when it passed.
#pragma once
#include <string>
#include <vector>

namespace reliability {

// Records through the voice functions from a device that hands every buffer
// back at once, until the WAV file reaches its 2 GB.
int runTwoGigabytes(const std::string& path);
// Plays a file through the media library's player and polls it as the clip
// dialog does until it finishes or stops moving; then ends it.
int runPlayer(const std::string& path, double seconds);
// Open/close cycles of the named subjects (all when empty), the process's
// counts sampled every `every` cycles.
int runCycles(const std::vector<std::string>& subjects, int cycles, int every, const std::string& clip);

} // namespace reliability

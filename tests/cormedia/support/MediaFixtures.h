// Media fixtures made at test time: WAV files written by code, and files
// made by the Debian tools (sox, ffmpeg) run from the test under Wine.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mediatest {

// A sample value for (frame, channel) in the signed range of the bit depth
// (8-bit values are stored offset by 128 as WAV wants).
using Generator = std::function<int32_t(uint32_t frame, unsigned channel)>;

// A sine of `hz` at `amplitude` (0..1 of full scale), channel c shifted by c * 0.1 cycle.
Generator sine(double hz, uint32_t rate, unsigned bits, double amplitude = 0.5);
// A deterministic pattern that differs per frame and channel: catches
// swapped channels and off-by-one frames.
Generator ramp(unsigned bits);

// Writes a PCM WAV (plain for <= 2 channels and <= 16 bits, else
// WAVE_FORMAT_EXTENSIBLE with the default speaker mask). Returns path.
std::string makeWav(const std::string& path, unsigned channels, uint32_t rate, unsigned bits, uint32_t frames,
                    const Generator& generator);
// IEEE float WAV (32 bits), plain tag 3, samples from `f` in -1..1.
std::string makeFloatWav(const std::string& path, unsigned channels, uint32_t rate, uint32_t frames,
                         const std::function<float(uint32_t, unsigned)>& f);

// The bytes of a WAV file, for building broken ones.
struct WavBytes {
    std::vector<uint8_t> fmt;  // fmt chunk body
    std::vector<uint8_t> data; // data chunk body
    std::vector<uint8_t> build(bool pad = true) const;
    // offsets in build()'s output
    static constexpr size_t kRiffSize = 4;
    size_t dataSizeOffset() const { return 12 + 8 + fmt.size() + (fmt.size() & 1) + 4; }
};
std::vector<uint8_t> fmtChunk(uint16_t tag, unsigned channels, uint32_t rate, unsigned bits,
                              uint16_t blockAlign = 0, int cbSize = -1);
std::vector<uint8_t> samples(unsigned channels, unsigned bits, uint32_t frames, const Generator& g);

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readFile(const std::string& path);

// A fresh folder below the temp folder for one test binary.
std::string tempDir();
std::string tempPath(const std::string& name);

// A file a Unix command makes (`command` with OUT standing for the Unix path
// to write), made once per build folder and reused by every later run: kept
// below the test's working folder, named by the command, so a changed
// command makes a new file. Empty when the command failed.
std::string buildFixture(const std::string& name, const std::string& command);

// Whether a Unix program such as /usr/bin/sox is there to run with
// testsupport::runUnix (UnixCommand.h).
bool haveTool(const char* unixPath);

// Raw little-endian samples of a whole file of s16le as made by
// `ffmpeg -i x -f s16le`.
std::vector<int16_t> readS16(const std::string& path);

} // namespace mediatest

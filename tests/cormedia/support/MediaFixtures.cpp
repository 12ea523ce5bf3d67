/*
 * Writes WAV files byte by byte and runs Unix commands for other fixtures. A Generator gives one
 * value per frame and channel, samples() packs these into little-endian bytes, fmtChunk()
 * describes them, and WavBytes::build() wraps both chunks in a RIFF form for writeFile() to store.
 * Scratch files go to a folder named by the process id. The results of buildFixture() stay under
 * the working folder, named by a hash of the command, so that later runs find them again.
 */
#include "MediaFixtures.h"
#include "UnixCommand.h"
#include "WavBuilder.h"
#include <windows.h>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace mediatest {
namespace {
uint32_t defaultMask(unsigned ch) {
    // Indexed by channel count, with as many bits set as there are channels: 6 gives 0x3F. No
    // channels, or more than 8, give 0.
    static const uint32_t masks[] = {0, 0x4, 0x3, 0x7, 0x33, 0x37, 0x3F, 0x13F, 0x63F};
    return ch < 9 ? masks[ch] : 0;
}
} // namespace

Generator sine(double hz, uint32_t rate, unsigned bits, double amplitude) {
    // The largest positive value of the depth, 32767 for 16 bits, so an amplitude of 1 stays in
    // range on both sides.
    const double full = std::ldexp(1.0, static_cast<int>(bits) - 1) - 1;
    return [=](uint32_t f, unsigned c) {
        const double ph = 2 * 3.14159265358979323846 * (hz * f / rate + 0.1 * c);
        return static_cast<int32_t>(std::lround(std::sin(ph) * amplitude * full));
    };
}

Generator ramp(unsigned bits) {
    const int64_t span = int64_t(1) << bits;
    return [=](uint32_t f, unsigned c) {
        // Worked out in 64 bits so that a large frame number cannot overflow. With 16 bits, frame
        // 0 of channel 1 gives 104729 % 65536 = 39193, less 32768 = 6425.
        int64_t v = (int64_t(f) * 7919 + int64_t(c) * 104729) % span;
        return static_cast<int32_t>(v - span / 2);
    };
}

std::vector<uint8_t> fmtChunk(uint16_t tag, unsigned channels, uint32_t rate, unsigned bits,
                              uint16_t blockAlign, int cbSize) {
    // Zero asks for the block size to be derived, with bits rounded up to whole bytes: 2 channels
    // of 24 bits give 6.
    if (!blockAlign) blockAlign = static_cast<uint16_t>(channels * ((bits + 7) / 8));
    if (tag == 0xFFFE) {
        auto v =
            testsupport::extensibleFormat(uint16_t(channels), rate, uint16_t(bits), defaultMask(channels));
        // The extensible body already holds a cbSize at offset 16, so it is overwritten here; the
        // plain body below gets one appended. A negative cbSize leaves either body as built.
        if (cbSize >= 0) testsupport::setLe16(v, 16, uint16_t(cbSize));
        return v;
    }
    auto v =
        testsupport::waveFormat(tag, uint16_t(channels), rate, blockAlign * rate, blockAlign, uint16_t(bits));
    if (cbSize >= 0) testsupport::putLe16(v, uint32_t(cbSize));
    return v;
}

std::vector<uint8_t> samples(unsigned channels, unsigned bits, uint32_t frames, const Generator& g) {
    std::vector<uint8_t> v;
    const unsigned bytes = (bits + 7) / 8;
    v.reserve(size_t(frames) * channels * bytes);
    for (uint32_t f = 0; f < frames; ++f)
        for (unsigned c = 0; c < channels; ++c) {
            int32_t s = g(f, c);
            if (bytes == 1) {
                v.push_back(static_cast<uint8_t>(s + 128));
                continue;
            }
            // The cast comes first so that a negative sample is shifted as unsigned. 12 bits in 2
            // bytes move up by 4, leaving the low 4 bits zero.
            uint32_t u = static_cast<uint32_t>(s) << (bytes * 8 - bits); // left-justified
            for (unsigned b = 0; b < bytes; ++b)
                v.push_back(static_cast<uint8_t>(u >> (8 * b)));
        }
    return v;
}

std::vector<uint8_t> WavBytes::build(bool pad) const {
    return testsupport::riffForm(
        "WAVE", {testsupport::riffChunk("fmt ", fmt, pad), testsupport::riffChunk("data", data, pad)});
}

std::string makeWav(const std::string& path, unsigned channels, uint32_t rate, unsigned bits, uint32_t frames,
                    const Generator& g) {
    WavBytes w;
    const bool ext = channels > 2 || bits > 16;
    w.fmt = ext ? fmtChunk(0xFFFE, channels, rate, bits) : fmtChunk(1, channels, rate, bits);
    w.data = samples(channels, bits, frames, g);
    writeFile(path, w.build());
    return path;
}

std::string makeFloatWav(const std::string& path, unsigned channels, uint32_t rate, uint32_t frames,
                         const std::function<float(uint32_t, unsigned)>& f) {
    WavBytes w;
    // The first 0 lets fmtChunk derive the block size, the second appends a cbSize of 0.
    w.fmt = fmtChunk(3, channels, rate, 32, 0, 0);
    for (uint32_t i = 0; i < frames; ++i)
        for (unsigned c = 0; c < channels; ++c) {
            float x = f(i, c);
            uint8_t b[4];
            std::memcpy(b, &x, 4);
            w.data.insert(w.data.end(), b, b + 4);
        }
    writeFile(path, w.build());
    return path;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    return testsupport::writeFileBytes(path, bytes);
}

std::vector<uint8_t> readFile(const std::string& path) {
    return testsupport::readFileBytes(path);
}

std::string tempDir() {
    static std::string dir;
    if (dir.empty()) {
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        dir = std::string(base) + "cormedia_tests_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(dir.c_str(), nullptr);
    }
    return dir;
}

std::string tempPath(const std::string& name) {
    return tempDir() + "\\" + name;
}

std::string buildFixture(const std::string& name, const std::string& command) {
    char cwd[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, cwd);
    const std::string dir = std::string(cwd) + "\\fixtures";
    CreateDirectoryA(dir.c_str(), nullptr);
    char key[16];
    // The hash is cut to 32 bits, so the key has eight hex digits.
    wsprintfA(key, "%08lx", static_cast<unsigned long>(std::hash<std::string>()(command) & 0xFFFFFFFFu));
    const std::string path = dir + "\\" + key + "-" + name;
    // A file under the final name is complete, because it gets that name only by the rename below;
    // the command need not run again.
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return path;
    // Made beside it and renamed: a case running at the same time sees the
    // whole file or none.
    const std::string part = path + "." + std::to_string(GetCurrentProcessId()) + ".part";
    std::string line = command;
    const std::string out = testsupport::shellQuote(testsupport::unixPath(part));
    for (size_t at; (at = line.find("OUT")) != std::string::npos;)
        line.replace(at, 3, out);
    if (testsupport::runUnix(line).exitCode != 0) {
        DeleteFileA(part.c_str());
        return std::string();
    }
    if (!MoveFileExA(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(part.c_str());
        // The rename may fail because another process put its file there first. That file came
        // from the same command and serves as well.
        return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES ? path : std::string();
    }
    return path;
}

bool haveTool(const char* path) {
    // Wine maps drive Z: to the Unix root by default, so /usr/bin/sox is looked up as
    // Z:/usr/bin/sox.
    const std::string dos = std::string("Z:") + path;
    return GetFileAttributesA(dos.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<int16_t> readS16(const std::string& path) {
    std::vector<uint8_t> b = readFile(path);
    // An odd last byte is dropped: 7 bytes give 3 samples.
    std::vector<int16_t> s(b.size() / 2);
    if (!s.empty()) std::memcpy(s.data(), b.data(), s.size() * 2);
    return s;
}

} // namespace mediatest

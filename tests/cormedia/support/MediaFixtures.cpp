#include "MediaFixtures.h"
#include <windows.h>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace mediatest {
namespace {
void put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
void put32(std::vector<uint8_t>& v, uint32_t x) {
    put16(v, x & 0xFFFF);
    put16(v, x >> 16);
}
void putId(std::vector<uint8_t>& v, const char* id) {
    v.insert(v.end(), id, id + 4);
}

const uint8_t kPcmGuid[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};

uint32_t defaultMask(unsigned ch) {
    static const uint32_t masks[] = {0, 0x4, 0x3, 0x7, 0x33, 0x37, 0x3F, 0x13F, 0x63F};
    return ch < 9 ? masks[ch] : 0;
}
} // namespace

Generator sine(double hz, uint32_t rate, unsigned bits, double amplitude) {
    const double full = std::ldexp(1.0, static_cast<int>(bits) - 1) - 1;
    return [=](uint32_t f, unsigned c) {
        const double ph = 2 * 3.14159265358979323846 * (hz * f / rate + 0.1 * c);
        return static_cast<int32_t>(std::lround(std::sin(ph) * amplitude * full));
    };
}

Generator ramp(unsigned bits) {
    const int64_t span = int64_t(1) << bits;
    return [=](uint32_t f, unsigned c) {
        int64_t v = (int64_t(f) * 7919 + int64_t(c) * 104729) % span;
        return static_cast<int32_t>(v - span / 2);
    };
}

std::vector<uint8_t> fmtChunk(uint16_t tag, unsigned channels, uint32_t rate, unsigned bits,
                              uint16_t blockAlign, int cbSize) {
    std::vector<uint8_t> v;
    if (!blockAlign) blockAlign = static_cast<uint16_t>(channels * ((bits + 7) / 8));
    const bool ext = tag == 0xFFFE;
    put16(v, tag);
    put16(v, channels);
    put32(v, rate);
    put32(v, blockAlign * rate);
    put16(v, blockAlign);
    put16(v, bits);
    if (ext) {
        put16(v, cbSize < 0 ? 22 : cbSize);
        put16(v, bits);
        put32(v, defaultMask(channels));
        v.insert(v.end(), kPcmGuid, kPcmGuid + 16);
    } else if (cbSize >= 0) {
        put16(v, cbSize);
    }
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
            uint32_t u = static_cast<uint32_t>(s) << (bytes * 8 - bits); // left-justified
            for (unsigned b = 0; b < bytes; ++b)
                v.push_back(static_cast<uint8_t>(u >> (8 * b)));
        }
    return v;
}

std::vector<uint8_t> WavBytes::build(bool pad) const {
    std::vector<uint8_t> v;
    putId(v, "RIFF");
    put32(v, 0);
    putId(v, "WAVE");
    putId(v, "fmt ");
    put32(v, static_cast<uint32_t>(fmt.size()));
    v.insert(v.end(), fmt.begin(), fmt.end());
    if (pad && (fmt.size() & 1)) v.push_back(0);
    putId(v, "data");
    put32(v, static_cast<uint32_t>(data.size()));
    v.insert(v.end(), data.begin(), data.end());
    if (pad && (data.size() & 1)) v.push_back(0);
    const uint32_t riff = static_cast<uint32_t>(v.size() - 8);
    std::memcpy(&v[4], &riff, 4);
    return v;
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
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::vector<uint8_t> v;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return v;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        v.insert(v.end(), buf, buf + n);
    std::fclose(f);
    return v;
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

bool haveTool(const char* path) {
    const std::string dos = std::string("Z:") + path;
    return GetFileAttributesA(dos.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<int16_t> readS16(const std::string& path) {
    std::vector<uint8_t> b = readFile(path);
    std::vector<int16_t> s(b.size() / 2);
    if (!s.empty()) std::memcpy(s.data(), b.data(), s.size() * 2);
    return s;
}

} // namespace mediatest

#include "WavBytes.h"
#include <fstream>
#include <iterator>

namespace audiotest {

void putLe16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void putLe32(Bytes& b, uint32_t v) {
    putLe16(b, v & 0xFFFF);
    putLe16(b, v >> 16);
}

void putTag(Bytes& b, const char* fourcc) {
    b.insert(b.end(), fourcc, fourcc + 4);
}

uint32_t le32At(const Bytes& b, size_t offset) {
    if (offset + 4 > b.size()) return 0xFFFFFFFF;
    return b[offset] | b[offset + 1] << 8 | b[offset + 2] << 16 | uint32_t(b[offset + 3]) << 24;
}

Bytes riffWave(const Bytes& formatChunk, const Bytes& samples) {
    const size_t pad = samples.size() & 1;
    Bytes b;
    putTag(b, "RIFF");
    putLe32(b, uint32_t(4 + 8 + formatChunk.size() + 8 + samples.size() + pad));
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    putLe32(b, uint32_t(formatChunk.size()));
    b.insert(b.end(), formatChunk.begin(), formatChunk.end());
    putTag(b, "data");
    putLe32(b, uint32_t(samples.size()));
    b.insert(b.end(), samples.begin(), samples.end());
    if (pad) b.push_back(0);
    return b;
}

Bytes pcmFormatFields(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t avgBytes, uint16_t blockAlign,
                      uint16_t bits) {
    Bytes b;
    putLe16(b, tag);
    putLe16(b, channels);
    putLe32(b, rate);
    putLe32(b, avgBytes);
    putLe16(b, blockAlign);
    putLe16(b, bits);
    return b;
}

Bytes extensiblePcmFormat(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t channelMask) {
    const uint16_t align = uint16_t(channels * ((bits + 7) / 8));
    Bytes b = pcmFormatFields(0xFFFE, channels, rate, rate * align, align, bits);
    putLe16(b, 22);
    putLe16(b, bits); // valid bits
    putLe32(b, channelMask);
    // KSDATAFORMAT_SUBTYPE_PCM 00000001-0000-0010-8000-00AA00389B71
    const uint8_t pcm[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    b.insert(b.end(), pcm, pcm + 16);
    return b;
}

Bytes patternBytes(size_t count, size_t start) {
    Bytes b(count);
    for (size_t i = 0; i < count; ++i)
        b[i] = uint8_t((start + i) * 7 + (start + i) / 251 + 3);
    return b;
}

Bytes constantFrames16(const std::vector<int16_t>& value, size_t frames) {
    Bytes b;
    b.reserve(frames * value.size() * 2);
    for (size_t f = 0; f < frames; ++f)
        for (int16_t v : value)
            putLe16(b, uint16_t(v));
    return b;
}

Bytes readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeFileBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

uint32_t fnv1a(const uint8_t* p, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 16777619u;
    return h;
}

} // namespace audiotest

/*
 * Builds RIFF data in memory by appending little-endian fields, tags and chunks to byte vectors,
 * and moves such vectors to and from disk. The format builders give the body of a "fmt " chunk,
 * riffChunk puts id and size in front of a body, and riffForm joins finished chunks under one
 * header; wavFile runs that whole path. Nothing is shared between calls, and a finished vector can
 * be patched in place with setLe16 or setLe32.
 */
#include "WavBuilder.h"
#include <fstream>
#include <iterator>

namespace testsupport {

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
    // A field that really holds 0xFFFFFFFF reads the same as one past the end.
    if (offset + 4 > b.size()) return 0xFFFFFFFF;
    // The top byte is widened first, because shifting it as an int could reach the sign bit.
    return b[offset] | b[offset + 1] << 8 | b[offset + 2] << 16 | uint32_t(b[offset + 3]) << 24;
}

void setLe16(Bytes& b, size_t offset, uint16_t v) {
    // Patching past the end grows the vector, with zeros in any gap.
    if (offset + 2 > b.size()) b.resize(offset + 2);
    b[offset] = uint8_t(v);
    b[offset + 1] = uint8_t(v >> 8);
}

void setLe32(Bytes& b, size_t offset, uint32_t v) {
    setLe16(b, offset, uint16_t(v));
    setLe16(b, offset + 2, uint16_t(v >> 16));
}

Bytes riffChunk(const char* id, const Bytes& body, bool pad) {
    Bytes b;
    putTag(b, id);
    // The size leaves out the pad byte: a 3-byte body stores 3 and the chunk takes 12 bytes.
    putLe32(b, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (pad && (body.size() & 1)) b.push_back(0);
    return b;
}

Bytes riffList(const char* type, const std::vector<Bytes>& chunks) {
    Bytes body;
    putTag(body, type);
    for (const Bytes& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    return riffChunk("LIST", body);
}

Bytes riffForm(const char* form, const std::vector<Bytes>& chunks) {
    Bytes b;
    putTag(b, "RIFF");
    putLe32(b, 0);
    putTag(b, form);
    for (const Bytes& c : chunks)
        b.insert(b.end(), c.begin(), c.end());
    // Known only now, so it replaces the zero written above; tag and size field are not counted,
    // so 44 bytes store 36.
    setLe32(b, 4, uint32_t(b.size() - 8));
    return b;
}

Bytes waveFormat(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t avgBytes, uint16_t blockAlign,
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

Bytes waveFormatEx(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t avgBytes, uint16_t blockAlign,
                   uint16_t bits, const Bytes& extra) {
    Bytes b = waveFormat(tag, channels, rate, avgBytes, blockAlign, bits);
    putLe16(b, uint32_t(extra.size()));
    b.insert(b.end(), extra.begin(), extra.end());
    return b;
}

Bytes pcmFormat(uint16_t channels, uint32_t rate, uint16_t bits, int cbSize) {
    // Bits round up to whole bytes: 12-bit stereo gives 2 * 2 = 4.
    const uint16_t align = uint16_t(channels * ((bits + 7) / 8));
    Bytes b = waveFormat(1, channels, rate, rate * align, align, bits);
    if (cbSize >= 0) putLe16(b, uint32_t(cbSize));
    return b;
}

Bytes extensibleFormat(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t channelMask,
                       uint16_t subFormatTag) {
    const uint16_t align = uint16_t(channels * ((bits + 7) / 8));
    Bytes b = waveFormat(0xFFFE, channels, rate, rate * align, align, bits);
    // The bytes that follow: 2 valid bits, 4 mask, 16 sub-format GUID.
    putLe16(b, 22);
    putLe16(b, bits); // valid bits
    putLe32(b, channelMask);
    // xxxxxxxx-0000-0010-8000-00AA00389B71, KSDATAFORMAT_SUBTYPE_PCM for tag 1
    const uint8_t tail[12] = {0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    putLe32(b, subFormatTag);
    b.insert(b.end(), tail, tail + 12);
    return b;
}

Bytes wavFile(const Bytes& format, const Bytes& samples) {
    return riffForm("WAVE", {riffChunk("fmt ", format), riffChunk("data", samples)});
}

Bytes readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, like an empty file.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeFileBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace testsupport

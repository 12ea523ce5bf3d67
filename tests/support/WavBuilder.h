// RIFF files (WAV, AVI) built byte by byte, independent of the code under
// test: the reference for what a writer must produce and the input of the
// reading tests, broken on purpose where a test needs it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

using Bytes = std::vector<uint8_t>;

void putLe16(Bytes& b, uint32_t v);
void putLe32(Bytes& b, uint32_t v);
void putTag(Bytes& b, const char* fourcc);
uint32_t le32At(const Bytes& b, size_t offset); // 0xFFFFFFFF past the end
void setLe16(Bytes& b, size_t offset, uint16_t v);
void setLe32(Bytes& b, size_t offset, uint32_t v);

// One chunk: id, size, body and, when `pad`, a zero byte after an odd body.
Bytes riffChunk(const char* id, const Bytes& body, bool pad = true);
// "LIST" of `type` around the given chunks.
Bytes riffList(const char* type, const std::vector<Bytes>& chunks);
// "RIFF" size `form` and the chunks; the size counts everything after it.
Bytes riffForm(const char* form, const std::vector<Bytes>& chunks);

// The six fields of a wave format (16 bytes); with `extra` also the
// extra-size field and the extra bytes (18 + extra).
Bytes waveFormat(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t avgBytes, uint16_t blockAlign,
                 uint16_t bits);
Bytes waveFormatEx(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t avgBytes, uint16_t blockAlign,
                   uint16_t bits, const Bytes& extra);
// Linear PCM with derived block align and byte rate: plain 16 bytes, or
// with `cbSize` >= 0 the 18-byte form.
Bytes pcmFormat(uint16_t channels, uint32_t rate, uint16_t bits, int cbSize = -1);
// A 40-byte WAVE_FORMAT_EXTENSIBLE with the given sub-format tag (1 PCM, 3 float).
Bytes extensibleFormat(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t channelMask,
                       uint16_t subFormatTag = 1);
// "RIFF" "WAVE" with "fmt " and "data" (and a pad byte after odd data).
Bytes wavFile(const Bytes& format, const Bytes& samples);

Bytes readFileBytes(const std::string& path);
bool writeFileBytes(const std::string& path, const Bytes& bytes);

} // namespace testsupport

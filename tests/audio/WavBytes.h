// RIFF WAVE files built byte by byte, independent of the code under test:
// the reference for what the writer must produce and the input files of the
// read-mode cases.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace audiotest {

using Bytes = std::vector<uint8_t>;

void putLe16(Bytes& b, uint32_t v);
void putLe32(Bytes& b, uint32_t v);
void putTag(Bytes& b, const char* fourcc);
uint32_t le32At(const Bytes& b, size_t offset);

// "RIFF" size "WAVE", "fmt " with the given format bytes, "data" with the
// samples and a pad byte when their count is odd.
Bytes riffWave(const Bytes& formatChunk, const Bytes& samples);
// The six fields of a wave format, 16 bytes.
Bytes pcmFormatFields(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t avgBytes, uint16_t blockAlign,
                      uint16_t bits);
// A 40-byte WAVE_FORMAT_EXTENSIBLE with the PCM sub-format.
Bytes extensiblePcmFormat(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t channelMask);

// `count` bytes of a pattern that shows order and position.
Bytes patternBytes(size_t count, size_t start = 0);
// 16-bit frames whose channel c holds value[c] in every frame.
Bytes constantFrames16(const std::vector<int16_t>& value, size_t frames);

Bytes readFileBytes(const std::string& path);
bool writeFileBytes(const std::string& path, const Bytes& bytes);
// 32-bit FNV-1a, to compare sample data with what another program read.
uint32_t fnv1a(const uint8_t* p, size_t n);

} // namespace audiotest

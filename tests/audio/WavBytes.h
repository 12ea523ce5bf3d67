// RIFF WAVE files built byte by byte, independent of the code under test:
// the reference for what the writer must produce and the input files of the
// read-mode cases. The builder itself is the tests' shared one
// (tests/support/WavBuilder.h); these are the audio tests' names for it.
#pragma once
#include "WavBuilder.h"
#include <cstdint>
#include <string>
#include <vector>

namespace audiotest {

using Bytes = testsupport::Bytes;
using testsupport::le32At;
using testsupport::putLe16;
using testsupport::putLe32;
using testsupport::putTag;
using testsupport::readFileBytes;
using testsupport::writeFileBytes;

// "RIFF" size "WAVE", "fmt " with the given format bytes, "data" with the
// samples and a pad byte when their count is odd.
inline Bytes riffWave(const Bytes& formatChunk, const Bytes& samples) {
    return testsupport::wavFile(formatChunk, samples);
}
// The six fields of a wave format, 16 bytes.
inline Bytes pcmFormatFields(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t avgBytes,
                             uint16_t blockAlign, uint16_t bits) {
    return testsupport::waveFormat(tag, channels, rate, avgBytes, blockAlign, bits);
}
// A 40-byte WAVE_FORMAT_EXTENSIBLE with the PCM sub-format.
inline Bytes extensiblePcmFormat(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t channelMask) {
    return testsupport::extensibleFormat(channels, rate, bits, channelMask);
}

// `count` bytes of a pattern that shows order and position.
Bytes patternBytes(size_t count, size_t start = 0);
// 16-bit frames whose channel c holds value[c] in every frame.
Bytes constantFrames16(const std::vector<int16_t>& value, size_t frames);
// 32-bit FNV-1a, to compare sample data with what another program read.
uint32_t fnv1a(const uint8_t* p, size_t n);

} // namespace audiotest

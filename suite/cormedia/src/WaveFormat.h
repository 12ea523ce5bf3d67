// A wave format as stored in a file, without platform types: the parsers
// fill it, the decoders and the exports turn it into WAVEFORMATEX bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace cormedia {

enum : uint16_t {
    kTagPcm = 0x0001,
    kTagAdpcm = 0x0002,
    kTagFloat = 0x0003,
    kTagAlaw = 0x0006,
    kTagMulaw = 0x0007,
    kTagImaAdpcm = 0x0011,
    kTagGsm610 = 0x0031,
    kTagMpeg = 0x0050,
    kTagMp3 = 0x0055,
    kTagExtensible = 0xFFFE,
};

// Sanity limits: anything outside is a damaged or hostile header.
constexpr unsigned kMaxChannels = 18; // one per speaker position
constexpr uint32_t kMinRate = 1000;
constexpr uint32_t kMaxRate = 768000;

struct WaveFormat {
    uint16_t tag = 0; // as stored; 0xFFFE for extensible
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint32_t avgBytes = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
    uint16_t validBits = 0;   // extensible only, else = bits
    uint32_t channelMask = 0; // extensible only, else the default layout
    uint8_t subFormat[16] = {};
    std::vector<uint8_t> raw; // the stored WAVEFORMATEX and its extra bytes

    bool extensible() const { return tag == kTagExtensible; }
    // The tag that says what the samples are: the sub-format's for
    // extensible formats whose GUID is one of the base wave GUIDs.
    uint16_t effectiveTag() const;
    bool isLinear() const; // integer PCM or IEEE float, decodable without a codec
    bool isFloat() const { return effectiveTag() == kTagFloat; }
    unsigned containerBytes() const { return (bits + 7u) / 8u; }

    // 40 bytes shaped as WAVEFORMATEXTENSIBLE. Plain formats keep their own
    // tag and cbSize 0 (so the first 18 bytes are a valid WAVEFORMATEX) and
    // get the extension fields a reader would expect.
    void writeExtensibleShape(uint8_t out[40]) const;
    // A linear format as WAVEFORMATEX bytes: 18 plain, or 40 extensible.
    std::vector<uint8_t> toBytes(bool asExtensible) const;
    // Parses WAVEFORMATEX bytes (as found in a fmt chunk or an AVI stream).
    // Fails on anything a decoder could not trust.
    static bool parse(const uint8_t* p, size_t n, WaveFormat& out);
    // A linear PCM/float format with consistent derived fields.
    static WaveFormat linear(unsigned channels, uint32_t rate, unsigned bits, bool isFloat,
                             uint32_t mask = 0);

    static uint32_t defaultMask(unsigned channels);
    std::string describe() const; // "PCM 44100 Hz 16-bit stereo"
};

const char* tagName(uint16_t tag);
bool isBaseGuid(const uint8_t guid[16]);
void makeBaseGuid(uint16_t tag, uint8_t guid[16]);

} // namespace cormedia

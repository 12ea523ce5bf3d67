#include "WaveFormat.h"
#include "ByteSource.h"
#include <cstdio>
#include <cstring>

namespace cormedia {
bool codecHeaderSane(const WaveFormat& f, uint16_t cbSize);

namespace {
// An ADPCM header with 0 samples per block: what its block holds, as the
// block align gives it (the codecs divide by the stored value).
void deriveSamplesPerBlock(WaveFormat& f, uint16_t cbSize) {
    if (cbSize < 2 || f.raw.size() < 20 || le16(f.raw.data() + 18) != 0 || f.channels == 0 || f.channels > 2)
        return;
    unsigned perBlock = 0;
    if (f.tag == kTagAdpcm && f.blockAlign > 7u * f.channels)
        perBlock = (f.blockAlign - 7u * f.channels) * 2u / f.channels + 2;
    else if (f.tag == kTagImaAdpcm && f.bits == 4 && f.blockAlign > 4u * f.channels)
        perBlock = (f.blockAlign - 4u * f.channels) * 2u / f.channels + 1;
    if (perBlock && perBlock <= 0xFFFF) put16(f.raw.data() + 18, static_cast<uint16_t>(perBlock));
}
} // namespace

namespace {
// xxxxxxxx-0000-0010-8000-00AA00389B71: the wave tags as sub-format GUIDs.
const uint8_t kBaseGuidTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
} // namespace

bool isBaseGuid(const uint8_t guid[16]) {
    return std::memcmp(guid + 4, kBaseGuidTail, 12) == 0 && guid[2] == 0 && guid[3] == 0;
}

void makeBaseGuid(uint16_t tag, uint8_t guid[16]) {
    put32(guid, tag);
    std::memcpy(guid + 4, kBaseGuidTail, 12);
}

uint16_t WaveFormat::effectiveTag() const {
    if (!extensible()) return tag;
    return isBaseGuid(subFormat) ? le16(subFormat) : static_cast<uint16_t>(kTagExtensible);
}

bool WaveFormat::isLinear() const {
    const uint16_t t = effectiveTag();
    if (t == kTagPcm) return bits >= 1 && bits <= 32;
    if (t == kTagFloat) return bits == 32 || bits == 64;
    return false;
}

uint32_t WaveFormat::defaultMask(unsigned channels) {
    switch (channels) {
    case 1:
        return 0x4; // FC
    case 2:
        return 0x3; // FL FR
    case 3:
        return 0x7; // FL FR FC
    case 4:
        return 0x33; // FL FR BL BR
    case 5:
        return 0x37; // FL FR FC BL BR
    case 6:
        return 0x3F; // 5.1
    case 7:
        return 0x13F; // 5.1 + BC
    case 8:
        return 0x63F; // 7.1
    default:
        return 0;
    }
}

void WaveFormat::writeExtensibleShape(uint8_t out[40]) const {
    std::memset(out, 0, 40);
    put16(out, tag);
    put16(out + 2, channels);
    put32(out + 4, rate);
    put32(out + 8, avgBytes);
    put16(out + 12, blockAlign);
    put16(out + 14, bits);
    put16(out + 16, extensible() ? 22 : 0);
    put16(out + 18, validBits ? validBits : bits);
    put32(out + 20, channelMask ? channelMask : defaultMask(channels));
    if (extensible())
        std::memcpy(out + 24, subFormat, 16);
    else
        makeBaseGuid(tag, out + 24);
}

std::vector<uint8_t> WaveFormat::toBytes(bool asExtensible) const {
    uint8_t ext[40];
    WaveFormat f = *this;
    if (asExtensible && !f.extensible()) {
        makeBaseGuid(f.tag, f.subFormat);
        f.tag = kTagExtensible;
    } else if (!asExtensible && f.extensible()) {
        f.tag = f.effectiveTag();
    }
    f.writeExtensibleShape(ext);
    return std::vector<uint8_t>(ext, ext + (asExtensible ? 40 : 18));
}

bool WaveFormat::parse(const uint8_t* p, size_t n, WaveFormat& out) {
    out = WaveFormat();
    if (n < 16) return false;
    out.tag = le16(p);
    out.channels = le16(p + 2);
    out.rate = le32(p + 4);
    out.avgBytes = le32(p + 8);
    out.blockAlign = le16(p + 12);
    out.bits = le16(p + 14);
    uint16_t cbSize = n >= 18 ? le16(p + 16) : 0;
    if (cbSize > n - 18 && n >= 18) cbSize = static_cast<uint16_t>(n - 18); // extra bytes cut by the chunk
    out.raw.assign(p, p + (n >= 18 ? 18 + cbSize : n));
    if (out.raw.size() < 18) out.raw.resize(18, 0);
    put16(out.raw.data() + 16, n >= 18 ? cbSize : 0);

    if (out.channels == 0 || out.channels > kMaxChannels) return false;
    if (out.rate < kMinRate || out.rate > kMaxRate) return false;
    const uint16_t storedTag = out.extensible() && n >= 40 && isBaseGuid(p + 24) ? le16(p + 24) : out.tag;
    if (out.blockAlign == 0 && (storedTag == kTagPcm || storedTag == kTagFloat) && out.bits) {
        // Writers that leave block align out: a PCM frame's size follows from the rest.
        out.blockAlign = static_cast<uint16_t>(out.channels * ((out.bits + 7u) / 8u));
        put16(out.raw.data() + 12, out.blockAlign);
    }
    if (out.blockAlign == 0) return false;
    deriveSamplesPerBlock(out, cbSize);
    if (out.extensible()) {
        if (cbSize < 22) return false;
        out.validBits = le16(p + 18);
        out.channelMask = le32(p + 20);
        std::memcpy(out.subFormat, p + 24, 16);
        if (out.validBits > out.bits) return false;
        if (out.validBits == 0) out.validBits = out.bits;
    } else {
        out.validBits = out.bits;
        out.channelMask = defaultMask(out.channels);
    }
    const uint16_t t = out.effectiveTag();
    if (!codecHeaderSane(out, cbSize)) return false;
    if (t == kTagPcm || t == kTagFloat) {
        if (!out.isLinear()) return false;
        if (out.bits % 8 != 0 && !out.extensible()) {
            // 12- or 20-bit samples sit left-justified in whole bytes.
            out.validBits = out.bits;
            out.bits = static_cast<uint16_t>(out.containerBytes() * 8);
        }
        if (out.blockAlign != out.channels * out.containerBytes()) return false;
        out.avgBytes = out.blockAlign * out.rate;
    }
    return true;
}

// Headers a codec would take apart: a block too small for its own header,
// more channels than the coding has, coefficient tables that run past the
// extra bytes. A system codec should refuse them; none is relied on to.
bool codecHeaderSane(const WaveFormat& f, uint16_t cbSize) {
    const uint8_t* extra = f.raw.size() > 18 ? f.raw.data() + 18 : nullptr;
    // The samples per block an ADPCM header names are what the codec
    // divides by and decodes from each block: 0 or more than the block can
    // hold is refused, and for MS ADPCM anything but a full block (this
    // system's codec takes such a header and then fails every block).
    switch (f.tag) {
    case kTagImaAdpcm: {
        if (f.channels > 2 || f.blockAlign <= 4u * f.channels) return false;
        if (cbSize < 2 || !extra) return true; // the codec works it out from block align
        const unsigned bits = f.bits == 3 ? 3 : 4;
        const unsigned most = (f.blockAlign - 4u * f.channels) * 8u / (bits * f.channels) + 1;
        const unsigned perBlock = le16(extra);
        return perBlock >= 1 && perBlock <= most;
    }
    case kTagAdpcm: {
        if (f.channels > 2 || f.blockAlign <= 7u * f.channels || cbSize < 4 || !extra) return false;
        const unsigned most = (f.blockAlign - 7u * f.channels) * 2u / f.channels + 2;
        const unsigned perBlock = le16(extra), coefficients = le16(extra + 2);
        return perBlock == most && coefficients >= 1 && coefficients <= 256 && cbSize >= 4 + 4 * coefficients;
    }
    case kTagGsm610:
        return f.channels == 1 && f.blockAlign >= 65 && f.blockAlign % 65 == 0;
    case kTagAlaw:
    case kTagMulaw:
        return f.blockAlign == f.channels;
    default:
        return true;
    }
}

WaveFormat WaveFormat::linear(unsigned channels, uint32_t rate, unsigned bits, bool isFloat, uint32_t mask) {
    WaveFormat f;
    f.tag = isFloat ? kTagFloat : kTagPcm;
    f.channels = static_cast<uint16_t>(channels);
    f.rate = rate;
    f.bits = static_cast<uint16_t>(bits);
    f.validBits = f.bits;
    f.blockAlign = static_cast<uint16_t>(channels * ((bits + 7) / 8));
    f.avgBytes = f.blockAlign * rate;
    f.channelMask = mask ? mask : defaultMask(channels);
    if (channels > 2 || bits > 16 || (mask && mask != defaultMask(channels))) {
        makeBaseGuid(f.tag, f.subFormat);
        f.tag = kTagExtensible;
    }
    f.raw = f.toBytes(f.extensible());
    return f;
}

const char* tagName(uint16_t tag) {
    switch (tag) {
    case kTagPcm:
        return "PCM";
    case kTagAdpcm:
        return "Microsoft ADPCM";
    case kTagFloat:
        return "IEEE float";
    case kTagAlaw:
        return "G.711 A-law";
    case kTagMulaw:
        return "G.711 mu-law";
    case kTagImaAdpcm:
        return "IMA ADPCM";
    case kTagGsm610:
        return "GSM 6.10";
    case kTagMpeg:
        return "MPEG audio";
    case kTagMp3:
        return "MPEG Layer-3";
    case kTagExtensible:
        return "extensible";
    default:
        return "compressed";
    }
}

std::string WaveFormat::describe() const {
    char text[128];
    const char* layout = channels == 1 ? "mono" : channels == 2 ? "stereo" : nullptr;
    char chans[24];
    if (layout)
        std::snprintf(chans, sizeof chans, "%s", layout);
    else
        std::snprintf(chans, sizeof chans, "%u channels", channels);
    const uint16_t t = effectiveTag();
    if (t == kTagPcm || t == kTagFloat)
        std::snprintf(text, sizeof text, "%s %u Hz %u-bit %s", tagName(t), static_cast<unsigned>(rate),
                      static_cast<unsigned>(validBits ? validBits : bits), chans);
    else if (t == kTagExtensible || !std::strcmp(tagName(t), "compressed"))
        std::snprintf(text, sizeof text, "format 0x%04X %u Hz %s", t, static_cast<unsigned>(rate), chans);
    else
        std::snprintf(text, sizeof text, "%s %u Hz %s", tagName(t), static_cast<unsigned>(rate), chans);
    return text;
}

} // namespace cormedia

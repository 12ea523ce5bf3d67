// RIFF/WAVE parsing, tolerant where real files are sloppy (zero sizes left by
// a writer that died, sizes past the end, missing pad bytes) and strict where
// a decoder would be misled (format fields).
#pragma once
#include "ByteSource.h"
#include "WaveFormat.h"

namespace cormedia {

enum class WavError {
    None,
    NotRiff,   // no RIFF/WAVE header: some other kind of file
    Truncated, // the header or a required chunk ends early
    NoFormat,  // no fmt chunk before the data ends
    BadFormat, // fmt chunk present but unusable
    NoData,    // no data chunk
};

struct WavInfo {
    WaveFormat format;
    uint64_t dataOffset = 0;
    uint64_t dataBytes = 0;  // within the file; whole blocks only, but for MPEG audio
    uint32_t tailBytes = 0;  // of a last block cut short, after dataBytes
    uint32_t factFrames = 0; // from a fact chunk; 0 when absent
    bool hasFact = false;
    bool recovered = false; // sizes were 0: read to the end of the file
    bool clamped = false;   // a size ran past the end of the file
};

class WavParser {
public:
    static WavError parse(ByteSource& src, WavInfo& out);
    // "RIFF" .... "WAVE" at the start: the caller decides which parser runs.
    static bool looksLikeWav(const uint8_t header[12]);
};

const char* wavErrorText(WavError e);

} // namespace cormedia

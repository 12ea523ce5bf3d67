// MPEG audio (Layer I/II/III) elementary streams: skips ID3v2 tags, finds
// the first of a run of consistent frames, counts the frames and reads the
// Xing/Info and LAME tags for the exact length.
#pragma once
#include "ByteSource.h"
#include <vector>

namespace cormedia {

struct MpegHeader {
    unsigned version = 0; // 10 MPEG-1, 20 MPEG-2, 25 MPEG-2.5
    unsigned layer = 0;   // 1..3
    unsigned bitrate = 0; // bit/s
    unsigned rate = 0;
    unsigned channels = 0;
    unsigned frameBytes = 0;
    unsigned samples = 0; // per frame
    static bool parse(const uint8_t h[4], MpegHeader& out);
    bool sameStream(const MpegHeader& o) const {
        return version == o.version && layer == o.layer && rate == o.rate && channels == o.channels;
    }
};

struct MpegInfo {
    MpegHeader first;                              // header of the first audio frame
    uint64_t audioOffset = 0;                      // first frame after any Xing/Info frame
    uint64_t audioBytes = 0;                       // of the frames, junk between them left out
    uint32_t frames = 0;                           // audio frames (the Info frame not counted)
    bool infoFrame = false;                        // a Xing/Info frame precedes the audio
    uint32_t infoFrames = 0;                       // the frame count it states (0: none)
    uint32_t infoBytes = 0;                        // the byte count it states, its own frame included
    bool walked = true;                            // false: frames and bytes taken from the Info frame
    bool lameTag = false;                          // delay and padding below come from a LAME tag
    uint32_t encoderDelay = 0, encoderPadding = 0; // from a LAME tag
    uint64_t bitrateSum = 0;
    // The frames as runs of the source, junk between frames left out, and
    // where every kSeekStride-th frame starts within those runs joined. A
    // last frame cut by the end of the source is counted; `missingBytes` of
    // it are not there.
    static constexpr unsigned kSeekStride = 16;
    std::vector<ByteRun> runs;
    std::vector<uint64_t> frameOffsets;
    uint32_t missingBytes = 0;
    unsigned averageBitrate() const { return frames ? static_cast<unsigned>(bitrateSum / frames) : 0; }
    uint64_t codedSamples() const { return uint64_t(frames) * first.samples; }
};

class MpegParser {
public:
    // False when no run of MPEG audio frames starts near the beginning.
    // With `walk` false, a stream whose Info frame states its frames and
    // bytes, ending exactly where the source does (or before an ID3v1 tag),
    // is taken at its word: no frame after the first few is read, and runs
    // and frame offsets stay empty.
    static bool parse(ByteSource& src, MpegInfo& out, bool walk = true);
    static bool looksLikeMpeg(ByteSource& src);
};

} // namespace cormedia

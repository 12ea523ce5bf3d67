// Works out what a file is and fills a MediaDescription: WAV (linear or
// through an ACM codec), MPEG audio, AVI from its own RIFF walk.
#pragma once
#include "MediaDescription.h"
#include <string>

namespace cormedia {

enum class ProbeResult { Ok, NoFile, Unknown, Damaged, Unsupported };

class ByteSource;

// The audio fields of `d` from an MPEG audio stream (a file or the chunks
// of an AVI stream seen as one): formats, exact length, start skip and
// entry points. False when `src` holds no MPEG audio.
// With `walk` false the frames of a stream whose Info frame states its
// length are left to completeFrames().
bool describeMpegAudio(ByteSource& src, MediaDescription& d, bool walk = true);
// The frame map of `d` (see FrameMap), walked on the first call.
const FrameMap& completeFrames(const MediaDescription& d);

// Entry points every few thousand frames of a stream of `blocks` coded
// blocks of `perBlock` frames that decode on their own (ADPCM, G.711).
// The frames an ADPCM block cut to `bytes` still holds (0: none, or not ADPCM).
uint32_t partialBlockFrames(const WaveFormat& f, uint64_t bytes);
void addBlockSeekPoints(MediaDescription& d, uint64_t blocks, uint32_t perBlock);

class MediaProbe {
public:
    static ProbeResult describe(const std::string& path, MediaDescription& out);
};

} // namespace cormedia

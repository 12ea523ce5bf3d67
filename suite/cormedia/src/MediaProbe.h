// Works out what a file is and fills a MediaDescription: WAV (linear or
// through an ACM codec), MPEG audio, AVI through AVIFile.
#pragma once
#include "MediaDescription.h"
#include <string>

namespace cormedia {

enum class ProbeResult { Ok, NoFile, Unknown, Damaged, Unsupported };

class ByteSource;

// The audio fields of `d` from an MPEG audio stream (a file or the chunks
// of an AVI stream seen as one): formats, exact length, start skip and
// entry points. False when `src` holds no MPEG audio.
bool describeMpegAudio(ByteSource& src, MediaDescription& d);

class MediaProbe {
public:
    static ProbeResult describe(const std::string& path, MediaDescription& out);
};

} // namespace cormedia

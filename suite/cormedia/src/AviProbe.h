// AVI files from their own RIFF walk (AviChunks): the first video stream
// (length, frame size, codec and whether this system can decompress it) and
// the first audio stream, read from its chunks. The system's AVIFile is not
// used: it trusts every size and index entry of the file it opens.
#pragma once
#include "MediaDescription.h"
#include "MediaProbe.h"

namespace cormedia {

class AviProbe {
public:
    static ProbeResult describe(const std::string& path, MediaDescription& d);
    static bool looksLikeAvi(const uint8_t header[12]);
};

} // namespace cormedia

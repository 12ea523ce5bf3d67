// AVI files through the Video for Windows file API: the first video stream
// (length, frame size, codec and whether this system can decompress it) and
// the first audio stream.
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

// Works out what a file is and fills a MediaDescription: WAV (linear or
// through an ACM codec), MPEG audio, AVI through AVIFile.
#pragma once
#include "MediaDescription.h"
#include <string>

namespace cormedia {

enum class ProbeResult { Ok, NoFile, Unknown, Damaged, Unsupported };

class MediaProbe {
public:
    static ProbeResult describe(const std::string& path, MediaDescription& out);
};

} // namespace cormedia

// A project file read into memory; the format is described in cordoc.h.
// The text alone: no Windows calls, so the parser also builds natively.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace cordoc {

struct ProjectFile {
    int version = 0;
    std::string kind = "upx";
    std::string title;
    int width = 0, height = 0;
    std::uint32_t background = 0; // a COLORREF: 0x00BBGGRR
    std::vector<std::string> pictures; // full paths

    // False for anything that is not a whole project of a known version;
    // relative picture names are joined to folder (its separator included).
    bool parse(const std::string& text, const std::string& folder);
};

} // namespace cordoc

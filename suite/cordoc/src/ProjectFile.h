// A project file read into memory; the format is described in cordoc.h.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace cordoc {

struct ProjectFile {
    int version = 0;
    std::string kind = "upx";
    std::string title;
    int width = 0, height = 0;
    COLORREF background = RGB(0, 0, 0);
    std::vector<std::string> pictures; // full paths

    // False for anything that is not a whole project of a known version.
    bool read(const char* path);
    bool parse(const std::string& text, const std::string& folder);
};

} // namespace cordoc

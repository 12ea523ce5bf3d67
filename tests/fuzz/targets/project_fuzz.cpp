// Project files ("KORVANE PROJECT 1" and key=value lines). What the parser
// accepts must be within its limits and read back the same when written
// out again in the plainest form.
#include "ProjectFile.h"
#include <cstdint>
#include <cstdio>
#include <string>

namespace {
bool same(const cordoc::ProjectFile& a, const cordoc::ProjectFile& b) {
    return a.version == b.version && a.kind == b.kind && a.title == b.title && a.width == b.width &&
           a.height == b.height && a.background == b.background && a.pictures == b.pictures;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* folder : {"", "C:\\Projects\\"}) {
        cordoc::ProjectFile p;
        if (!p.parse(text, folder)) continue;
        if (p.version != 1 || (p.kind != "upx" && p.kind != "tpx") || p.title.size() > 127) __builtin_trap();
        if (p.width < 16 || p.width > 4096 || p.height < 16 || p.height > 4096) __builtin_trap();
        if (static_cast<unsigned long long>(p.width) * p.height > (16ull << 20)) __builtin_trap();
        if (p.background > 0xFFFFFF || p.pictures.size() > 64) __builtin_trap();
        for (const std::string& pic : p.pictures)
            if (pic.empty() || pic.size() >= 260) __builtin_trap();

        char colour[8];
        std::snprintf(colour, sizeof colour, "%02X%02X%02X", unsigned(p.background & 0xFF),
                      unsigned(p.background >> 8 & 0xFF), unsigned(p.background >> 16 & 0xFF));
        // CR LF endings: a value may itself end in a CR, and only one is taken off.
        std::string out = "KORVANE PROJECT 1\r\nkind=" + p.kind + "\r\ntitle=" + p.title + "\r\ncanvas=" +
                          std::to_string(p.width) + "x" + std::to_string(p.height) + "\r\nbackground=" + colour +
                          "\r\n";
        for (const std::string& pic : p.pictures)
            out += "picture=" + pic + "\r\n";
        cordoc::ProjectFile back;
        // The pictures are full paths now: read back without a folder.
        if (!back.parse(out, "") || !same(p, back)) __builtin_trap();
    }
    return 0;
}

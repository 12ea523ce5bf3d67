/*
 * Parses a project's text line by line into the object's fields. parse clears the object, demands
 * the magic line first and then takes the keys in any order; a repeated key replaces the earlier
 * value, except that pictures add up. One bad line fails the whole file, and the fields read so
 * far stay filled, so a caller must discard the object when parse returns false.
 */
#include "ProjectFile.h"
#include <cstdlib>
#include <cstring>

namespace cordoc {
namespace {

constexpr size_t kMaxTitle = 127;
constexpr size_t kMaxPictures = 64;
constexpr int kMinSide = 16, kMaxSide = 4096; // the check renders a square of the width: 48 MB at most
constexpr unsigned long long kMaxPixels = 16ull << 20;
const char kMagic[] = "KORVANE PROJECT ";
constexpr size_t kMaxPath = 260; // MAX_PATH, with its NUL

bool number(const std::string& s, int& out, int lo, int hi) {
    // Nine digits at most fit a 32-bit long, so strtol cannot overflow. The digit check also
    // refuses signs and spaces, which strtol would accept.
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    const long v = std::strtol(s.c_str(), nullptr, 10);
    if (v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

bool colour(const std::string& s, std::uint32_t& out) {
    if (s.size() != 6) return false;
    for (char c : s)
        if (!std::strchr("0123456789abcdefABCDEF", c)) return false;
    const unsigned long v = std::strtoul(s.c_str(), nullptr, 16);
    // Red and blue change places: "FF8000" becomes 0x0080FF.
    out = ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16); // RRGGBB as a COLORREF
    return true;
}

bool isFull(const std::string& p) {
    return (p.size() >= 3 && p[1] == ':' && (p[2] == '\\' || p[2] == '/')) ||
           (p.size() >= 2 && (p[0] == '\\' || p[0] == '/') && (p[1] == '\\' || p[1] == '/'));
}

} // namespace

bool ProjectFile::parse(const std::string& text, const std::string& folder) {
    *this = ProjectFile();
    if (text.find('\0') != std::string::npos) return false; // a binary file, not a project
    size_t at = 0;
    bool first = true, canvas = false;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        // After a last line without LF this lies past the end of the text, which ends the loop.
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first) {
            first = false;
            // Blank lines and comments are skipped only further down, so the magic must be the
            // very first line.
            if (line.compare(0, sizeof kMagic - 1, kMagic) != 0) return false;
            if (!number(line.substr(sizeof kMagic - 1), version, 1, 9999)) return false;
            if (version > 1) return false; // written by a later suite
            continue;
        }
        if (line.empty() || line[0] == ';') continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) return false;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "kind") {
            if (value != "upx" && value != "tpx") return false;
            kind = value;
        } else if (key == "title") {
            if (value.size() > kMaxTitle) return false;
            title = value;
        } else if (key == "canvas") {
            const size_t x = value.find('x');
            if (x == std::string::npos || !number(value.substr(0, x), width, kMinSide, kMaxSide) ||
                !number(value.substr(x + 1), height, kMinSide, kMaxSide))
                return false;
            // 4096x4096 is exactly kMaxPixels and passes.
            if (static_cast<unsigned long long>(width) * height > kMaxPixels) return false;
            canvas = true;
        } else if (key == "background") {
            if (!colour(value, background)) return false;
        } else if (key == "picture") {
            if (value.empty() || pictures.size() >= kMaxPictures) return false;
            const std::string full = isFull(value) ? value : folder + value;
            // kMaxPath counts the terminator, so 259 characters is the longest path accepted.
            if (full.size() >= kMaxPath) return false;
            pictures.push_back(full);
        }
    }
    // first is still true when the text was empty.
    return !first && canvas;
}

} // namespace cordoc

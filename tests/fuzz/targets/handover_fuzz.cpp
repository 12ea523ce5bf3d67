// The partner's texts as Melvox takes them apart once the ini reader has
// read them: each line of the input is one value ("LastData", a chosen
// path, a music-info file's "MusicFilePath").
#include "HandOverValues.h"
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

namespace {
// Leading blanks, a sign and up to 9 digits: small enough to know the value.
bool smallDecimal(const std::string& s, long long& value) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    size_t digits = 0;
    value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits)
        if (digits < 9) value = value * 10 + (s[i] - '0');
    if (digits > 9) return false;
    if (i < s.size() && digits == 0) return false; // strtoll's other blanks and forms: not judged here
    if (negative) value = -value;
    return true;
}

void value(const std::string& s) {
    const char* text = s.c_str();
    const long long last = partner::fnLastData(text);
    if (last < INT_MIN || last > INT_MAX - 1) __builtin_trap();
    long long known;
    if (smallDecimal(s, known) && last != known) __builtin_trap();

    const char* ext = partner::fnExtension(text);
    const size_t length = std::strlen(text);
    if (*ext) {
        // Always a dot and what follows it in the file name itself.
        if (ext < text || ext > text + length || ext + std::strlen(ext) != text + length || *ext != '.')
            __builtin_trap();
        if (std::strpbrk(ext, "\\/:")) __builtin_trap();
    }

    if (partner::fnIsAbsolute(text) &&
        !(length >= 3 && text[1] == ':' && (text[2] == '\\' || text[2] == '/')) &&
        !(length >= 3 && text[0] == '\\' && text[1] == '\\' && text[2] != '\\'))
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string all(reinterpret_cast<const char*>(data), size);
    for (size_t at = 0; at <= all.size();) {
        size_t end = all.find('\n', at);
        if (end == std::string::npos) end = all.size();
        value(all.substr(at, end - at)); // a NUL inside ends the value, as it would in the ini reader's buffer
        at = end + 1;
    }
    return 0;
}

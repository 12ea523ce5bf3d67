#include "ErrorText.h"
#include "SharedStrings.h"
#include <cstdio>

namespace {
// A shared string shown without its argument: the quoted path is left out
// ("Cannot create the file.") rather than shown as a raw "%s".
std::string withoutArguments(const std::string& format) {
    std::string text;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format.compare(i, 5, " \"%s\"") == 0) {
            i += 4;
        } else if (format.compare(i, 2, "%s") == 0) {
            ++i;
        } else if (format.compare(i, 2, "%%") == 0) {
            text += '%';
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}
} // namespace

std::string ErrorText::of(const CORERRINFO& error) {
    if (error.szText[0]) return error.szText;
    std::string text;
    // Codes of 20000 and more belong to the modules' own tables.
    if (error.nCode > 0 && error.nCode < 20000 && SharedStrings::load(error.nCode, text))
        return withoutArguments(text);
    std::string format;
    if (!SharedStrings::load(CORSTR_ERROR_UNKNOWN, format)) format = "Error %d.";
    char buffer[600];
    snprintf(buffer, sizeof buffer, format.c_str(), error.nCode);
    return buffer;
}

/*
 * Chooses the text for an error record: the recorded text if there is one, then a shared string
 * for codes 1 to 19999, and last a generic line with the code.
 */
#include "ErrorText.h"
#include "SharedStrings.h"
#include <cstdio>

std::string ErrorText::of(const CORERRINFO& error) {
    if (error.szText[0]) return error.szText;
    std::string text;
    // Codes of 20000 and more belong to the modules' own tables.
    if (error.nCode > 0 && error.nCode < 20000 && SharedStrings::load(error.nCode, text)) return text;
    std::string format;
    if (!SharedStrings::load(CORSTR_ERROR_UNKNOWN, format)) format = "Error %d.";
    char buffer[600];
    snprintf(buffer, sizeof buffer, format.c_str(), error.nCode);
    return buffer;
}

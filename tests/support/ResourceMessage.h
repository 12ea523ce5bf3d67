// A message of the resource module as the checks show it: the path where its
// %s stands. Header-only, for test programs that link MelvoxRC.
#pragma once
#include <windows.h>
#include <string>
#include "MelvoxRC.h"

inline std::string resourceMessage(UINT id, const std::string& path) {
    char format[260] = {};
    LoadStringA(ulfnGetMELVOXRCInst(), id, format, sizeof format);
    std::string text = format;
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, path);
    return text;
}

// What the user reads for a pending error.
#pragma once
#include "corcomm.h"
#include <string>

class ErrorText {
public:
    // The recorded text; without one the code's shared string; for a code
    // without a shared string a generic text naming the code.
    static std::string of(const CORERRINFO& error);
};

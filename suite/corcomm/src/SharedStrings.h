// The suite's shared strings: this library's own string table.
#pragma once
#include <string>

class SharedStrings {
public:
    // False when the table has no such string (or it is empty).
    static bool load(int id, std::string& text);
};

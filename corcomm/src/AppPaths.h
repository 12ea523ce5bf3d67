// Where the suite keeps its settings.
#pragma once
#include <string>

class AppPaths {
public:
    // The host executable's path with ".ini" in place of its extension.
    static bool appIni(std::string& path);
    // "<AppData>\Korvane Systems\"; created with its parents when asked.
    static bool appDataFolder(bool create, bool perUser, std::string& folder);
};

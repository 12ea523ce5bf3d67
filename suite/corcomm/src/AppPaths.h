// Where the suite keeps its settings.
#pragma once
#include <string>

class AppPaths {
public:
    // The application's ini file name, to be joined to appDataFolder: the
    // caller's proposal when it is a bare file name, else the host
    // executable's name with ".ini" in place of its extension.
    static bool appIni(const std::string& proposed, std::string& name);
    // "<AppData>\Korvane Systems\"; created with its parents when asked.
    static bool appDataFolder(bool create, bool perUser, std::string& folder);
};

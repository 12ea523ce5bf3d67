// Splitting a path into its drive and folder, as the suite's file dialogs
// and recorders see them.
#pragma once
#include <string>

class PathName {
public:
    // drive: "C:", "\\server\share", "\\?\C:", "\\?\UNC\server\share" or
    // empty; folder: what follows the drive up to the last separator.
    static void split(const std::string& path, std::string& folder, std::string& drive);
    static bool isSeparator(char c) { return c == '\\' || c == '/'; }
};

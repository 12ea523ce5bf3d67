/*
 * Joins the suite's application-data folder and ini name into one checked path.
 */
#include "AppIni.h"
#include "corcomm.h"
#include <cstdio>

bool fnAppIniPath(char (&path)[MAX_PATH]) {
    char folder[MAX_PATH] = {};
    char name[MAX_PATH] = "DSKAUTH.ini";
    path[0] = '\0';
    if (!corGetAppDataFolder(folder, MAX_PATH, 1, 1) || !folder[0]) return false;
    if (!corGetAppIni(name, MAX_PATH) || !name[0]) return false;
    const int written = std::snprintf(path, MAX_PATH, "%s%s", folder, name);
    // snprintf returns the length it wanted, so 260 or more means a cut text.
    if (written <= 0 || written >= MAX_PATH) {
        path[0] = '\0';
        return false;
    }
    return true;
}

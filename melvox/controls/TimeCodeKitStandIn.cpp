/*
 * Answers every skin bitmap request with null, ignoring folder and file name.
 */
#include "TimeCodeKitStandIn.h"
HBITMAP ufnLoadBitmapFile(const char*, const char*) {
    return nullptr;
}

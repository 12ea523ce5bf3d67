/*
 * Splits and joins folder texts in buffers of the caller's size, emptying the output before any
 * check on the input can fail.
 */
#include "ModuleFolder.h"
#include <windows.h>
#include <cstring>

bool fnGetModuleFolder(const char* path, char* folder, std::size_t size) {
    if (!folder || size == 0) return false;
    folder[0] = '\0';
    if (!path) return true;
    // Walk by characters: in a double-byte code page a backslash byte can be
    // the second half of a character.
    const char* slash = nullptr;
    for (const char* p = path; *p; p = CharNextA(p))
        if (*p == '\\') slash = p;
    if (!slash) return true;
    // The backslash is counted in: in "C:\a\b.dll" it has index 4, so 5 characters, "C:\a\", are
    // copied.
    std::size_t length = static_cast<std::size_t>(slash - path) + 1;
    if (length >= size) return false;
    std::memcpy(folder, path, length);
    folder[length] = '\0';
    return true;
}

bool fnAppendFolder(const char* folder, const char* leaf, char* out, std::size_t size) {
    if (!out || size == 0) return false;
    out[0] = '\0';
    std::size_t a = folder ? std::strlen(folder) : 0;
    std::size_t b = leaf ? std::strlen(leaf) : 0;
    // An equal size fails too, as the terminator needs a byte.
    if (a + b >= size) return false;
    if (a) std::memcpy(out, folder, a);
    if (b) std::memcpy(out + a, leaf, b);
    out[a + b] = '\0';
    return true;
}

/*
 * Reads a string from the string table of the module this code is linked into and converts it to
 * the ANSI code page, measuring first and writing second.
 */
#include "SharedStrings.h"
#include <windows.h>

extern "C" IMAGE_DOS_HEADER __ImageBase;

bool SharedStrings::load(int id, std::string& text) {
    text.clear();
    if (id <= 0 || id > 0xFFFF) return false;
    // Size 0 hands out the resource itself, so no text is ever cut here.
    const wchar_t* resource = nullptr;
    // The resource text has no terminator, so the returned length must go with the pointer.
    int length = LoadStringW(reinterpret_cast<HINSTANCE>(&__ImageBase), static_cast<UINT>(id),
                             reinterpret_cast<LPWSTR>(&resource), 0);
    if (length <= 0 || !resource) return false;
    int bytes = WideCharToMultiByte(CP_ACP, 0, resource, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return false;
    text.resize(static_cast<size_t>(bytes));
    WideCharToMultiByte(CP_ACP, 0, resource, length, &text[0], bytes, nullptr, nullptr);
    return true;
}

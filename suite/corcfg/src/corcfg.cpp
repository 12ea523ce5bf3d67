#include "corcfg.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {
// A string of this module's table into buffer; a text that would not fit is
// refused rather than cut, since a cut name would name another product.
int fnLoad(int product, UINT id, LPSTR buffer, int size) {
    if (!buffer) return 0;
    buffer[0] = '\0';
    if (product != 0) return 0;
    const wchar_t* text = nullptr;
    const int length =
        LoadStringW(reinterpret_cast<HINSTANCE>(&__ImageBase), id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text) return 0;
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0 || bytes >= size) return 0;
    WideCharToMultiByte(CP_ACP, 0, text, length, buffer, bytes, nullptr, nullptr);
    buffer[bytes] = '\0';
    return 1;
}
} // namespace

extern "C" int __cdecl corProductKeyName(int product, LPSTR buffer) {
    return fnLoad(product, CORCFG_STR_KEYNAME, buffer, CORCFG_KEYNAME_SIZE);
}

extern "C" int __cdecl corProductVersion(int product, LPSTR buffer) {
    return fnLoad(product, CORCFG_STR_VERSION, buffer, CORCFG_VERSION_SIZE);
}

/*
 * Reads single registry values below a key path made from the product's key name and version. The
 * constructor asks for both parts and builds the path, each member read joins an optional subkey
 * to it, and the ufnRegRead functions open the key, query one value and close the key again. A
 * part or path that does not fit empties the stored path, so a read without a subkey then fails
 * instead of using an old or shortened key.
 */
#include "CuProductRegistry.h"
#include "corcfg.h"
#include <cstdio>
#include <cstring>

namespace {
constexpr DWORD kStringLimit = 255;

// The opened key, closed on every path.
class RegKey {
public:
    RegKey(HKEY root, LPCSTR path) {
        if (::RegOpenKeyExA(root, path, 0, KEY_READ, &m_key) != ERROR_SUCCESS) m_key = nullptr;
    }
    ~RegKey() {
        if (m_key) ::RegCloseKey(m_key);
    }
    // A copy would close the same handle a second time.
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

// Empty strings are refused like null: an empty path would open the root itself, and an empty name
// would read the key's default value.
bool fnUsable(LPCSTR path, LPCSTR name, const void* destination) {
    return path && *path && name && *name && destination;
}

// Copies text into a fixed buffer only when all of it fits.
template <size_t N> bool fnCopyWhole(char (&to)[N], LPCSTR text) {
    const size_t length = std::strlen(text);
    // Equal length is already too long because the terminator needs a place: with N = 4, "abc"
    // fits and "abcd" is refused with the target unchanged.
    if (length >= N) return false;
    std::memcpy(to, text, length + 1);
    return true;
}
} // namespace

// The buffer must hold at least 256 bytes: up to 255 are read and the added terminator can land at
// index 255. It becomes an empty string when the key opens but the value cannot be read, and stays
// untouched when the key does not open.
extern "C" BOOL __cdecl ufnRegReadString(HKEY root, LPCSTR path, LPCSTR name, char* buffer) {
    if (!fnUsable(path, name, buffer)) return FALSE;
    RegKey key(root, path);
    if (!key.get()) return FALSE;
    buffer[0] = '\0';
    DWORD type = 0, size = kStringLimit;
    // On success size becomes the stored byte count: "abc" stored without a terminator gives 3,
    // and the zero goes to buffer[3].
    const bool read = ::RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                                         &size) == ERROR_SUCCESS;
    // A value stored without its terminator would otherwise run on.
    buffer[read && size <= kStringLimit ? size : 0] = '\0';
    return read;
}

extern "C" BOOL __cdecl ufnRegReadDWORD(HKEY root, LPCSTR path, LPCSTR name, DWORD* value) {
    if (!fnUsable(path, name, value)) return FALSE;
    RegKey key(root, path);
    if (!key.get()) return FALSE;
    // The size limits the query to four bytes. A shorter value fills only its own bytes, so
    // callers should set the DWORD to zero first.
    DWORD type = 0, size = sizeof(DWORD);
    return ::RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) ==
           ERROR_SUCCESS;
}

extern "C" BOOL __cdecl ufnRegReadBinary(HKEY root, LPCSTR path, LPCSTR name, BYTE* buffer, DWORD* size) {
    if (!fnUsable(path, name, buffer) || !size) return FALSE;
    RegKey key(root, path);
    if (!key.get()) return FALSE;
    // The query changes a copy, so on failure the caller's *size still holds the capacity it
    // passed in.
    DWORD type = 0, length = *size;
    if (::RegQueryValueExA(key.get(), name, nullptr, &type, buffer, &length) != ERROR_SUCCESS) return FALSE;
    *size = length;
    return TRUE;
}

CuProductRegistry::CuProductRegistry()
    : m_hRoot(HKEY_LOCAL_MACHINE), m_szVersion{}, m_szProductKeyName{}, m_szKeyPath{} {
    char name[CORCFG_KEYNAME_SIZE] = {};
    // The version is still empty here, so this call builds an unfinished path; fnSetVersion below
    // builds it again with both parts.
    if (corProductKeyName(0, name)) fnSetProductKeyName(name);
    char version[CORCFG_VERSION_SIZE] = {};
    if (corProductVersion(0, version)) fnSetVersion(version);
}

BOOL CuProductRegistry::fnBuildKeyPath() {
    const int length = std::snprintf(m_szKeyPath, sizeof m_szKeyPath, "Software\\Korvane Systems\\%s\\%s",
                                     m_szProductKeyName, m_szVersion);
    // snprintf returns the length the whole text needs, so a result equal to the buffer size
    // already means the last character was cut.
    if (length < 0 || length >= static_cast<int>(sizeof m_szKeyPath)) {
        m_szKeyPath[0] = '\0';
        return FALSE;
    }
    return TRUE;
}

template <size_t N> BOOL CuProductRegistry::fnSetPathPart(char (&part)[N], LPCSTR text) {
    if (!text) return FALSE;
    if (!fnCopyWhole(part, text)) {
        // The path is emptied with the part, so the key of the earlier name or version is not read
        // by mistake. A null text, in contrast, leaves both as they were.
        part[0] = m_szKeyPath[0] = '\0';
        return FALSE;
    }
    return fnBuildKeyPath();
}

BOOL CuProductRegistry::fnSetProductKeyName(LPCSTR name) {
    return fnSetPathPart(m_szProductKeyName, name);
}

BOOL CuProductRegistry::fnSetVersion(LPCSTR version) {
    return fnSetPathPart(m_szVersion, version);
}

// Replaces the built path as a whole; the next fnSetProductKeyName or fnSetVersion that succeeds
// overwrites it.
BOOL CuProductRegistry::fnSetKeyPath(LPCSTR path) {
    if (!path) return FALSE;
    if (!fnCopyWhole(m_szKeyPath, path)) {
        m_szKeyPath[0] = '\0';
        return FALSE;
    }
    return TRUE;
}

BOOL CuProductRegistry::fnFullPath(LPCSTR subkey, char (&path)[FULL_PATH_SIZE]) const {
    const int length = subkey && *subkey ? std::snprintf(path, sizeof path, "%s\\%s", m_szKeyPath, subkey)
                                         : std::snprintf(path, sizeof path, "%s", m_szKeyPath);
    // A cut path would name another key.
    return length >= 0 && length < static_cast<int>(sizeof path);
}

BOOL CuProductRegistry::fnReadString(LPCSTR name, char* buffer, LPCSTR subkey) const {
    char path[FULL_PATH_SIZE];
    return fnFullPath(subkey, path) && ufnRegReadString(m_hRoot, path, name, buffer);
}

BOOL CuProductRegistry::fnReadDWORD(LPCSTR name, DWORD* value, LPCSTR subkey) const {
    char path[FULL_PATH_SIZE];
    return fnFullPath(subkey, path) && ufnRegReadDWORD(m_hRoot, path, name, value);
}

BOOL CuProductRegistry::fnReadBinary(LPCSTR name, BYTE* buffer, DWORD* size, LPCSTR subkey) const {
    char path[FULL_PATH_SIZE];
    return fnFullPath(subkey, path) && ufnRegReadBinary(m_hRoot, path, name, buffer, size);
}

// The buffer's type and room must match kind, since the casts below cannot check them; size is
// used for binary values alone.
extern "C" BOOL __cdecl ufnReadProductSetting(HKEY root, LPCSTR subkey, LPCSTR name, void* buffer,
                                              DWORD* size, int kind) {
    CuProductRegistry registry;
    const HKEY kept = registry.fnGetRootKey();
    registry.fnSetRootKey(root);
    BOOL result = TRUE;
    switch (kind) {
    case MVX_SETTING_STRING:
        result = registry.fnReadString(name, static_cast<char*>(buffer), subkey);
        break;
    case MVX_SETTING_BINARY:
        result = registry.fnReadBinary(name, static_cast<BYTE*>(buffer), size, subkey);
        break;
    case MVX_SETTING_DWORD:
        result = registry.fnReadDWORD(name, static_cast<DWORD*>(buffer), subkey);
        break;
    default:
        break;
    }
    registry.fnSetRootKey(kept);
    return result;
}

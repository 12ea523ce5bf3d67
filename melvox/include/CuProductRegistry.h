// Reading the suite's and the partner's settings from the registry. It only
// reads: it never creates a key or writes a value.
#pragma once
#include <windows.h>
#include "MelvoxExport.h"

// Value kinds of ufnReadProductSetting.
#define MVX_SETTING_STRING 1
#define MVX_SETTING_BINARY 3
#define MVX_SETTING_DWORD 4

extern "C" {
// Raw readers: the value `name` of the key `path` below `root`. 0 when the
// path or name is empty, the destination null, the key or value missing, or
// the value larger than the destination. The string reader empties the
// buffer once the key opened, reads at most 255 bytes into a buffer of at
// least 256 and always terminates it.
MELVOX_API BOOL __cdecl ufnRegReadString(HKEY root, LPCSTR path, LPCSTR name, char* buffer);
MELVOX_API BOOL __cdecl ufnRegReadDWORD(HKEY root, LPCSTR path, LPCSTR name, DWORD* value);
// *size: the buffer's size on entry, the bytes read on return.
MELVOX_API BOOL __cdecl ufnRegReadBinary(HKEY root, LPCSTR path, LPCSTR name, BYTE* buffer, DWORD* size);
}

// Settings below a key path: the suite's product key
// "Software\Korvane Systems\<key name>\<version>" (from corcfg.dll) below
// HKEY_LOCAL_MACHINE unless told otherwise, or any path set directly.
class MELVOX_API CuProductRegistry {
public:
    enum { KEY_PATH_SIZE = 260, FULL_PATH_SIZE = 256, VERSION_SIZE = 20 };

    CuProductRegistry();
    virtual ~CuProductRegistry() = default;

    void fnSetRootKey(HKEY root) { m_hRoot = root; }
    HKEY fnGetRootKey() const { return m_hRoot; }
    // Each rebuilds the key path from both names; 0 for null or a text that
    // does not fit, and then the key path is empty, so nothing is read below
    // a cut name.
    BOOL fnSetProductKeyName(LPCSTR name);
    BOOL fnSetVersion(LPCSTR version);
    // The key path as it stands (the partner's own keys); 0 for null or too long.
    BOOL fnSetKeyPath(LPCSTR path);
    LPCSTR fnGetKeyPath() const { return m_szKeyPath; }

    // Below the key path, or below its subkey when one is given. A joined
    // path longer than 255 characters is refused (0), never cut.
    BOOL fnReadString(LPCSTR name, char* buffer, LPCSTR subkey = nullptr) const;
    BOOL fnReadDWORD(LPCSTR name, DWORD* value, LPCSTR subkey = nullptr) const;
    BOOL fnReadBinary(LPCSTR name, BYTE* buffer, DWORD* size, LPCSTR subkey = nullptr) const;

private:
    BOOL fnBuildKeyPath();
    template <size_t N> BOOL fnSetPathPart(char (&part)[N], LPCSTR text);
    BOOL fnFullPath(LPCSTR subkey, char (&path)[FULL_PATH_SIZE]) const;

    HKEY m_hRoot;
    char m_szVersion[VERSION_SIZE];
    char m_szProductKeyName[KEY_PATH_SIZE];
    char m_szKeyPath[KEY_PATH_SIZE];
};

extern "C" {
// One setting below the product key of `root` (and `subkey`): kind 1 a string
// into buffer (256 bytes), 3 binary data (*size in and out), 4 a 32-bit value
// (at most 4 bytes of whatever is stored). Any other kind reads nothing and
// returns 1.
MELVOX_API BOOL __cdecl ufnReadProductSetting(HKEY root, LPCSTR subkey, LPCSTR name, void* buffer,
                                              DWORD* size, int kind);
}

/// @file
/// Reading the suite's and the partner's settings from the registry. It only
/// reads: it never creates a key or writes a value.
#pragma once

/// @addtogroup melvox
/// @{
#include <windows.h>
#include "MelvoxExport.h"

/// @name Value kinds of ufnReadProductSetting()
/// @{
#define MVX_SETTING_STRING 1 ///< a string into a buffer of 256 bytes
#define MVX_SETTING_BINARY 3 ///< binary data; *size in and out
#define MVX_SETTING_DWORD 4  ///< a 32-bit value
/// @}

extern "C" {
/// @name Raw registry readers
/// Each reads the value @p name of the key @p path below @p root, and returns
/// 0 when the path or name is empty, the destination null, the key or value
/// missing, or the value larger than the destination. Any thread.
/// @{

/// Reads a string value. The buffer is emptied once the key opened; at most
/// 255 bytes are read and the text is always terminated.
/// @param root   the root key
/// @param path   the key below it
/// @param name   the value
/// @param buffer receives the text; at least 256 bytes
/// @return non-zero when read
MELVOX_API BOOL __cdecl ufnRegReadString(HKEY root, LPCSTR path, LPCSTR name, char* buffer);
/// Reads a 32-bit value.
/// @param root  the root key
/// @param path  the key below it
/// @param name  the value
/// @param value receives it
/// @return non-zero when read
MELVOX_API BOOL __cdecl ufnRegReadDWORD(HKEY root, LPCSTR path, LPCSTR name, DWORD* value);
/// Reads binary data.
/// @param root   the root key
/// @param path   the key below it
/// @param name   the value
/// @param buffer receives the bytes
/// @param size   the buffer's size on entry, the bytes read on return
/// @return non-zero when read
MELVOX_API BOOL __cdecl ufnRegReadBinary(HKEY root, LPCSTR path, LPCSTR name, BYTE* buffer, DWORD* size);
/// @}
}

/// Settings below a key path: the suite's product key
/// "Software\Korvane Systems\<key name>\<version>" (from corcfg.dll) below
/// HKEY_LOCAL_MACHINE unless told otherwise, or any path set directly.
class MELVOX_API CuProductRegistry {
public:
    /// Buffer sizes: the key path and the product key name, a joined path, the version.
    enum { KEY_PATH_SIZE = 260, FULL_PATH_SIZE = 256, VERSION_SIZE = 20 };

    /// The suite's product key below HKEY_LOCAL_MACHINE, with the names
    /// corcfg.dll gives (an empty key path when it gives none).
    CuProductRegistry();
    virtual ~CuProductRegistry() = default;

    /// Reads below another root key from now on.
    /// @param root the root key (HKEY_CURRENT_USER, say)
    void fnSetRootKey(HKEY root) { m_hRoot = root; }
    /// @return the root key read below
    HKEY fnGetRootKey() const { return m_hRoot; }
    /// Sets the product key name and rebuilds the key path from both names.
    /// @param name the name
    /// @return 0 for null or a text that does not fit: the key path is then
    ///         empty, so nothing is read below a cut name
    BOOL fnSetProductKeyName(LPCSTR name);
    /// Sets the version and rebuilds the key path, as fnSetProductKeyName().
    /// @param version the version text ("5.0")
    /// @return 0 for null or a text that does not fit (the key path is then empty)
    BOOL fnSetVersion(LPCSTR version);
    /// Sets the key path as it stands (the partner's own keys).
    /// @param path the path below the root key
    /// @return 0 for null or too long
    BOOL fnSetKeyPath(LPCSTR path);
    /// @return the key path; the object's text
    LPCSTR fnGetKeyPath() const { return m_szKeyPath; }

    /// @name Readers below the key path
    /// Each reads below the key path, or below its subkey when one is given,
    /// as the raw readers do. A joined path longer than 255 characters is
    /// refused (0), never cut.
    /// @{

    /// Reads a string into @p buffer (256 bytes); see ufnRegReadString().
    BOOL fnReadString(LPCSTR name, char* buffer, LPCSTR subkey = nullptr) const;
    /// Reads a 32-bit value; see ufnRegReadDWORD().
    BOOL fnReadDWORD(LPCSTR name, DWORD* value, LPCSTR subkey = nullptr) const;
    /// Reads binary data; see ufnRegReadBinary().
    BOOL fnReadBinary(LPCSTR name, BYTE* buffer, DWORD* size, LPCSTR subkey = nullptr) const;
    /// @}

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
/// Reads one setting below the suite's product key.
/// @param root   the root key the product key is below
/// @param subkey a key below the product key, or null
/// @param name   the value
/// @param buffer receives it, as @p kind says
/// @param size   binary data: the buffer's size on entry, the bytes read on
///               return; unused otherwise
/// @param kind   #MVX_SETTING_STRING (a buffer of 256 bytes),
///               #MVX_SETTING_BINARY or #MVX_SETTING_DWORD (at most 4 bytes
///               of whatever is stored)
/// @return non-zero when read; any other @p kind reads nothing and returns 1
MELVOX_API BOOL __cdecl ufnReadProductSetting(HKEY root, LPCSTR subkey, LPCSTR name, void* buffer,
                                              DWORD* size, int kind);
}

/// @}

/// @file
/// corcfg.dll: the suite's configuration. It names the product the suite runs
/// as, which is where the suite keeps its registry settings:
/// "Software\Korvane Systems\<product key name>\<version>".
///
/// Where the names come from: the string table of corcfg.dll itself (ids
/// CORCFG_STR_KEYNAME and CORCFG_STR_VERSION of product 0), so every module of
/// one installation agrees on them without reading anything from outside.
#pragma once

/// @defgroup corcfg corcfg.dll
/// The suite's configuration. The product names behind the suite's registry key.
/// @{
#ifndef RC_INVOKED
#include <windows.h>
#endif

/// Marks an export of corcfg.dll: dllimport for its callers.
#ifdef CORCFG_BUILD
#define CORCFG_API __declspec(dllexport)
#else
#define CORCFG_API __declspec(dllimport)
#endif

/// Sizes of the callers' buffers, terminator included.
#define CORCFG_KEYNAME_SIZE 60 ///< of a product key name
#define CORCFG_VERSION_SIZE 20 ///< of a version text

/// String ids of product 0 (the suite itself).
#define CORCFG_STR_KEYNAME 100 ///< the product key name
#define CORCFG_STR_VERSION 101 ///< the version text

#ifndef RC_INVOKED
#ifdef __cplusplus
extern "C" {
#endif

/// The product key name of `product` (0: the suite) into `buffer`, which holds
/// CORCFG_KEYNAME_SIZE characters. Non-zero on success; 0 (and an empty text
/// when buffer is given) for an unknown product or a null buffer.
CORCFG_API int __cdecl corProductKeyName(int product, LPSTR buffer);
/// The product's version text ("5.0") into `buffer` of CORCFG_VERSION_SIZE
/// characters; results as corProductKeyName.
CORCFG_API int __cdecl corProductVersion(int product, LPSTR buffer);

#ifdef __cplusplus
}
#endif
#endif // RC_INVOKED

/// @}

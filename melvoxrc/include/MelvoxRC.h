// MelvoxRC.dll, the resource module of Melvox: its one export and the ids of
// the resources that only it holds.
#pragma once

// Resources that prove a lookup really reached the resource module: neither
// Melvox.dll nor a host carries them.
#define IDD_MELVOXRC_PROBE 40900
#define IDC_MELVOXRC_PROBE_TEXT 40901
#define IDS_MELVOXRC_NAME 40902

#ifndef RC_INVOKED
#include <windows.h>

#ifndef MELVOXRC_API // a module that imports it with a delay defines it empty
#ifdef MELVOXRC_BUILD
#define MELVOXRC_API __declspec(dllexport)
#else
#define MELVOXRC_API __declspec(dllimport)
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

// The resource module's own instance handle: pass it to FindResource,
// LoadString, CreateDialog... to load from MelvoxRC.dll.
MELVOXRC_API HINSTANCE __cdecl ulfnGetMELVOXRCInst(void);

#ifdef __cplusplus
}
#endif
#endif

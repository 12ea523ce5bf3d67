// Module-wide state of Melvox, set up at load and kept until unload.
#pragma once
#include <windows.h>

// MelvoxRC.dll and Msimg32.dll as start-up loaded them; null when a load
// failed.
extern HINSTANCE g_hMelvoxRC;
extern HINSTANCE g_hMsimg32;

// Size of the module image folder's buffer.
constexpr int MVX_IMAGE_FOLDER_SIZE = 1028;

// The module image folder: Melvox.dll's folder followed by "bitmap\". Empty
// when the module's own path could not be read in full.
const char* fnGetModuleImageFolder();

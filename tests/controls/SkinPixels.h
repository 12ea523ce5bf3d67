// Reads the shipped skin files themselves, so that pixel checks compare the
// window with the art rather than with colours written into the test.
#pragma once
#include <windows.h>

// The colour of one pixel of a skin file below the module image folder; CLR_INVALID when unreadable.
COLORREF skinPixel(const char* file, int x, int y);
SIZE skinSize(const char* file);

// The window class of the host's own frame windows, and their child controls.
#pragma once
#include <windows.h>

// Registered once per process: the dialog face as background, the arrow cursor.
const char* fnHostWindowClass();
// A child window of a standard class with the GUI font; null when it could not be made.
HWND fnAddChild(HWND parent, const char* cls, const char* text, DWORD style, int x, int y, int w, int h,
                int id = 0);

// A window as the user sees it, frame and all, written to a PNG file.
#pragma once
#include <windows.h>
#include <string>

// Repaints the window at once, then reads its window DC (under Wine's null
// driver PrintWindow misses what WM_PAINT draws). False when nothing was saved.
bool fnSaveWindowPng(HWND wnd, const std::string& path);

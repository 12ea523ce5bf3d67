// A picture of a window as it shows now (frame included), written as PNG.
#pragma once
#include <windows.h>
#include <string>

// Repaints the window synchronously, copies its window DC and saves it with
// GDI+; false when the window is gone or the file could not be written.
bool fnSaveWindowPng(HWND wnd, const std::string& path);

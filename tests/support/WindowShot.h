// Screenshots for tests: what a window painted, read back from its DC (the
// only way under Wine's null driver: PrintWindow/WM_PRINT miss WM_PAINT).
#pragma once
#include <windows.h>
#include <string>

namespace testsupport {

// Repaints `wnd` now, then writes its whole window area to a PNG file.
// Returns false when the window could not be read or the file not written.
bool saveWindowPng(HWND wnd, const std::string& path);

// The colour at a client point after a synchronous repaint.
COLORREF clientPixel(HWND wnd, int x, int y);

} // namespace testsupport

// cordraw.dll's exports.
#include "DrawingTool.h"

// Hands out a single shared drawing tool, built on the first matching request; the name's case is
// ignored.
extern "C" CORDRAW_API ICorDrawingTool* __cdecl corGetDrawingTool(LPCSTR lpszName) {
    if (!lpszName || lstrcmpiA(lpszName, "default") != 0) return nullptr;
    try {
        static cordraw::DrawingTool tool;
        return &tool;
    } catch (...) {
        return nullptr;
    }
}

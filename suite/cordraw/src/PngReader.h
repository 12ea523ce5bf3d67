// PNG bytes to a 32-bit premultiplied DIB section, through GDI+.
#pragma once
#include "afxhandles.h"

namespace cordraw {

// A top-down 32-bit bitmap whose colours are premultiplied by their alpha,
// ready for AlphaBlend. Empty when the bytes are not a picture GDI+ reads or
// the picture is larger than 4096 pixels either way.
afx::unique_hbitmap fnReadPng(const void* pData, DWORD cbData, SIZE* pSize);

} // namespace cordraw

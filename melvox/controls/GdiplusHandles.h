// Owners of GDI+ flat-interface objects, in the manner of afxhandles.h.
#pragma once
#include <objbase.h>
#include <gdiplus.h>
#include "afxhandles.h"

namespace mvx {
// clang-format off
AFX_HANDLE_CLOSER(close_gpbitmap, Gdiplus::GpBitmap*, nullptr, Gdiplus::DllExports::GdipDisposeImage(h));      using unique_gpbitmap = afx::unique_any<Gdiplus::GpBitmap*, close_gpbitmap>;
AFX_HANDLE_CLOSER(close_gpgraphics, Gdiplus::GpGraphics*, nullptr, Gdiplus::DllExports::GdipDeleteGraphics(h)); using unique_gpgraphics = afx::unique_any<Gdiplus::GpGraphics*, close_gpgraphics>;
// clang-format on
} // namespace mvx

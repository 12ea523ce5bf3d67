// A start-up reference to GDI+: GDI+ runs from the first live reference to
// the release of the last one. Image objects and bitmap loads hold one.
#pragma once
#include <objbase.h>
#include <gdiplus.h>
#include "MelvoxExport.h"

class MELVOX_API CuGdiplusRef {
public:
    CuGdiplusRef();
    ~CuGdiplusRef();
    CuGdiplusRef(const CuGdiplusRef&) = delete;
    CuGdiplusRef& operator=(const CuGdiplusRef&) = delete;

    // Live references in the module (0 while GDI+ is not running).
    static int fnGetCount();

private:
    Gdiplus::GdiplusStartupInput m_input;
    bool m_counted = false;
};

#include "CuGdiplusRef.h"

namespace {
int s_count = 0;
ULONG_PTR s_token = 0;
} // namespace

CuGdiplusRef::CuGdiplusRef() : m_input(nullptr, FALSE, FALSE) {
    if (s_count == 0 && Gdiplus::GdiplusStartup(&s_token, &m_input, nullptr) != Gdiplus::Ok) return;
    ++s_count;
    m_counted = true;
}

// A reference whose start failed counts nothing, so it shuts nothing down.
CuGdiplusRef::~CuGdiplusRef() {
    if (!m_counted) return;
    if (s_count == 1) Gdiplus::GdiplusShutdown(s_token);
    if (s_count > 0) --s_count;
}

int CuGdiplusRef::fnGetCount() {
    return s_count;
}

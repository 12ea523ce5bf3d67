// The suite's one handle holder (afxhandles.h, header-only, so this library
// need not link the class library) with the handle types only this library
// opens: ACM streams, AVIFile objects and video codecs.
#pragma once
#include "afxhandles.h"
#include <mmreg.h>
#include <msacm.h>
#include <vfw.h>

namespace cormedia {

using afx::unique_hfile;

// clang-format off
AFX_HANDLE_CLOSER(close_acmstream, HACMSTREAM, nullptr, ::acmStreamClose(h, 0)); using unique_hacmstream = afx::unique_any<HACMSTREAM, close_acmstream>;
AFX_HANDLE_CLOSER(close_avifile, PAVIFILE, nullptr, ::AVIFileRelease(h));       using unique_avifile = afx::unique_any<PAVIFILE, close_avifile>;
AFX_HANDLE_CLOSER(close_avistream, PAVISTREAM, nullptr, ::AVIStreamRelease(h)); using unique_avistream = afx::unique_any<PAVISTREAM, close_avistream>;
AFX_HANDLE_CLOSER(close_hic, HIC, nullptr, ::ICClose(h));                       using unique_hic = afx::unique_any<HIC, close_hic>;
// clang-format on

// AVIFileInit/AVIFileExit are counted: each user keeps one for as long as it
// holds AVIFile objects.
class AviLibrary {
public:
    AviLibrary() { AVIFileInit(); }
    ~AviLibrary() { AVIFileExit(); }
    AviLibrary(const AviLibrary&) = delete;
    AviLibrary& operator=(const AviLibrary&) = delete;
};

} // namespace cormedia

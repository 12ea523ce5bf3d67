// Makes MelvoxRC.dll the class library's current resource module for as long
// as the object lives, so a dialog created through the normal template lookup
// takes its template, strings, bitmaps and accelerators from there first.
// Used only on the host's user-interface thread, never nested.
#pragma once
#include <windows.h>

class CuResourceSwitch {
public:
    CuResourceSwitch();
    ~CuResourceSwitch();
    CuResourceSwitch(const CuResourceSwitch&) = delete;
    CuResourceSwitch& operator=(const CuResourceSwitch&) = delete;

    // Runs the dialog's DoModal under the switch; the previous resource module
    // is back when it returns or throws, whatever it returned.
    template <class Dialog> static int fnDoModal(Dialog& dialog) {
        CuResourceSwitch resources;
        return static_cast<int>(dialog.DoModal());
    }

private:
    HINSTANCE m_hKept;
};

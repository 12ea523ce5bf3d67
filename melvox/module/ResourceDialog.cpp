// The exported way for a host to run a dialog of the resource module.
#include "CuResourceSwitch.h"
#include "MelvoxModule.h"
#include "afxwin.h"

extern "C" int __cdecl ufnDoModalInResourceModule(CDialog* dialog) {
    if (!dialog) return -1;
    try {
        return CuResourceSwitch::fnDoModal(*dialog);
    } catch (...) {
        return -1;
    }
}

// The suite's modal message box, described by a request record.
#pragma once
#include "corcomm.h"

class SuiteMessageBox {
public:
    // The user's answer, 0 when there was nothing to show or the box failed.
    static int show(const CORMSGBOXREQ& request);
    // MessageBox flags for a request's kind; an unknown kind is an error box.
    static UINT styleOf(DWORD kind);
};

// The host program: a class-library application that loads Melvox.dll and
// walks through what Melvox offers, printing each step.
#pragma once
#include "afxwin.h"

class CMelvoxHostApp : public CWinApp {
public:
    CMelvoxHostApp();
    BOOL InitInstance() override;
    int ExitInstance() override;

private:
    void fnShowStartup();
    void fnRunResourceDialog();
    void fnReportError();

    bool m_auto = false;
    int m_exitCode = 0;
};

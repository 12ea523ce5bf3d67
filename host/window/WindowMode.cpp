/*
 * Creates the main window, then runs the automatic tour or pumps messages until the window's
 * destruction posts the quit message.
 */
#include "WindowMode.h"
#include "AutoTour.h"
#include "MainWindow.h"
#include "../ConsoleLine.h"

int fnRunWindowMode(bool automatic) {
    CMainWindow window;
    if (!window.fnCreate()) {
        fnLine("MelvoxHost: the main window cannot be created");
        return 1;
    }
    if (automatic) {
        const int code = CAutoTour(window).fnRun();
        window.DestroyWindow();
        return code;
    }
    MSG msg;
    // Comparing with 0 also ends the loop when GetMessageA fails with -1.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (CWnd::WalkPreTranslateTree(window.GetSafeHwnd(), &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

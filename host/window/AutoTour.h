// `MelvoxHost --auto`: the window mode's jobs in turn, as a user runs them
// from the menu (WM_COMMAND with the menu's ids), every dialog worked and
// answered from inside its own modal loop. Saves a picture of the main
// window and of each job's dialog (window-*.png in the current folder) and
// prints what each job did and whether it worked.
#pragma once
#include <windows.h>
#include <functional>
#include <string>

class CMainWindow;

class CAutoTour {
public:
    explicit CAutoTour(CMainWindow& window) : m_window(window) {}
    // 0 when every job worked, else 1.
    int fnRun();

private:
    // Runs one job; it returns whether it worked and says why in detail.
    void fnJob(const char* title, const std::function<bool(std::string& detail)>& job);
    void fnCommand(int id);
    // Lets messages through until done() or the time is up; done()'s last answer.
    bool fnPumpUntil(const std::function<bool()>& done, DWORD ms);
    bool fnRecordTake(int command, const char* file, double seconds, const char* voiceTestPicture,
                      const char* recordingPicture, std::string& detail);

    CMainWindow& m_window;
    int m_jobs = 0;
    int m_failed = 0;
};

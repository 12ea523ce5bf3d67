// The user's hand in `--auto` runs: works the modal windows a command opens,
// in the order they come up, from inside their own modal loops.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>

class CDialogHand {
public:
    using Action = std::function<void(HWND)>;

    CDialogHand();
    ~CDialogHand();
    CDialogHand(const CDialogHand&) = delete;
    CDialogHand& operator=(const CDialogHand&) = delete;

    // The next visible top-level window of this thread of window class cls
    // (and that accept takes, when given) gets act, once. Steps wait in turn.
    CDialogHand& fnThen(const char* cls, Action act, std::function<bool(HWND)> accept = {});
    // After the steps: every message box that comes up is read out (its text
    // kept in fnBoxTexts), saved to picture when one is named (the last box
    // stays there), and answered with OK.
    CDialogHand& fnAnswerBoxes(const std::string& picture = "");

    size_t fnStepsDone() const { return m_next; }
    bool fnAllDone() const { return m_next == m_steps.size(); }
    const std::vector<std::string>& fnBoxTexts() const { return m_boxes; }

private:
    struct Step {
        std::string cls;
        Action act;
        std::function<bool(HWND)> accept;
    };
    static void CALLBACK fnOnTimer(HWND, UINT, UINT_PTR, DWORD);
    static BOOL CALLBACK fnFind(HWND wnd, LPARAM self);
    void fnTick();
    bool fnTakes(HWND wnd) const;

    std::vector<Step> m_steps;
    size_t m_next = 0;
    bool m_answerBoxes = false;
    std::string m_boxPicture;
    std::vector<std::string> m_boxes;
    std::vector<HWND> m_handled;
    HWND m_found = nullptr;
    bool m_busy = false;
    UINT_PTR m_timer = 0;
    static CDialogHand* s_active;
};

// A message box's text (its static 0xFFFF), and whether a window is one.
std::string fnBoxText(HWND box);
bool fnIsMessageBox(HWND wnd);

// `MelvoxHost voicetest [--mono] [--rate R] [--bits B] [--files] [--auto]
// [--png FILE]`: the voice test dialog alone (ulShowVoiceTestDlg). With
// --auto the host lets the meter run until sound arrives (1 to 8 s), reads it from the
// window's pixels, prints the lit segments per channel, saves a PNG of the
// dialog and presses OK. The same answer serves `record --voice-test`.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

// Answers the next voice test dialog of this thread when enabled.
class CVoiceTestAnswer {
public:
    CVoiceTestAnswer(bool enabled, std::string pngPath, DWORD settleMs = 1000);
    ~CVoiceTestAnswer();
    CVoiceTestAnswer(const CVoiceTestAnswer&) = delete;
    CVoiceTestAnswer& operator=(const CVoiceTestAnswer&) = delete;
    bool answered() const { return m_answered; }

private:
    static void CALLBACK fnOnTimer(HWND, UINT, UINT_PTR, DWORD);
    void fnTick();

    std::string m_png;
    DWORD m_settleMs;
    UINT_PTR m_timer = 0;
    HWND m_dialog = nullptr;
    DWORD m_seenAt = 0;
    DWORD m_deadline = 0;
    bool m_answered = false;
    static CVoiceTestAnswer* s_active;
};

// The arguments after "voicetest"; the process's exit code.
int fnRunVoiceTestCommand(const std::vector<std::string>& args);

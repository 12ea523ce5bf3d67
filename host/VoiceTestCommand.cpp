/*
 * Opens the voice test dialog from the command line and, when asked, answers it by machine. The
 * dialog is modal, so CVoiceTestAnswer is made before the call and works from a thread timer that
 * the dialog's message loop dispatches. Its ticks first look for the dialog, then wait for sound,
 * report what the window shows and press OK. The timer callback gets no object pointer, so
 * s_active leads it to the one that answers.
 */
#include "VoiceTestCommand.h"
#include "ConsoleLine.h"
#include "VoiceOver.h"
#include "WindowPicture.h"
#include "Melvox.h"
#include "VoiceTestRC.h"
#include "afxhandles.h"
#include "corcomm.h"
#include <cstdio>
#include <cstdlib>

CVoiceTestAnswer* CVoiceTestAnswer::s_active = nullptr;

namespace {
BOOL CALLBACK fnFindVoiceTest(HWND wnd, LPARAM lp) {
    if (!IsWindowVisible(wnd)) return TRUE;
    // Only a window that the class library already holds as a CuVoiceTestDlg counts; the permanent
    // map makes no temporary object for the others.
    if (dynamic_cast<CuVoiceTestDlg*>(CWnd::FromHandlePermanent(wnd))) {
        *reinterpret_cast<HWND*>(lp) = wnd;
        // Ends the enumeration at the first match.
        return FALSE;
    }
    return TRUE;
}

// Lit cells of each channel: the middle of every cell on screen against the
// meter bitmap's lit row, as a person would see it.
void fnReadMeter(const CuVoiceTestDlg& dialog, int* left, int* right) {
    *left = *right = 0;
    const bool mono = dialog.m_wfx.nChannels == 1;
    afx::unique_hbitmap bitmap(
        LoadBitmapA(ufnGetResourceModule(),
                    MAKEINTRESOURCEA(mono ? IDB_VOICETEST_METER_MONO : IDB_VOICETEST_METER_STEREO)));
    if (!bitmap) return;
    afx::unique_hdc source(CreateCompatibleDC(nullptr));
    afx::select_object_guard selected(source.get(), bitmap.get());
    afx::unique_hdc_window window = afx::unique_hdc_window::get(dialog.m_hWnd);
    const RECT& m = dialog.m_rcMeter;
    auto lit = [&](int x) {
        return GetPixel(window.get(), m.left + x + 3, m.top + 19) == GetPixel(source.get(), x + 3, 49);
    };
    if (mono) {
        // Mono cells run left to right, 7 pixels apart, from 8 to 8 + 7 * 34 = 246; the count goes
        // into right, and left stays 0.
        for (int i = 0; i < 35; ++i)
            *right += lit(8 + 7 * i);
        return;
    }
    // Stereo runs outwards from the centre: the left channel from 120 down to 8, the right from
    // 134 up to 246.
    for (int i = 0; i < 17; ++i) {
        *left += lit(120 - 7 * i);
        *right += lit(134 + 7 * i);
    }
}

} // namespace

CVoiceTestAnswer::CVoiceTestAnswer(bool enabled, std::string pngPath, DWORD settleMs)
    : m_png(std::move(pngPath)), m_settleMs(settleMs) {
    if (!enabled) return;
    s_active = this;
    m_deadline = GetTickCount() + 15000;
    // With no window the timer belongs to the thread, and its id is the return value, not the 0
    // passed in.
    m_timer = SetTimer(nullptr, 0, 50, &CVoiceTestAnswer::fnOnTimer);
}

CVoiceTestAnswer::~CVoiceTestAnswer() {
    if (m_timer) KillTimer(nullptr, m_timer);
    if (s_active == this) s_active = nullptr;
}

void CALLBACK CVoiceTestAnswer::fnOnTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (s_active) s_active->fnTick();
}

void CVoiceTestAnswer::fnTick() {
    if (!m_dialog) {
        EnumThreadWindows(GetCurrentThreadId(), fnFindVoiceTest, reinterpret_cast<LPARAM>(&m_dialog));
        if (m_dialog) {
            m_seenAt = GetTickCount();
        } else if (static_cast<LONG>(GetTickCount() - m_deadline) > 0) {
            // No dialog came within 15 s. The signed difference keeps the test right when the tick
            // count wraps to 0.
            KillTimer(nullptr, m_timer);
            m_timer = 0;
        }
        return;
    }
    // The meter needs a moment: capture starts late (the first time in a
    // process up to a few seconds), so wait for sound, within reason.
    auto* dialog = dynamic_cast<CuVoiceTestDlg*>(CWnd::FromHandlePermanent(m_dialog));
    const DWORD waited = GetTickCount() - m_seenAt;
    const bool sound = dialog && (dialog->m_nLevelLeft > 0 || dialog->m_nLevelRight > 0);
    // Sound at 300 ms still waits for m_settleMs, 1000 by default; silence is waited out to 8000
    // ms and then reported as it is.
    if (waited < m_settleMs || (!sound && waited < 8000)) return;
    // Stopped before the work below, so that no further tick can start a second answer.
    KillTimer(nullptr, m_timer);
    m_timer = 0;
    if (!dialog || !IsWindow(m_dialog)) return;
    char caption[260] = {};
    GetWindowTextA(m_dialog, caption, sizeof caption);
    fnLine("  window:  \"%s\", listening in %lu Hz, %u bit, %u channel%s", caption,
           dialog->m_wfx.nSamplesPerSec, dialog->m_wfx.wBitsPerSample, dialog->m_wfx.nChannels,
           dialog->m_wfx.nChannels == 1 ? "" : "s");
    int left = 0, right = 0;
    fnReadMeter(*dialog, &left, &right);
    if (dialog->m_wfx.nChannels == 1)
        fnLine("  meter read from the window: %d of 35 segments lit", right);
    else
        fnLine("  meter read from the window: left %d of 17 lit, right %d of 17 lit", left, right);
    const bool slider = dialog->m_slider.GetSafeHwnd() != nullptr;
    fnLine("  microphone volume: %s", slider ? "slider on the system mixer" : "no mixer control (no slider)");
    if (slider)
        fnLine("    mixer volume %lu of %lu..%lu", dialog->m_mixer.fnGetVolume(),
               dialog->m_mixer.fnGetMinVolume(), dialog->m_mixer.fnGetMaxVolume());
    if (!m_png.empty())
        fnLine("  picture: %s %s", m_png.c_str(), fnSaveWindowPng(m_dialog, m_png) ? "saved" : "NOT saved");
    fnLine("  pressing OK");
    // The window is read before this point, since the click may close it. The flag is set first
    // because SendMessageA returns only after the click is handled.
    m_answered = true;
    SendMessageA(GetDlgItem(m_dialog, IDOK), BM_CLICK, 0, 0);
}

int fnRunVoiceTestCommand(const std::vector<std::string>& args) {
    tWAVEFORMATEX wfx = fnPcmFormat(44100, 16, 2);
    bool autoAnswer = false;
    int fromFiles = 0;
    std::string png = "voicetest.png";
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--mono") {
            wfx.nChannels = 1;
        } else if (a == "--auto") {
            autoAnswer = true;
        } else if (a == "--files") {
            fromFiles = 1;
        } else if (a == "--rate" && hasValue) {
            wfx.nSamplesPerSec = std::strtoul(args[++i].c_str(), nullptr, 10);
        } else if (a == "--bits" && hasValue) {
            wfx.wBitsPerSample = static_cast<WORD>(std::atoi(args[++i].c_str()));
        } else if (a == "--png" && hasValue) {
            png = args[++i];
        } else {
            fnLine("usage: MelvoxHost voicetest [--mono] [--rate 44100] [--bits 16] [--files] [--auto] "
                   "[--png FILE]");
            return 2;
        }
    }
    // Options may have changed any of the three values, so block align and bytes per second are
    // worked out again: --mono at 16 bits turns 4 bytes a frame into 2.
    wfx = fnPcmFormat(wfx.nSamplesPerSec, wfx.wBitsPerSample, wfx.nChannels);
    fnLine("voice test (ulShowVoiceTestDlg): PCM %lu Hz, %u bit, %s, meter pictures from %s",
           wfx.nSamplesPerSec, wfx.wBitsPerSample, wfx.nChannels == 1 ? "mono" : "stereo",
           fromFiles ? "Bitmap\\DAZ\\ beside the host" : "the resource module");
    corResetDllErrInfo();
    int result;
    {
        CVoiceTestAnswer answer(autoAnswer, png);
        result = ulShowVoiceTestDlg(wfx, fromFiles);
    }
    fnLine("  ulShowVoiceTestDlg returned %s", result == IDOK       ? "IDOK"
                                               : result == IDCANCEL ? "IDCANCEL"
                                                                    : "-1 (not created)");
    // A person may cancel and still get exit code 0; with --auto only IDOK gives it.
    return result == IDOK || (!autoAnswer && result == IDCANCEL) ? 0 : 1;
}

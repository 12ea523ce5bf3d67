/*
 * Drives the main window through a fixed list of jobs and counts those that fail. A job typically
 * sets up the answers to its dialogs, sends a menu command, and judges the window's outcome once
 * the command returns. The order matters: the first job's picture and the takes recorded next are
 * the input of the clip and check jobs, and the in mark set in one clip job is looked for in the
 * two after it. Files go by bare names, so they land in the current directory.
 */
#include "AutoTour.h"
#include "DialogHand.h"
#include "FileDialogs.h"
#include "MainWindow.h"
#include "../ConsoleLine.h"
#include "../PartnerPicker.h"
#include "../VoiceTestCommand.h"
#include "../WindowPicture.h"
#include "ClipDialogRC.h"
#include "afxhandles.h"
#include <dlgs.h>
#include <cmath>
#include <cstring>

namespace {
// The file dialogs: their name box tells them from the product's dialogs.
bool fnIsFileDialog(HWND wnd) {
    // cmb13 is the name box as a combo box, edt1 as a plain edit; either will do.
    return GetDlgItem(wnd, cmb13) || GetDlgItem(wnd, edt1);
}

CuAdvanceAudioDlg* fnClipDialogOf(HWND wnd) {
    return dynamic_cast<CuAdvanceAudioDlg*>(CWnd::FromHandlePermanent(wnd));
}

bool fnIsClipDialog(HWND wnd) {
    return fnClipDialogOf(wnd) != nullptr;
}

void fnPicture(HWND wnd, const std::string& file) {
    fnLine("    picture: %s %s", file.c_str(), fnSaveWindowPng(wnd, file) ? "saved" : "NOT saved");
}

void fnClick(HWND dialog, int id) {
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// Types hh mm ss ff into a time code as a user does: focus, then the digits.
void fnTypeTimeCode(HWND timeCode, const char* digits) {
    SetFocus(timeCode);
    for (const char* d = digits; *d; ++d) {
        // For a digit the character is also its virtual key code. The scan code goes into bits 16
        // to 23, beside a repeat count of 1.
        const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(UINT(*d), 0)) << 16;
        SendMessageA(timeCode, WM_KEYDOWN, WPARAM(*d), 1 | scan);
        // Bits 30 and 31 mark the key as having been down and now going up.
        SendMessageA(timeCode, WM_KEYUP, WPARAM(*d), 1 | scan | (3u << 30));
    }
}

std::string fnFileIn(const char* name) {
    char full[MAX_PATH] = {};
    const DWORD n = GetFullPathNameA(name, MAX_PATH, full, nullptr);
    return n && n < MAX_PATH ? full : name;
}

// Sets up the answer to a file dialog. The step runs later, when the dialog is up, so it captures
// names and picture by value; the characters picture points to must still exist then.
void fnChoose(CDialogHand& hand, std::vector<std::string> names, const char* picture = nullptr) {
    // #32770 is the class of standard dialogs in general, so fnIsFileDialog has to pick the right
    // one.
    hand.fnThen(
        "#32770",
        [names, picture](HWND dialog) {
            std::string shown;
            for (const std::string& n : names)
                shown += (shown.empty() ? "" : " ") + n;
            char caption[128] = {};
            GetWindowTextA(dialog, caption, sizeof caption);
            fnLine("    file dialog \"%s\": %s", caption, shown.c_str());
            // One name goes in as a full path: no doubt about the folder.
            fnTypeFileNames(dialog, names.size() == 1 ? std::vector<std::string>{fnFileIn(names.front().c_str())} : names);
            if (picture) fnPicture(dialog, picture);
            // Open or Save was pressed by a posted click: the dialog goes when it is handled.
        },
        fnIsFileDialog);
}
} // namespace

// Sent, not posted: the call returns after the handler is done, modal dialogs included, so the
// caller can read the outcome at once but must have its answers ready beforehand.
void CAutoTour::fnCommand(int id) {
    // As the menu sends it: the id, notification 0, no control.
    ::SendMessageA(m_window.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

// Keeps the thread's messages flowing while it waits, since the window and the recorder's notices
// need them. With a test that stays false it is a plain pause of ms.
bool CAutoTour::fnPumpUntil(const std::function<bool()>& done, DWORD ms) {
    const DWORD start = GetTickCount();
    while (!done()) {
        // The unsigned difference stays right across a wrap of the tick count; done gets a last
        // chance at the limit.
        if (GetTickCount() - start >= ms) return done();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Put back so that the outer message loop sees the quit as well.
                PostQuitMessage(int(msg.wParam));
                return done();
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return true;
}

void CAutoTour::fnJob(const char* title, const std::function<bool(std::string& detail)>& job) {
    ++m_jobs;
    fnLine("job %d: %s", m_jobs, title);
    std::string detail;
    const bool worked = job(detail);
    if (!worked) ++m_failed;
    fnLine("  => %s: %s", worked ? "worked" : "FAILED", detail.c_str());
}

// Records one take and checks it. The command must leave the window recording; the pump then runs
// until the position reaches the wanted length, and after Stop the outcome's recorded length and
// file are compared with what was asked.
bool CAutoTour::fnRecordTake(int command, const char* file, double seconds, const char* voiceTestPicture,
                             const char* recordingPicture, std::string& detail) {
    DeleteFileA(file); // no overwrite question from the Save dialog
    CDialogHand hand;
    fnChoose(hand, {file});
    hand.fnAnswerBoxes();
    const bool voiceTest = voiceTestPicture != nullptr;
    // Made in either case but enabled only when a picture name is given, so that one path serves
    // takes with and without the voice test.
    CVoiceTestAnswer answer(voiceTest, voiceTest ? voiceTestPicture : "");
    fnCommand(command);
    const CMainWindow::Outcome& o = m_window.fnOutcome();
    if (!m_window.fnRecording()) {
        detail = "recording did not start (result " + std::to_string(o.result) + ")";
        return false;
    }
    if (voiceTest && !answer.answered()) {
        detail = "the voice test did not come first";
        // Stops the recording before giving up, so that the next job does not find it running.
        m_window.SendMessage(WM_COMMAND, CMainWindow::kStop, 0);
        return false;
    }
    // Positions are taken as frames at 44100 a second: 3.0 s is 132300.
    const unsigned long target = static_cast<unsigned long>(seconds * 44100);
    // Twenty seconds is the limit, so a device that delivers nothing fails the job instead of
    // hanging it.
    const bool reached = fnPumpUntil([&] { return m_window.fnOutcome().lastPosition >= target; }, 20000);
    if (recordingPicture) fnPicture(m_window.GetSafeHwnd(), recordingPicture);
    fnCommand(CMainWindow::kStop);
    const std::string path = fnFileIn(file);
    char text[200];
    std::snprintf(text, sizeof text, "%s: %.2f s recorded, the position display reached %.2f s, %d notice%s",
                  file, o.recordedSeconds, double(o.lastPosition) / 44100, o.notices, o.notices == 1 ? "" : "s");
    detail = text;
    // Half a second may be missing: a 3.0 s take passes from 2.5 s on. The file must be the one
    // named, compared without regard to case.
    return reached && o.result == 1 && o.recordedSeconds >= seconds - 0.5 && !o.files.empty() &&
           lstrcmpiA(o.files.front().c_str(), path.c_str()) == 0;
}

int CAutoTour::fnRun() {
    using Main = CMainWindow;
    // One reference, read after each command, so fnOutcome must go on handing out the same object.
    const Main::Outcome& o = m_window.fnOutcome();
    fnLine("MelvoxHost: window mode, running its jobs (--auto)");
    fnPumpUntil([] { return false; }, 200); // the window painted once

    fnJob("Voice test (Voice-over > Voice test)", [&](std::string& detail) {
        CVoiceTestAnswer answer(true, "window-voicetest.png");
        fnCommand(Main::kVoiceTest);
        detail = std::string("the dialog ended with ") + (o.result == IDOK ? "OK" : "something else");
        return o.result == IDOK && answer.answered();
    });
    fnJob("Record a voice-over with the voice test first, then Stop", [&](std::string& detail) {
        return fnRecordTake(Main::kRecordWithTest, "take1.wav", 3.0, "window-record-voicetest.png",
                            "window-recording.png", detail);
    });
    fnJob("Record a voice-over without the voice test, then Stop", [&](std::string& detail) {
        return fnRecordTake(Main::kRecord, "take2.wav", 2.0, nullptr, nullptr, detail);
    });

    fnJob("Record into a file another program holds open: the pending error shown", [&](std::string& detail) {
        const char* file = "busy.wav";
        // Share mode 0 shuts out other opens while held lives, and CREATE_ALWAYS makes sure the
        // file exists.
        afx::unique_handle held(CreateFileA(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        // INVALID_HANDLE_VALUE is not null; letting it go leaves held empty, so the test of held
        // below fails the job.
        if (held.get() == INVALID_HANDLE_VALUE) held.release();
        CDialogHand hand;
        fnChoose(hand, {file});
        hand.fnAnswerBoxes("window-error.png"); // the Save dialog's question to replace it, then the error
        fnCommand(Main::kRecord);
        const std::vector<std::string>& boxes = hand.fnBoxTexts();
        detail = "result " + std::to_string(o.result) + ", " + std::to_string(boxes.size()) + " message boxes" +
                 (boxes.empty() ? "" : ", the last: \"" + boxes.back() + "\"");
        return held && o.result == -1 && !m_window.fnRecording() && boxes.size() >= 1;
    });
    fnJob("Clip dialog on one clip: in mark at 1 s, fade in, OK", [&](std::string& detail) {
        CDialogHand hand;
        fnChoose(hand, {"take1.wav"}, "window-open.png");
        hand.fnThen(
            "#32770",
            [](HWND dialog) {
                // Read as hh mm ss ff, 00 00 01 00 is 1 s: the 1.0 looked for in the record below
                // and the 100 hundredths in the next job.
                fnTypeTimeCode(GetDlgItem(dialog, IDC_CLIP_TIMECODE), "00000100");
                fnClick(dialog, IDC_CLIP_MARKIN);
                fnClick(dialog, IDC_CLIP_FADEIN);
                fnPicture(dialog, "window-clip.png");
                fnLine("    clip dialog: typed 00:00:01:00, Mark In, Fade In, OK");
                fnClick(dialog, IDC_CLIP_OK);
            },
            fnIsClipDialog);
        fnCommand(Main::kClipOne);
        // The record is asked for under the full path, the form fnChoose typed into the dialog.
        const _AUDIO_DATA_* r = m_window.fnClips().fnRecord(fnFileIn("take1.wav"));
        detail = std::string("result ") + (o.result == IDOK ? "OK" : std::to_string(o.result)) + ", record: " +
                 (r ? CClipShelf::fnDescribe(*r) : "none");
        return hand.fnAllDone() && o.result == IDOK && r && std::fabs(r->dStartTime - 1.0) < 1e-9 && r->dwFadeIn;
    });
    fnJob("Clip dialog on the same clip again: the edits are shown, Cancel", [&](std::string& detail) {
        CDialogHand hand;
        fnChoose(hand, {"take1.wav"});
        // Starts at -1, so a clip dialog that never opened fails the test for 100.
        int shownIn = -1;
        bool fadeShown = false;
        // Captures by reference to pass its findings out, so the step has to run while these
        // locals live, within fnCommand below.
        hand.fnThen(
            "#32770",
            [&](HWND dialog) {
                CuAdvanceAudioDlg* d = fnClipDialogOf(dialog);
                shownIn = d->m_nMarkIn;
                fadeShown = d->m_btnFadeIn.GetCheck() == BST_CHECKED;
                fnClick(dialog, IDC_CLIP_CANCEL);
            },
            fnIsClipDialog);
        fnCommand(Main::kClipOne);
        detail = "the dialog opened with the in mark at " + std::to_string(shownIn) + " hundredths, fade in " +
                 (fadeShown ? "on" : "off");
        return hand.fnAllDone() && o.result == IDCANCEL && shownIn == 100 && fadeShown;
    });
    fnJob("Clip dialog on several clips: the second chosen in the list, OK", [&](std::string& detail) {
        CDialogHand hand;
        fnChoose(hand, {"take1.wav", "take2.wav"});
        int listed = 0;
        hand.fnThen(
            "#32770",
            [&](HWND dialog) {
                HWND list = GetDlgItem(dialog, IDC_CLIP_LIST);
                listed = int(SendMessageA(list, CB_GETCOUNT, 0, 0));
                SendMessageA(list, CB_SETCURSEL, 1, 0);
                // CB_SETCURSEL sends no notification, so the CBN_SELCHANGE that a person's choice
                // causes is sent by hand.
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_CLIP_LIST, CBN_SELCHANGE), LPARAM(list));
                fnPicture(dialog, "window-clips.png");
                fnClick(dialog, IDC_CLIP_OK);
            },
            fnIsClipDialog);
        fnCommand(Main::kClipSeveral);
        detail = std::to_string(listed) + " clips listed, result " + (o.result == IDOK ? "OK" : std::to_string(o.result));
        for (const std::string& r : o.records)
            detail += "; " + r;
        // The first record must still begin with the in mark of the earlier job; 10 is the length
        // of the text compared.
        return hand.fnAllDone() && o.result == IDOK && listed == 2 && o.records.size() == 2 &&
               o.records.front().compare(0, 10, "in 0:01.00") == 0;
    });

    struct Selection {
        const char* title;
        int command;
        const char* kind;
        bool multi;
        const char* picture;
    } selections[] = {
        {"ZYN library: one audio file", Main::kPartnerAudio, "audio", false, "window-partner-audio.png"},
        {"ZYN library: one video", Main::kPartnerVideo, "video", false, "window-partner-video.png"},
        {"ZYN library: one image", Main::kPartnerImage, "image", false, "window-partner-image.png"},
        {"ZYN library: several audio files", Main::kPartnerMultiAudio, "audio", true, "window-partner-multiaudio.png"},
        {"ZYN library: several videos", Main::kPartnerMultiVideo, "video", true, "window-partner-multivideo.png"},
        {"ZYN library: several images", Main::kPartnerMultiImage, "image", true, "window-partner-multiimage.png"},
    };
    for (const Selection& s : selections)
        fnJob(s.title, [&](std::string& detail) {
            CPartnerPicker picker(true, std::strcmp(s.kind, "audio") == 0, s.multi, s.picture);
            fnCommand(s.command);
            detail = "returned " + std::to_string(o.result) + ", handed back";
            for (const std::string& f : o.files)
                detail += " " + f.substr(f.find_last_of('\\') + 1);
            return o.result == 1 && o.files.size() == (s.multi ? 2u : 1u);
        });

    fnJob("Check files: a recording and a picture, message boxes answered", [&](std::string& detail) {
        CDialogHand hand;
        fnChoose(hand, {"take1.wav", "window-voicetest.png"});
        hand.fnAnswerBoxes("window-check-message.png");
        fnCommand(Main::kCheckFiles);
        detail = std::to_string(o.verdicts.size()) + " files checked, " + std::to_string(hand.fnBoxTexts().size()) +
                 " message boxes answered";
        return hand.fnAllDone() && o.verdicts.size() == 2 && o.verdicts[0].audio && !o.verdicts[0].picture &&
               o.verdicts[1].picture && !o.verdicts[1].audio && !hand.fnBoxTexts().empty();
    });

    fnJob("Control gallery: the fade toggle switched, a time typed into the time code", [&](std::string& detail) {
        fnCommand(Main::kControlGallery);
        CControlGalleryWnd* g = m_window.fnGallery();
        if (!g || !g->GetSafeHwnd() || o.result != 1) {
            detail = "the window did not open";
            return false;
        }
        fnClick(g->GetSafeHwnd(), CControlGalleryWnd::kFadeId);
        const bool toggled = g->m_btnFade.GetCheck() == BST_CHECKED;
        // Here 00 00 05 00 is 5 s, so the preview slider has to end at 500 hundredths.
        fnTypeTimeCode(g->m_timeCode.GetSafeHwnd(), "00000500");
        // Lets messages still waiting after the typing be handled before the slider is read.
        fnPumpUntil([] { return false; }, 100);
        const UINT moved = g->m_preview.fnGetPos();
        fnPicture(g->GetSafeHwnd(), "window-gallery.png");
        detail = std::string("fade toggle ") + (toggled ? "on" : "off") + ", the preview slider at " +
                 std::to_string(moved) + " hundredths; last report: " + g->fnLastEvent();
        fnClick(g->GetSafeHwnd(), IDCANCEL);
        return toggled && moved == 500;
    });

    fnPumpUntil([] { return false; }, 100);
    fnPicture(m_window.GetSafeHwnd(), "window-main.png");
    fnLine("MelvoxHost: %d of %d jobs worked", m_jobs - m_failed, m_jobs);
    return m_failed ? 1 : 0;
}

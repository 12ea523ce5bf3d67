// The host's window mode: a small suite-like main window with a menu and a
// toolbar for each job Melvox does for a host (record a voice-over, the voice
// test, the clip dialog, the partner's selections, the file checks, the
// skinned controls), the live recording position, a list of what each job
// did and of the recorder's notices, and a status line.
#pragma once
#include "afxwin.h"
#include "ClipShelf.h"
#include "ControlGalleryWnd.h"
#include "../CheckCommand.h"
#include "../VoiceOver.h"
#include <memory>
#include <string>
#include <vector>

class CMainWindow : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    enum Command {
        kRecordWithTest = 40001,
        kRecord,
        kStop,
        kVoiceTest,
        kClipOne = 40010,
        kClipSeveral,
        kPartnerAudio = 40020,
        kPartnerVideo,
        kPartnerImage,
        kPartnerMultiAudio,
        kPartnerMultiVideo,
        kPartnerMultiImage,
        kCheckFiles = 40030,
        kControlGallery,
        kExit = 40040,
    };
    enum Child { kPositionId = 100, kStateId, kLogId, kStatusId };

    CMainWindow();
    ~CMainWindow() override;
    bool fnCreate();

    // What the last jobs did, as the window shows it.
    struct Outcome {
        int result = 0;                      // the export's or dialog's result
        std::vector<std::string> files;      // handed back, chosen or recorded
        std::vector<FileVerdict> verdicts;   // the file checks
        std::vector<std::string> records;    // the clip records afterwards, described
        double recordedSeconds = 0;          // the WAV's length after Stop
        int notices = 0;                     // 1224 notices during the recording
        unsigned long lastPosition = 0;      // frames
    };
    const Outcome& fnOutcome() const { return m_outcome; }
    bool fnRecording() const { return m_voiceOver.fnRecording(); }
    CControlGalleryWnd* fnGallery() const { return m_gallery.get(); }
    CClipShelf& fnClips() { return m_clips; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnRecorderNotice(WPARAM wParam, LPARAM lParam);
    afx_msg void OnClose();
    afx_msg void OnDestroy();

private:
    void fnBuildMenu();
    void fnBuildChildren();
    void fnLog(const std::string& text);
    void fnStatus(const std::string& text);
    void fnUpdateCommands();
    void fnShowPendingError();

    void fnRecordStart(bool voiceTest);
    void fnRecordStop();
    void fnOnPosition(unsigned long frames);
    void fnVoiceTest();
    void fnClipDialog(bool several);
    void fnPartner(const std::string& kind, bool multi);
    void fnCheckFiles();
    void fnOpenGallery();

    CVoiceOver m_voiceOver;
    CClipShelf m_clips;
    std::unique_ptr<CControlGalleryWnd> m_gallery;
    std::string m_recordingPath;
    Outcome m_outcome;
    HFONT m_bigFont = nullptr;
    HMENU m_menu = nullptr;
};

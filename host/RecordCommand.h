// `MelvoxHost record OUT.wav [--seconds N] [--rate R] [--bits B] [--channels C]
// [--timing] [--quiet] [--voice-test [--auto]]`: records a voice-over through Melvox's three recording exports
// as a host does, with a live progress line fed by the position callback,
// the recorder's notices as they arrive, and a summary of the WAV at the end.
// Without --seconds it records until Enter or Ctrl+C.
#pragma once
#include "afxwin.h"
#include "afxhandles.h"
#include "CuMCIAudioRecorder.h"
#include <string>
#include <vector>

class CRecordCommand : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    CRecordCommand();
    ~CRecordCommand() override;
    // The arguments after "record"; the process's exit code.
    int fnRun(const std::vector<std::string>& args);

protected:
    afx_msg LRESULT OnRecorderNotice(WPARAM wParam, LPARAM lParam);

private:
    struct Options {
        std::string path;
        double seconds = 0; // 0: until Enter or Ctrl+C
        DWORD rate = 44100;
        WORD bits = 16, channels = 2;
        bool timing = false; // the position callback's intervals in the summary
        bool quiet = false;  // no progress line (for measuring the recorder alone)
        bool voiceTest = false; // the voice test dialog first (--voice-test)
        bool autoAnswer = false; // --auto: the host answers that dialog itself
    };
    bool fnParse(const std::vector<std::string>& args, Options& options);
    void fnOnPosition(unsigned long frames);
    // On a console one line rewritten in place; elsewhere (a log, a pipe) a
    // line each second and on each change of state.
    void fnShowProgress(bool force);
    // Ends a live line still open, so that a message starts a line of its own.
    void fnEndLiveLine();
    void fnUpdateLevel();
    void fnSummary();

    Options m_options;
    std::string m_fullPath;
    // Fed by the callback and the notices.
    unsigned long m_position = 0;
    unsigned long m_lastMovedPosition = 0;
    DWORD m_lastMovedTick = 0;
    bool m_stalled = false;
    int m_noticeCount[MVX_RECORDER_DEVICE_STALLED + 1] = {};
    double m_levelDb = -120;
    DWORD m_levelDataSize = 0;
    DWORD m_levelBuffer = 0;
    afx::unique_hfile m_reader; // the WAV being written, read for the level
    DWORD m_lastProgressTick = 0;
    bool m_console = false;      // standard output is a console
    bool m_liveLineOpen = false; // the live line is up and not ended yet
    std::string m_lastProgress;  // the last progress line printed
    std::string m_lastState;     // stall and losses as they were printed
    std::vector<double> m_callbackTimes; // seconds, from QueryPerformanceCounter
};

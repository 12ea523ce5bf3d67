// One voice-over through Melvox's three recording exports, as a host runs it:
// shared by `MelvoxHost record` and the window mode.
#pragma once
#include "afxwin.h"
#include "Melvox.h"
#include <functional>
#include <string>

// PCM in the given rate, bits and channels, block align and bytes per second worked out.
tWAVEFORMATEX fnPcmFormat(DWORD rate, WORD bits, WORD channels);
// What a reason code of notice 1224 means, for a person.
const char* fnRecorderReasonText(WPARAM reason);
// The pending error of the common services library as one line (its text,
// code, module, function and place); empty when none is pending.
std::string fnPendingErrorText();

class CVoiceOver {
public:
    enum { kBeginFailed = -2 };
    using PositionSink = std::function<void(unsigned long frames)>;

    CVoiceOver() = default;
    ~CVoiceOver(); // ends a recording still running
    CVoiceOver(const CVoiceOver&) = delete;
    CVoiceOver& operator=(const CVoiceOver&) = delete;

    // ulfnRecordVoiceBegin and ulfnRecordVoice: notices (1224) go to owner,
    // positions to onPosition on every timer tick. The result of
    // ulfnRecordVoice (1 recording, 0 voice test cancelled, -1 failed), or
    // kBeginFailed when no recorder could be made.
    int fnStart(CWnd* owner, const std::string& path, const tWAVEFORMATEX& format, bool voiceTest,
                PositionSink onPosition);
    // ulfnRecordVoiceEnd's result; 0 when nothing records.
    int fnStop();
    bool fnRecording() const { return m_recorder != nullptr; }

private:
    static void __cdecl fnPositionThunk(unsigned long frames);
    void* m_recorder = nullptr;
    PositionSink m_onPosition;
    static CVoiceOver* s_active;
};

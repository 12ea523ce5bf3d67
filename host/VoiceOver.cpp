/*
 * Runs a recording on the recorder exports and hands its positions to the caller's sink. fnStart
 * makes the recorder, fills the request and keeps the handle only when recording began; fnStop or
 * the destructor ends it. The position callback carries nothing but a frame count, so s_active
 * tells fnPositionThunk which object it belongs to.
 */
#include "VoiceOver.h"
#include "corcomm.h"

CVoiceOver* CVoiceOver::s_active = nullptr;

tWAVEFORMATEX fnPcmFormat(DWORD rate, WORD bits, WORD channels) {
    tWAVEFORMATEX wfx = {};
    wfx.wFormatTag = WAVE_FORMAT_PCM;
    wfx.nChannels = channels;
    wfx.nSamplesPerSec = rate;
    wfx.wBitsPerSample = bits;
    // Bits are rounded up to whole bytes: 24-bit stereo gives 2 * 3 = 6 bytes a frame, and 264600
    // bytes a second at 44100 Hz.
    wfx.nBlockAlign = WORD(channels * ((bits + 7) / 8));
    wfx.nAvgBytesPerSec = rate * wfx.nBlockAlign;
    return wfx;
}

const char* fnRecorderReasonText(WPARAM reason) {
    switch (reason) {
    case MVX_RECORDER_WRITE_FAILED:
        return "a buffer could not be written or handed back to the device";
    case MVX_RECORDER_DATA_LOST:
        return "data lost: all four buffers were full at once";
    case MVX_RECORDER_DISK_FULL:
        return "no room on the disk (or the WAV file is at 2 GB): a buffer was dropped";
    case MVX_RECORDER_DEVICE_STALLED:
        return "the capture device stopped delivering sound";
    default:
        return "unknown reason";
    }
}

std::string fnPendingErrorText() {
    CORERRINFO info = {};
    if (!corGetDllErrInfo(&info)) return "";
    std::string text = info.szText;
    if (text.empty()) {
        char shared[520] = {};
        corGetString(info.nCode, shared, sizeof shared);
        text = *shared ? shared : "(no text)";
    }
    char where[128];
    wsprintfA(where, " (code %d, module %d, function %d, place %d)", info.nCode, info.nModuleId, info.nFuncIndex,
              info.nPlaceIndex);
    return text + where;
}

CVoiceOver::~CVoiceOver() {
    fnStop();
}

int CVoiceOver::fnStart(CWnd* owner, const std::string& path, const tWAVEFORMATEX& format, bool voiceTest,
                        PositionSink onPosition) {
    // A second start while this object records is refused and leaves the running recording alone.
    if (m_recorder) return -1;
    void* recorder = nullptr;
    if (ulfnRecordVoiceBegin(&recorder, owner) != 1) return kBeginFailed;
    DSRECORDVOICEDATA request;
    request.bVoiceTest = voiceTest ? 1 : 0;
    request.hWnd = owner->GetSafeHwnd();
    request.strFileName = path.c_str();
    request.pfnPosition = fnPositionThunk;
    // The sink and s_active are set before ulfnRecordVoice, so a position that comes before it
    // returns is not lost.
    m_onPosition = std::move(onPosition);
    s_active = this;
    const int started = ulfnRecordVoice(recorder, request, format);
    // Any other result has ended the recorder already.
    if (started == 1)
        m_recorder = recorder;
    else
        s_active = nullptr;
    return started;
}

int CVoiceOver::fnStop() {
    if (!m_recorder) return 0;
    const int ended = ulfnRecordVoiceEnd(m_recorder);
    // Cleared so that a later fnStop, or the destructor, does not end the same recorder twice.
    m_recorder = nullptr;
    if (s_active == this) s_active = nullptr;
    return ended;
}

void __cdecl CVoiceOver::fnPositionThunk(unsigned long frames) {
    if (s_active && s_active->m_onPosition) s_active->m_onPosition(frames);
}

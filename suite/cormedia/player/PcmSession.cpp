#include "PcmSession.h"
#include <cstring>

namespace cormedia::player {

namespace {

WAVEFORMATEX pcm16(WORD channels, DWORD rate) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = 16;
    f.nBlockAlign = WORD(channels * 2);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

} // namespace

PcmSession::~PcmSession() {
    endSession();
    if (m_haveInfo) corMediaFreeFileInfo(&m_info);
}

void PcmSession::endSession() {
    if (m_session) corMediaReadAudioEnd(&m_info, m_session);
    m_session = nullptr;
}

bool PcmSession::reopen(WORD channels) {
    endSession();
    return beginSession(channels);
}

bool PcmSession::open(const char* path) {
    if (!path || strnlen(path, sizeof m_info.szPath) == sizeof m_info.szPath) return false;
    m_info.dwSize = sizeof m_info;
    std::strcpy(m_info.szPath, path);
    if (corMediaGetFileInfo(&m_info) <= 0) return false;
    m_haveInfo = true;
    if (!m_info.wHasAudio || m_info.wChannels == 0 || m_info.dwSamplesPerSec == 0) return false;
    if (!beginSession(m_info.wChannels)) return false;
    m_totalFrames = m_info.dwTotalSamples;
    return true;
}

// Asks for 16-bit PCM at the file's own rate, so that ticks and output
// frames are the same count. A session that delivers anything else is of no
// use to waveOut here.
bool PcmSession::beginSession(WORD channels) {
    const WAVEFORMATEX want = pcm16(channels, m_info.dwSamplesPerSec);
    WAVEFORMATEX got{};
    CORMEDIA_READREQ req{};
    req.pwfxWant = &want;
    req.pwfxResult = &got;
    req.cbResult = sizeof(WAVEFORMATEX);
    if (corMediaReadAudioBeginEx2(&m_info, &m_session, &req) == 1) {
        if (got.wFormatTag == WAVE_FORMAT_PCM && got.wBitsPerSample == 16 &&
            got.nChannels == want.nChannels && got.nSamplesPerSec == want.nSamplesPerSec) {
            m_format = want;
            return true;
        }
        corMediaReadAudioEnd(&m_info, m_session);
        m_session = nullptr;
    }
    // A plain session delivers the file's own layout; usable when that is
    // already 16-bit.
    if (m_info.wBitsPerSample != 16 || (m_info.dwAudioFormat & 0xFFFF) == WAVE_FORMAT_IEEE_FLOAT)
        return false;
    if (corMediaReadAudioBegin(&m_info, &m_session) != 1) {
        m_session = nullptr;
        return false;
    }
    m_format = want;
    return true;
}

bool PcmSession::read(uint32_t first, uint32_t count, int16_t* out) {
    unsigned char* data = nullptr;
    if (corMediaReadAudio(&m_info, first, count, &data, m_session) != 1 || !data) return false;
    std::memcpy(out, data, size_t(count) * m_format.nBlockAlign);
    return true;
}

} // namespace cormedia::player

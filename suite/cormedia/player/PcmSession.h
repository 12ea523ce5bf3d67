// 16-bit PCM of one file at its own rate and channels, read through the
// library's public decoding sessions. The player keeps a file-information
// record of its own so that it never depends on the host's record living on.
#pragma once
#include "cormedia.h"
#include <cstdint>

namespace cormedia::player {

class PcmSession {
public:
    PcmSession() = default;
    PcmSession(const PcmSession&) = delete;
    PcmSession& operator=(const PcmSession&) = delete;
    ~PcmSession();

    // False when the file holds no audio this library can decode.
    bool open(const char* path);
    // Decodes into `channels` instead of the file's own (a down-mix).
    bool reopen(WORD channels);
    WORD fileChannels() const { return m_info.wChannels; }
    const WAVEFORMATEX& format() const { return m_format; }
    uint32_t totalFrames() const { return m_totalFrames; }
    // `count` frames from `first` into `out`; past the end they are silence.
    bool read(uint32_t first, uint32_t count, int16_t* out);

private:
    bool beginSession(WORD channels);
    void endSession();

    VIDDATA m_info{};
    bool m_haveInfo = false;
    void* m_session = nullptr;
    WAVEFORMATEX m_format{};
    uint32_t m_totalFrames = 0;
};

} // namespace cormedia::player

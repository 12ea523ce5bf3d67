/*
 * Serves decoded audio by frame number in the caller's format. open() pairs a decoder with a
 * converter, and read() fills the session's buffer in steps, going through a scratch buffer when
 * the format has to change. Each read reuses that buffer, so the pointer from an earlier read must
 * not be kept.
 */
#include "AudioSession.h"
#include <cstring>

namespace cormedia {

std::unique_ptr<AudioSession> AudioSession::open(std::shared_ptr<const MediaDescription> media,
                                                 const WaveFormat* want) {
    if (!media || !media->hasAudio || !media->decodable) return nullptr;
    auto decoder = openDecoder(*media);
    if (!decoder) return nullptr;
    std::unique_ptr<AudioSession> s(new AudioSession);
    s->m_out = want ? *want : decoder->format();
    if (!s->m_convert.init(decoder->format(), s->m_out)) return nullptr;
    s->m_decoder = std::move(decoder);
    s->m_media = std::move(media);
    return s;
}

bool AudioSession::read(uint64_t first, uint32_t count, uint8_t** data) {
    const size_t outBlock = m_out.blockAlign;
    // Multiplied in 64 bits so that a large count cannot wrap past the limit; at 4 bytes a frame,
    // 16777216 frames still pass.
    if (static_cast<uint64_t>(count) * outBlock > kMaxReadBytes) return false;
    m_buffer.resize(count * outBlock + 1); // never empty: *data stays a valid pointer
    uint8_t* out = m_buffer.data();
    // Unsigned 8-bit samples rest at 0x80, the other formats at zero.
    const uint8_t silence = (!m_out.isFloat() && m_out.containerBytes() == 1) ? 0x80 : 0;

    const uint64_t total = m_media->totalFrames;
    uint32_t done = 0;
    const uint32_t inBlock = m_decoder->format().blockAlign;
    while (done < count && first + done < total) {
        uint64_t left = total - (first + done);
        uint32_t step = count - done;
        if (left < step) step = static_cast<uint32_t>(left);
        // Bounds the scratch buffer to 65536 input frames however long the request is.
        if (step > 65536) step = 65536;
        uint32_t got = 0;
        uint8_t* target = out + done * outBlock;
        if (m_convert.passThrough()) {
            if (!m_decoder->read(first + done, step, target, got)) return false;
        } else {
            m_scratch.resize(static_cast<size_t>(step) * inBlock);
            if (!m_decoder->read(first + done, step, m_scratch.data(), got)) return false;
            m_convert.convert(m_scratch.data(), target, got);
        }
        done += got;
        if (got < step) break; // the stream holds less than it claimed
    }
    // Fills whatever was not decoded: with 100000 frames in total, a read of 3000 from 99000 gets
    // 1000 decoded and 2000 silent.
    std::memset(out + done * outBlock, silence, (count - done) * outBlock);
    *data = out;
    return true;
}

} // namespace cormedia

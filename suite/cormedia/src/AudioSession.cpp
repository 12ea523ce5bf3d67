/*
 * Delivers a file's audio in a wanted format, by frame number. With equal rates, decoded frames
 * are converted once, or decoded straight into the result. With different rates they are first
 * mixed to the wanted channels as doubles, then resampled, then converted to the output format.
 * Both ways go through decode, which counts in source frames and fills with silence whatever lies
 * outside the stream.
 */
#include "AudioSession.h"
#include <algorithm>
#include <cstring>

namespace cormedia {

std::unique_ptr<AudioSession> AudioSession::open(std::shared_ptr<const MediaDescription> media,
                                                 const WaveFormat* want) {
    if (!media || !media->hasAudio || !media->decodable) return nullptr;
    auto decoder = openDecoder(*media);
    if (!decoder) return nullptr;
    std::unique_ptr<AudioSession> s(new AudioSession);
    const WaveFormat& from = decoder->format();
    s->m_out = want ? *want : from;
    s->m_total = media->totalFrames;
    if (s->m_out.rate == from.rate) {
        if (!s->m_convert.init(from, s->m_out)) return nullptr;
    } else {
        if (!Resampler::supports(from.rate, s->m_out.rate)) return nullptr;
        const uint32_t mask =
            s->m_out.channelMask ? s->m_out.channelMask : WaveFormat::defaultMask(s->m_out.channels);
        // Channels are mixed at the source rate, so the resampler handles just the channels that
        // are delivered.
        const WaveFormat mixed = WaveFormat::linear(s->m_out.channels, from.rate, 64, true, mask);
        s->m_wide = WaveFormat::linear(s->m_out.channels, s->m_out.rate, 64, true, mask);
        if (!s->m_convert.init(from, mixed) || !s->m_finish.init(s->m_wide, s->m_out)) return nullptr;
        s->m_resampler = std::make_unique<Resampler>(from.rate, s->m_out.rate, s->m_out.channels);
        // From here m_total counts output frames, while decode goes on using the source total of
        // the media.
        s->m_total = s->m_resampler->outputFrames(media->totalFrames);
    }
    s->m_decoder = std::move(decoder);
    s->m_media = std::move(media);
    return s;
}

bool AudioSession::decode(int64_t first, uint32_t count, uint8_t* out, size_t outBlock, uint8_t silence) {
    const int64_t total = static_cast<int64_t>(m_media->totalFrames);
    uint32_t done = 0;
    if (first < 0) { // before the start: silence
        // With first -10 and count 100, ten silent frames are written and decoding begins at frame
        // 0.
        const uint32_t lead = static_cast<uint32_t>(std::min<int64_t>(-first, count));
        std::memset(out, silence, lead * outBlock);
        done = lead;
    }
    const uint32_t inBlock = m_decoder->format().blockAlign;
    while (done < count && first + done < total) {
        const int64_t at = first + done;
        uint32_t step = count - done;
        if (total - at < step) step = static_cast<uint32_t>(total - at);
        // Long requests go in steps, which bounds the scratch buffer.
        if (step > 65536) step = 65536;
        uint32_t got = 0;
        uint8_t* target = out + done * outBlock;
        if (m_convert.passThrough()) {
            if (!m_decoder->read(static_cast<uint64_t>(at), step, target, got)) return false;
        } else {
            m_scratch.resize(static_cast<size_t>(step) * inBlock);
            if (!m_decoder->read(static_cast<uint64_t>(at), step, m_scratch.data(), got)) return false;
            m_convert.convert(m_scratch.data(), target, got);
        }
        done += got;
        if (got < step) break; // the stream holds less than it claimed
    }
    // Frames past the end, and those a short stream did not give, become silence; the call still
    // succeeds.
    std::memset(out + done * outBlock, silence, (count - done) * outBlock);
    return true;
}

bool AudioSession::read(uint64_t first, uint32_t count, uint8_t** data) {
    const size_t outBlock = m_out.blockAlign;
    // Multiplied in 64 bits, so a huge count cannot wrap around below the limit.
    if (static_cast<uint64_t>(count) * outBlock > kMaxReadBytes) return false;
    m_buffer.resize(count * outBlock + 1); // never empty: *data stays a valid pointer
    // The caller gets a pointer into m_buffer, which holds until the next read.
    uint8_t* out = m_buffer.data();
    // 8-bit PCM is unsigned and rests at 0x80.
    const uint8_t silence = (!m_out.isFloat() && m_out.containerBytes() == 1) ? 0x80 : 0;
    if (!m_resampler) {
        if (!decode(static_cast<int64_t>(first), count, out, outBlock, silence)) return false;
        *data = out;
        return true;
    }
    // Past the end the resampled stream is silence too.
    uint32_t inside = first < m_total ? static_cast<uint32_t>(std::min<uint64_t>(count, m_total - first)) : 0;
    if (inside) {
        int64_t a, b;
        m_resampler->span(first, inside, a, b);
        // The source frames a to b, both included, that these outputs need. The range may reach
        // over either end of the file, where decode supplies zeros.
        const uint64_t frames = static_cast<uint64_t>(b - a + 1);
        // The intermediate doubles take 8 bytes per sample and get twice the limit of the result.
        if (frames * m_out.channels * 8 > kMaxReadBytes * 2) return false;
        m_source.resize(static_cast<size_t>(frames) * m_out.channels);
        if (!decode(a, static_cast<uint32_t>(frames), reinterpret_cast<uint8_t*>(m_source.data()),
                    m_out.channels * sizeof(double), 0))
            return false;
        m_resampled.resize(size_t(inside) * m_out.channels);
        // The resampler is told that m_source begins at source frame a, so output positions follow
        // from frame numbers and not from earlier reads.
        m_resampler->run(m_source.data(), a, static_cast<int64_t>(frames), first, inside, m_resampled.data());
        m_finish.convert(reinterpret_cast<const uint8_t*>(m_resampled.data()), out, inside);
    }
    std::memset(out + inside * outBlock, silence, (count - inside) * outBlock);
    *data = out;
    return true;
}

} // namespace cormedia

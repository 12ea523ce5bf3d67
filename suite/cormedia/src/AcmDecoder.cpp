/*
 * Turns a compressed byte stream into PCM frames addressed by number. A read first picks a
 * position (go on, restart, or enter at a seek point), then decodes until the wanted frames lie in
 * m_pending, whose first frame is m_base. Both entry paths open a new codec stream and reset the
 * fill, flags and skip together, since these describe one pass over the input. A failure is
 * remembered in m_failed, and the next read begins with a restart.
 */
#include "AcmDecoder.h"
#include <algorithm>
#include <cstring>

namespace cormedia {
namespace {
constexpr size_t kInputBytes = 32 * 1024;
constexpr uint64_t kHistory = 16384;   // frames kept behind the last read
constexpr uint64_t kSeekAhead = 65536; // a jump further than this enters the stream anew

WAVEFORMATEX pcmFor(const WAVEFORMATEX& src) {
    WAVEFORMATEX pcm = {};
    pcm.wFormatTag = WAVE_FORMAT_PCM;
    pcm.nChannels = src.nChannels;
    pcm.nSamplesPerSec = src.nSamplesPerSec;
    pcm.wBitsPerSample = 16;
    pcm.nBlockAlign = static_cast<WORD>(pcm.nChannels * 2);
    pcm.nAvgBytesPerSec = pcm.nBlockAlign * pcm.nSamplesPerSec;
    return pcm;
}

const WAVEFORMATEX* asWfx(const std::vector<uint8_t>& v) {
    return v.size() >= sizeof(WAVEFORMATEX) ? reinterpret_cast<const WAVEFORMATEX*>(v.data()) : nullptr;
}

// Opens a conversion to 16-bit PCM, or to whatever PCM the codec suggests.
bool openAcm(const std::vector<uint8_t>& stored, unique_hacmstream& out, WAVEFORMATEX& pcm, DWORD flags) {
    // A copy, because the byte rate below may be changed while the caller's format stays as
    // stored.
    std::vector<uint8_t> source = stored;
    auto* s =
        source.size() >= sizeof(WAVEFORMATEX) ? reinterpret_cast<WAVEFORMATEX*>(source.data()) : nullptr;
    if (!s) return false;
    // Variable-rate MPEG in AVI stores no byte rate; the MPEG codec sizes its
    // buffers by it (and divides by it), so give it a low, safe one.
    if ((s->wFormatTag == WAVE_FORMAT_MPEGLAYER3 || s->wFormatTag == WAVE_FORMAT_MPEG) &&
        s->nAvgBytesPerSec < 1000)
        s->nAvgBytesPerSec = 4000;
    const WAVEFORMATEX* src = s;
    pcm = pcmFor(*src);
    HACMSTREAM h = nullptr;
    if (acmStreamOpen(&h, nullptr, s, &pcm, nullptr, 0, 0, flags) == MMSYSERR_NOERROR) {
        out.reset(h);
        return true;
    }
    // The codec refused 16 bits at the source's rate. Only the PCM tag is prescribed now, but
    // another channel count is turned down.
    WAVEFORMATEX suggested = {};
    suggested.wFormatTag = WAVE_FORMAT_PCM;
    if (acmFormatSuggest(nullptr, s, &suggested, sizeof suggested, ACM_FORMATSUGGESTF_WFORMATTAG) !=
            MMSYSERR_NOERROR ||
        suggested.nChannels != src->nChannels)
        return false;
    pcm = suggested;
    pcm.cbSize = 0;
    if (acmStreamOpen(&h, nullptr, s, &pcm, nullptr, 0, 0, flags) != MMSYSERR_NOERROR) return false;
    out.reset(h);
    return true;
}
} // namespace

// The test is a real opening of the codec. With `keep` the opened stream lives on for a decoder;
// otherwise it closes on return.
bool AcmDecoder::canDecode(const std::vector<uint8_t>& source, WaveFormat* pcm,
                           std::shared_ptr<PreparedCodec>* keep) {
    auto opened = std::make_shared<PreparedCodec>();
    if (!openAcm(source, opened->stream, opened->pcm, ACM_STREAMOPENF_NONREALTIME)) return false;
    const WAVEFORMATEX& f = opened->pcm;
    if (pcm) *pcm = WaveFormat::linear(f.nChannels, f.nSamplesPerSec, f.wBitsPerSample, false);
    if (keep) *keep = std::move(opened);
    return true;
}

uint32_t AcmDecoder::decodedBytesPerBlock(const std::vector<uint8_t>& source, PreparedCodec* opened) {
    unique_hacmstream own;
    WAVEFORMATEX f;
    const WAVEFORMATEX* src = asWfx(source);
    if (!src) return 0;
    HACMSTREAM acm = opened ? opened->stream.get() : nullptr;
    if (!acm) {
        if (!openAcm(source, own, f, ACM_STREAMOPENF_NONREALTIME)) return 0;
        acm = own.get();
    }
    DWORD out = 0;
    if (acmStreamSize(acm, src->nBlockAlign, &out, ACM_STREAMSIZEF_SOURCE) != MMSYSERR_NOERROR) return 0;
    return out;
}

bool AcmDecoder::openStream() {
    WAVEFORMATEX f;
    bool taken = false;
    if (m_prepared) { // unused so far: a stream straight from describing the file
        // Several decoders may share one prepared codec. The first takes the stream under the
        // lock; a later one finds it empty and opens its own.
        std::lock_guard<std::mutex> g(m_prepared->lock);
        if (m_prepared->stream) {
            m_acm = std::move(m_prepared->stream);
            f = m_prepared->pcm;
            taken = true;
        }
    }
    m_prepared.reset();
    if (!taken && !openAcm(m_source, m_acm, f, ACM_STREAMOPENF_NONREALTIME)) return false;
    m_format = WaveFormat::linear(f.nChannels, f.nSamplesPerSec, f.wBitsPerSample, false);
    const WAVEFORMATEX* src = asWfx(m_source);
    const bool mpeg = src->wFormatTag == WAVE_FORMAT_MPEGLAYER3 || src->wFormatTag == WAVE_FORMAT_MPEG;
    const size_t align = src->nBlockAlign && !mpeg ? src->nBlockAlign : 1;
    const size_t want = mpeg ? kInputBytes / 4 : kInputBytes;
    // Input is cut to whole blocks: with a block of 1000 bytes, 32768 becomes 32000. A block
    // larger than the buffer size gets room for exactly one. MPEG has no such alignment here and
    // reads 8192 bytes.
    size_t in = want < align ? align : want - want % align;
    DWORD out = 0;
    if (mpeg) {
        // Variable-rate MPEG codes at most 24 samples per byte (576-sample
        // frames of 24 bytes); the codec's own estimate assumes a fixed rate.
        out = static_cast<DWORD>(in * 24 * m_format.blockAlign);
    } else if (acmStreamSize(m_acm.get(), static_cast<DWORD>(in), &out, ACM_STREAMSIZEF_SOURCE) !=
                   MMSYSERR_NOERROR ||
               out == 0) {
        // The codec gave no usable size, so 64 output bytes per input byte are assumed.
        out = static_cast<DWORD>(in * 64);
    }
    m_in.assign(in, 0);
    const size_t outSize = size_t(out) * 2 + 65536; // room for what a codec holds back until the end
    // A restart normally arrives at the same size and keeps the buffer.
    if (outSize != m_outSize) {
        m_out.reset(new uint8_t[outSize]);
        m_outSize = outSize;
    }
    return true;
}

bool AcmDecoder::open(std::unique_ptr<CompressedStream> stream, const std::vector<uint8_t>& source,
                      uint32_t skip, const std::vector<SeekPoint>* points, unsigned warmup,
                      std::shared_ptr<PreparedCodec> prepared) {
    if (!stream || !asWfx(source)) return false;
    m_prepared = std::move(prepared);
    m_stream = std::move(stream);
    m_source = source;
    m_skip = skip;
    m_points = points && !points->empty() ? points : nullptr;
    m_warmup = warmup;
    // Also opens the codec for the first time, so m_format is valid once this succeeds.
    return restart();
}

// The first output frame that entering at the point before `first` gives.
uint64_t AcmDecoder::entryFor(uint64_t first, size_t* index) const {
    // Points count frames of the undropped stream, callers count after the skip. With skip 1105
    // and points at 0, 4608, 9216 and 13824, frame 10000 is coded frame 11105; the search ends on
    // 9216 and the result is 8111. The points must be sorted by frame and not empty.
    const uint64_t coded = first + m_skip;
    size_t lo = 0, hi = m_points->size();
    while (hi - lo > 1) { // last point at or before `coded`
        const size_t mid = (lo + hi) / 2;
        ((*m_points)[mid].frame <= coded ? lo : hi) = mid;
    }
    if (index) *index = lo;
    const uint64_t at = (*m_points)[lo].frame;
    return at > m_skip ? at - m_skip : 0;
}

bool AcmDecoder::enterNear(uint64_t first) {
    size_t i = 0;
    const uint64_t base = entryFor(first, &i);
    // Decoding starts m_warmup points early, or at the first point, so the codec has built up its
    // state when the wanted frames come.
    const SeekPoint& from = (*m_points)[i >= m_warmup ? i - m_warmup : 0];
    m_acm.reset();
    // If entering fails, decoding from the start still reaches the frame, only more slowly.
    if (!openStream() || !m_stream->seek(from.byteOffset)) return restart();
    m_inFill = 0;
    m_started = m_ended = m_failed = false;
    m_pending.clear();
    // What the warm-up points decode is dropped with the start skip.
    m_base = base;
    // Continuing the example of entryFor with one warm-up point: entry at 4608 and base 8111 give
    // 8111 + 1105 - 4608 = 4608 frames to drop, and the next one is frame 8111.
    m_skipLeft = base + m_skip - from.frame;
    return true;
}

bool AcmDecoder::restart() {
    m_acm.reset();
    if (!m_stream->rewind() || !openStream()) {
        m_failed = true;
        return false;
    }
    m_inFill = 0;
    m_started = m_ended = m_failed = false;
    m_pending.clear();
    m_base = 0;
    m_skipLeft = m_skip;
    return true;
}

bool AcmDecoder::decodeMore() {
    if (m_ended || m_failed) return false;
    bool eof = false;
    // Reads may come back short, so the buffer is filled until it is full or the stream ends. Only
    // a read of 0 counts as the end.
    while (m_inFill < m_in.size()) {
        const long n = m_stream->read(m_in.data() + m_inFill, m_in.size() - m_inFill);
        if (n < 0) {
            m_failed = true;
            return false;
        }
        if (n == 0) {
            eof = true;
            break;
        }
        m_inFill += static_cast<size_t>(n);
    }

    ACMSTREAMHEADER h = {};
    h.cbStruct = sizeof h;
    h.pbSrc = m_in.data();
    h.cbSrcLength = static_cast<DWORD>(m_inFill);
    h.pbDst = m_out.get();
    h.cbDstLength = static_cast<DWORD>(m_outSize);
    if (acmStreamPrepareHeader(m_acm.get(), &h, 0) != MMSYSERR_NOERROR) {
        m_failed = true;
        return false;
    }
    // START goes with the first call of a pass. BLOCKALIGN lets the codec take whole blocks only
    // and leave the rest for the next call; END makes it flush what it holds.
    const DWORD flags = (m_started ? 0 : ACM_STREAMCONVERTF_START) |
                        (eof ? ACM_STREAMCONVERTF_END : ACM_STREAMCONVERTF_BLOCKALIGN);
    const MMRESULT r = acmStreamConvert(m_acm.get(), &h, flags);
    h.cbSrcLength = static_cast<DWORD>(m_inFill); // as prepared
    acmStreamUnprepareHeader(m_acm.get(), &h, 0);
    if (r != MMSYSERR_NOERROR) {
        m_failed = true;
        return false;
    }
    m_started = true;
    const size_t used = h.cbSrcLengthUsed <= m_inFill ? h.cbSrcLengthUsed : m_inFill;
    // Input the codec left unused moves to the front, and the next call appends behind it.
    std::memmove(m_in.data(), m_in.data() + used, m_inFill - used);
    m_inFill -= used;

    size_t produced = h.cbDstLengthUsed <= m_outSize ? h.cbDstLengthUsed : m_outSize;
    produced -= produced % m_format.blockAlign;
    const uint8_t* p = m_out.get();
    // The skip may span several calls: with 1105 to drop and 500 frames per call, two calls vanish
    // whole and the third loses 105 and keeps 395.
    if (m_skipLeft) {
        const size_t drop =
            static_cast<size_t>(std::min<uint64_t>(produced / m_format.blockAlign, m_skipLeft));
        m_skipLeft -= drop;
        p += drop * m_format.blockAlign;
        produced -= drop * m_format.blockAlign;
    }
    m_pending.insert(m_pending.end(), p, p + produced);
    // At the end the codec hands out what it held back, possibly over
    // several calls: the stream ends with the first call that gives nothing.
    if (eof) {
        if (h.cbDstLengthUsed == 0 && (m_inFill == 0 || used == 0)) m_ended = true; // a cut block stays
    } else if (used == 0 && h.cbDstLengthUsed == 0 && m_inFill == m_in.size()) {
        m_failed = true; // a full input buffer the codec will not take
        return false;
    }
    return true;
}

bool AcmDecoder::read(uint64_t first, uint32_t count, uint8_t* out, uint32_t& got) {
    got = 0;
    const size_t block = m_format.blockAlign;
    auto pendingFrames = [&] { return static_cast<uint64_t>(m_pending.size() / block); };
    // Drops at most what is pending, so m_base never passes the end of the decoded frames.
    auto trimBefore = [&](uint64_t f) {
        if (f <= m_base) return;
        const uint64_t drop = std::min<uint64_t>(f - m_base, pendingFrames());
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<size_t>(drop * block));
        m_base += drop;
    };
    // After a failure the position is unknown, so decoding begins again at frame 0.
    if (m_failed) {
        if (!restart()) return false;
    }
    if (first < m_base) {
        if (!(m_points ? enterNear(first) : restart())) return false;
    } else if (m_points && first > m_base + pendingFrames() + kSeekAhead &&
               entryFor(first, nullptr) > m_base + pendingFrames()) {
        if (!enterNear(first)) return false;
    }
    while (m_base + pendingFrames() < first + count && !m_ended) {
        // Trimming inside the loop keeps m_pending small while a long gap is decoded and dropped.
        trimBefore(first > kHistory ? first - kHistory : 0);
        if (!decodeMore()) break;
    }
    // An error while decoding fails the whole read, even if some of the wanted frames were there.
    if (m_failed) return false;
    const uint64_t end = m_base + pendingFrames();
    // Past the end of the stream got stays 0 and the read still succeeds.
    if (first < end) {
        got = static_cast<uint32_t>(std::min<uint64_t>(count, end - first));
        std::memcpy(out, m_pending.data() + (first - m_base) * block, got * block);
    }
    const uint64_t reached = first + got;
    // History for overlapping reads: after reaching frame 50000, those from 33616 on are kept.
    trimBefore(reached > kHistory ? reached - kHistory : 0);
    return true;
}

} // namespace cormedia

/*
 * Stands between a stream of ADPCM blocks and its reader and replaces blocks with an impossible
 * header by silent ones of the same size, so byte offsets do not shift. Reading takes one of four
 * ways: the rest of a staged block, the rest of a block entered by a seek, whole blocks straight
 * into the caller's buffer, or one block staged for a small request. m_pos counts the bytes handed
 * on, not those read from the inner stream, and decides where blocks begin.
 */
#include "AdpcmBlockGuard.h"
#include "ByteSource.h"
#include <algorithm>
#include <cstring>

namespace cormedia {
namespace {
constexpr unsigned kSampledBlocks = 16;

// The coefficient count of an MS ADPCM format; 0 when `f` is no ADPCM this checks.
bool guarded(const WaveFormat& f, unsigned& coefficients) {
    coefficients = 0;
    if (f.channels == 0 || f.channels > 2) return false;
    if (f.tag == kTagAdpcm) {
        // The coefficient count lies in bytes 20 and 21 of the format, and a block must at least
        // hold its header.
        if (f.raw.size() < 22 || f.blockAlign < 7u * f.channels) return false;
        coefficients = le16(f.raw.data() + 20);
        return true;
    }
    return f.tag == kTagImaAdpcm && f.blockAlign >= 4u * f.channels;
}

// Both channels' headers stand at the front of a block: for stereo 14 bytes in MS ADPCM, 8 in IMA.
size_t headerBytes(uint16_t tag, unsigned channels) {
    return tag == kTagAdpcm ? 7u * channels : 4u * channels;
}

bool headerSound(const uint8_t* b, uint16_t tag, unsigned channels, unsigned coefficients) {
    for (unsigned c = 0; c < channels; ++c) {
        if (tag == kTagAdpcm && b[c] >= coefficients) return false;   // predictor
        if (tag == kTagImaAdpcm && b[4 * c + 2] > 88) return false; // step index
    }
    return true;
}
} // namespace

bool AdpcmBlockGuard::anyBlockSound(ByteSource& data, const WaveFormat& f) {
    unsigned coefficients;
    if (!guarded(f, coefficients)) return true;
    const uint64_t blocks = data.size() / f.blockAlign;
    const size_t header = headerBytes(f.tag, f.channels);
    for (unsigned k = 0; k < kSampledBlocks && k < blocks; ++k) {
        uint8_t h[14];
        // Samples are spread evenly: of 160 blocks, k = 3 looks at block 30. Up to 16 blocks are
        // all looked at.
        const uint64_t block = blocks <= kSampledBlocks ? k : blocks * k / kSampledBlocks;
        if (data.read(block * f.blockAlign, h, header) && headerSound(h, f.tag, f.channels, coefficients))
            return true;
    }
    // Data without one whole block gives no ground for refusal.
    return blocks == 0;
}

std::unique_ptr<CompressedStream> AdpcmBlockGuard::wrap(std::unique_ptr<CompressedStream> inner,
                                                        const WaveFormat& f) {
    unsigned coefficients;
    if (!inner || !guarded(f, coefficients)) return inner;
    return std::unique_ptr<CompressedStream>(new AdpcmBlockGuard(std::move(inner), f, coefficients));
}

AdpcmBlockGuard::AdpcmBlockGuard(std::unique_ptr<CompressedStream> inner, const WaveFormat& f,
                                 unsigned coefficients)
    : m_inner(std::move(inner)), m_tag(f.tag), m_channels(f.channels), m_align(f.blockAlign),
      m_coefficients(coefficients) {}

void AdpcmBlockGuard::silence(uint8_t* b) const {
    // For IMA the zeros are enough: sample 0 and step index 0. MS ADPCM also needs its step, a
    // 16-bit value per channel behind the predictor bytes, in stereo at offsets 2 and 4.
    std::memset(b, 0, m_align);
    if (m_tag == kTagAdpcm) // the smallest step the coding adapts to, predictor 0, samples 0
        for (unsigned c = 0; c < m_channels; ++c)
            put16(b + m_channels + 2 * c, 16);
}

void AdpcmBlockGuard::check(uint8_t* b, size_t n) const {
    // A cut block at the end is left as it is.
    for (size_t block = 0; block + m_align <= n; block += m_align)
        if (!headerSound(b + block, m_tag, m_channels, m_coefficients)) silence(b + block);
}

long AdpcmBlockGuard::fill(uint8_t* b, size_t n) {
    size_t done = 0;
    while (done < n) {
        const long got = m_inner->read(b + done, n - done);
        // An error after some bytes is held back: those bytes are returned first, and the caller
        // sees the error if the next read meets it again.
        if (got < 0 && done == 0) return got;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<long>(done);
}

long AdpcmBlockGuard::read(uint8_t* buffer, size_t n) {
    // Every block is checked whole before any of it is handed on, whatever
    // the sizes asked for and however the inner stream delivers.
    if (n > 0x7FFFFFFF) n = 0x7FFFFFFF;
    size_t done = 0;
    while (done < n) {
        long got;
        // This must be asked first. While a staged block is partly handed on, m_pos lies inside it
        // too, but the inner stream already stands behind it.
        if (m_stagedPos < m_staged.size()) {
            got = static_cast<long>(std::min(n - done, m_staged.size() - m_stagedPos));
            std::memcpy(buffer + done, m_staged.data() + m_stagedPos, static_cast<size_t>(got));
            // With blocks of 1024 bytes and m_pos 1500, 476 bytes of the block are passed and 548
            // remain. On a boundary the rest equals m_align and this branch is left out.
            m_stagedPos += static_cast<size_t>(got);
        } else if (const size_t rest = m_align - static_cast<size_t>(m_pos % m_align); rest != m_align) {
            // After a seek into a block: its rest goes on as it is.
            got = fill(buffer + done, std::min(n - done, rest));
        } else if (n - done >= m_align) {
            // Of 5000 wanted bytes, 4096 go straight to the caller; the other 904 come from a
            // staged block in the next round.
            const size_t whole = (n - done) / m_align * m_align;
            got = fill(buffer + done, whole);
            if (got > 0) check(buffer + done, static_cast<size_t>(got));
            if (got > 0 && static_cast<size_t>(got) < whole) {
                done += static_cast<size_t>(got);
                m_pos += static_cast<uint64_t>(got);
                break; // the end of the stream
            }
        } else {
            m_staged.resize(m_align);
            got = fill(m_staged.data(), m_align);
            m_staged.resize(got > 0 ? static_cast<size_t>(got) : 0);
            m_stagedPos = 0;
            check(m_staged.data(), m_staged.size());
            // Nothing is counted yet; m_pos moves when the staged bytes are copied.
            if (got > 0) continue; // handed on from the staged block
        }
        if (got < 0) return done ? static_cast<long>(done) : got;
        if (got == 0) break;
        done += static_cast<size_t>(got);
        m_pos += static_cast<uint64_t>(got);
    }
    return static_cast<long>(done);
}

bool AdpcmBlockGuard::rewind() {
    // The inner stream goes first: if it refuses, position and staged bytes stay as they were.
    if (!m_inner->rewind()) return false;
    m_pos = 0;
    m_staged.clear();
    m_stagedPos = 0;
    return true;
}

bool AdpcmBlockGuard::seek(uint64_t offset) {
    if (!m_inner->seek(offset)) return false;
    m_pos = offset;
    // Staged bytes belong to the old position and would otherwise be handed on first.
    m_staged.clear();
    m_stagedPos = 0;
    return true;
}

} // namespace cormedia

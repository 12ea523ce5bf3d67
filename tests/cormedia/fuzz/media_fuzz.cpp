// libFuzzer target for the platform-free parsers: RIFF/WAVE, MPEG audio
// frames (walked and taken from an Info frame), the AVI structure and its
// audio chunks, the PCM converter and the ADPCM block guard fed by what was
// accepted.
#include "AdpcmBlockGuard.h"
#include "AviChunks.h"
#include "MpegParser.h"
#include "PcmConverter.h"
#include "WavParser.h"
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

using namespace cormedia;

namespace {
// Coded bytes from memory in pieces of the sizes given (cycled), as a file
// or a chain of AVI chunks may hand them over.
class PieceStream : public CompressedStream {
public:
    PieceStream(const uint8_t* data, size_t size, std::vector<size_t> pieces)
        : m_data(data), m_size(size), m_pieces(std::move(pieces)) {}
    long read(uint8_t* buffer, size_t n) override {
        size_t want = std::min(n, m_size - m_pos);
        if (!m_pieces.empty()) want = std::min(want, m_pieces[m_next++ % m_pieces.size()]);
        std::copy(m_data + m_pos, m_data + m_pos + want, buffer);
        m_pos += want;
        return static_cast<long>(want);
    }
    bool rewind() override {
        m_pos = 0;
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size, m_pos = 0, m_next = 0;
    std::vector<size_t> m_pieces;
};

// What the guard hands on when read through in 4096-byte requests.
std::vector<uint8_t> guarded(const uint8_t* data, size_t size, const WaveFormat& f, std::vector<size_t> pieces) {
    std::unique_ptr<CompressedStream> s =
        AdpcmBlockGuard::wrap(std::unique_ptr<CompressedStream>(new PieceStream(data, size, std::move(pieces))), f);
    std::vector<uint8_t> out, buffer(4096);
    for (long got; (got = s->read(buffer.data(), buffer.size())) > 0;)
        out.insert(out.end(), buffer.begin(), buffer.begin() + got);
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryByteSource src(data, size);
    WavInfo info;
    if (WavParser::parse(src, info) == WavError::None) {
        // Whatever was accepted must lie inside the file.
        if (info.dataOffset > size || info.dataBytes > size - info.dataOffset) __builtin_trap();
        if (info.format.tag == kTagAdpcm || info.format.tag == kTagImaAdpcm) {
            const uint8_t* coded = data + info.dataOffset;
            const size_t bytes = std::min<size_t>(info.dataBytes, 1 << 16);
            MemoryByteSource blocks(coded, bytes);
            AdpcmBlockGuard::anyBlockSound(blocks, info.format);
            // However the bytes arrive, the same blocks are silenced: a short
            // read must not let a damaged header through to the codec.
            std::vector<size_t> pieces;
            for (size_t i = 0; i < 8 && i < size; ++i)
                pieces.push_back(1 + data[size - 1 - i] % 97);
            if (guarded(coded, bytes, info.format, {}) != guarded(coded, bytes, info.format, pieces))
                __builtin_trap();
        }
        if (info.format.isLinear()) {
            const size_t block = info.format.blockAlign;
            const size_t frames = std::min<size_t>(info.dataBytes / block, 4096);
            std::vector<uint8_t> in(frames * block);
            if (!src.read(info.dataOffset, in.data(), in.size())) __builtin_trap();
            const WaveFormat targets[] = {WaveFormat::linear(2, info.format.rate, 16, false),
                                          WaveFormat::linear(1, info.format.rate, 32, true),
                                          WaveFormat::linear(6, info.format.rate, 24, false)};
            for (const WaveFormat& to : targets) {
                PcmConverter c;
                if (!c.init(info.format, to)) __builtin_trap();
                std::vector<uint8_t> out(frames * to.blockAlign + 1);
                c.convert(in.data(), out.data(), frames);
            }
        }
    }
    for (bool walk : {true, false}) {
        MpegInfo mpeg;
        if (!MpegParser::parse(src, mpeg, walk)) continue;
        if (mpeg.audioOffset > size || mpeg.audioBytes > size - mpeg.audioOffset) __builtin_trap();
        uint64_t joined = 0;
        for (const ByteRun& r : mpeg.runs) {
            if (r.offset > size || r.size > size - r.offset) __builtin_trap();
            joined += r.size;
        }
        if (walk && joined != mpeg.audioBytes) __builtin_trap();
        for (uint64_t f : mpeg.frameOffsets)
            if (f >= joined) __builtin_trap();
    }
    AviLayout avi;
    if (AviChunks::parse(src, avi) == AviError::None) {
        if (avi.streams.size() > 100 || (avi.audio >= 0 && size_t(avi.audio) >= avi.streams.size()))
            __builtin_trap();
        for (const AviChunk& c : avi.audioChunks)
            if (c.offset > size || c.size > size - c.offset || c.size == 0) __builtin_trap();
        ChunkedByteSource joined(src, avi.audioChunks);
        MpegInfo inAvi;
        MpegParser::parse(joined, inAvi);
        for (const ByteRun& r : inAvi.runs)
            if (r.offset > joined.size() || r.size > joined.size() - r.offset) __builtin_trap();
    }
    return 0;
}

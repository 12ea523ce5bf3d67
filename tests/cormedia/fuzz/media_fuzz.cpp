// libFuzzer target for the platform-free parsers: RIFF/WAVE, MPEG audio
// frames (walked and taken from an Info frame), the AVI structure and its
// audio chunks, and the PCM converter fed by what was accepted.
#include "AviChunks.h"
#include "MpegParser.h"
#include "PcmConverter.h"
#include "WavParser.h"
#include <cstdint>
#include <vector>

using namespace cormedia;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryByteSource src(data, size);
    WavInfo info;
    if (WavParser::parse(src, info) == WavError::None) {
        // Whatever was accepted must lie inside the file.
        if (info.dataOffset > size || info.dataBytes > size - info.dataOffset) __builtin_trap();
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

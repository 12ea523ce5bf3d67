// libFuzzer target for the platform-free parsers: RIFF/WAVE, MPEG audio
// frames, AVI chunk lists and the PCM converter fed by what was accepted.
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
    MpegInfo mpeg;
    if (MpegParser::parse(src, mpeg)) {
        if (mpeg.audioOffset > size || mpeg.audioBytes > size - mpeg.audioOffset) __builtin_trap();
    }
    std::vector<AviChunk> chunks;
    if (AviChunks::audioChunks(src, chunks)) {
        for (const AviChunk& c : chunks)
            if (c.offset > size || c.size > size - c.offset) __builtin_trap();
        ChunkedByteSource joined(src, chunks);
        MpegInfo inAvi;
        MpegParser::parse(joined, inAvi);
    }
    return 0;
}

/*
 * Reads a WAV file chunk by chunk up to the data chunk and reports whether its sound is all there.
 * Unknown chunks are skipped, and nothing after the data is read. Failures come back in ok and
 * error, with the fields read so far left filled in.
 */
#include "WavReader.h"
#include <cstdio>
#include <cstring>

// Reads the file's chunks as any reader would, trusting no size.
WavFile fnReadWav(const std::string& path) {
    WavFile wav;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        wav.error = "cannot open it";
        return wav;
    }
    unsigned char head[12];
    if (std::fread(head, 1, 12, f) != 12 || std::memcmp(head, "RIFF", 4) ||
        std::memcmp(head + 8, "WAVE", 4)) {
        std::fclose(f);
        wav.error = "not a RIFF WAVE file";
        return wav;
    }
    std::memcpy(&wav.riffSize, head + 4, 4);
    bool haveFormat = false;
    unsigned char ck[8];
    while (std::fread(ck, 1, 8, f) == 8) {
        DWORD size;
        std::memcpy(&size, ck + 4, 4);
        if (!std::memcmp(ck, "fmt ", 4) && size >= 16) {
            unsigned char fmt[16];
            if (std::fread(fmt, 1, 16, f) != 16) break;
            std::memcpy(&wav.tag, fmt, 2);
            std::memcpy(&wav.channels, fmt + 2, 2);
            std::memcpy(&wav.rate, fmt + 4, 4);
            std::memcpy(&wav.blockAlign, fmt + 12, 2);
            std::memcpy(&wav.bits, fmt + 14, 2);
            haveFormat = true;
            // Skips the rest of a longer format chunk and the pad byte after an odd size: size 18
            // leaves 2 bytes to skip, size 17 leaves 1 + 1.
            std::fseek(f, long(size - 16 + (size & 1)), SEEK_CUR);
        } else if (!std::memcmp(ck, "data", 4)) {
            wav.dataSize = size;
            wav.data.resize(size);
            // Shrinks the buffer to the bytes that came, which is how the check at the end notices
            // a file cut short.
            wav.data.resize(std::fread(wav.data.data(), 1, size, f));
            break;
        } else {
            std::fseek(f, long(size + (size & 1)), SEEK_CUR);
        }
    }
    std::fclose(f);
    // An empty data chunk is not ok either, and sets no error text.
    wav.ok = haveFormat && wav.data.size() == wav.dataSize && wav.dataSize;
    if (!haveFormat)
        wav.error = "no format chunk";
    else if (wav.data.size() != wav.dataSize)
        wav.error = "the data chunk is cut short";
    return wav;
}


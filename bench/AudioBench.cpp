// Speed of the audio file class on the roads the suite uses it for:
//   audio_bench decode FILE REPS       decode a media file through the media library in blocks
//   audio_bench write FOLDER BLOCKS REPS   fnWriteData of 64000-byte blocks against plain WriteFile
// Prints one "key value" line per figure (seconds are medians of REPS runs);
// scripts/bench sets them beside ffmpeg's.
#include "BenchClock.h"
#include "CuAudioFile.h"
#include "afxhandles.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr unsigned long kDecodeFrames = 65536; // frames per corMediaReadAudio
constexpr size_t kCaptureBlock = 64000;        // one capture buffer of the recorder

using bench::median;
using bench::now;

// Opens, decodes every frame in blocks and closes; returns the frames seen
// (0 on failure). The checksum keeps the reads from being optimised away.
unsigned long decodeOnce(const char* path, unsigned long& checksum) {
    CuAudioFile file;
    if (!file.fnOpen(path, 1, nullptr)) return 0;
    tWAVEFORMATEX wfx = {};
    file.fnGetWFMEX(&wfx);
    WAVEFORMATEXTENSIBLE delivered = {};
    void* session = nullptr;
    if (!file.fnReadAudioBegin(&session, nullptr, &delivered, 0)) return 0;
    const unsigned long total = file.fnGetTotalSample();
    const unsigned long frameBytes = delivered.Format.nBlockAlign;
    unsigned long done = 0;
    while (done < total) {
        const unsigned long n = std::min(kDecodeFrames, total - done);
        unsigned char* data = nullptr;
        if (!file.fnReadAudio(done, n, &data, session) || !data) {
            done = 0;
            break;
        }
        for (unsigned long i = 0; i < n * frameBytes; i += 64)
            checksum += data[i]; // every cache line
        done += n;
    }
    file.fnReadAudioEnd(session);
    file.fnClose();
    return done;
}

int benchDecode(const char* path, int reps) {
    std::vector<double> times;
    unsigned long frames = 0, checksum = 0;
    for (int r = 0; r < reps; ++r) {
        const double t0 = now();
        frames = decodeOnce(path, checksum);
        times.push_back(now() - t0);
        if (!frames) {
            std::printf("error cannot_decode\n");
            return 1;
        }
    }
    CuAudioFile probe;
    probe.fnOpen(path, 1, nullptr);
    std::printf("frames %lu\nrate %lu\nchannels %u\ndecode_seconds %.4f\nchecksum %lu\n", frames,
                probe.fnGetSamplePerSec(), probe.fnGetChannelNum(), median(times), checksum);
    return 0;
}

int benchWrite(const std::string& folder, int blocks, int reps) {
    std::vector<unsigned char> block(kCaptureBlock);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<unsigned char>(i * 7);
    tWAVEFORMATEX wfx = {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    const std::string wavPath = folder + "\\bench_write.wav", rawPath = folder + "\\bench_write.raw";
    std::string mmioPath = folder + "\\bench_write.mmio";

    std::vector<double> wav, raw, mmio;
    for (int r = 0; r < reps; ++r) {
        // Alternate which one goes first so neither always meets a warm cache.
        for (int which = 0; which < 2; ++which) {
            const bool doWav = (which == 0) == (r % 2 == 0);
            DeleteFileA(doWav ? wavPath.c_str() : rawPath.c_str());
            const double t0 = now();
            if (doWav) {
                CuAudioFile file;
                if (!file.fnOpen(wavPath.c_str(), 0, &wfx)) return std::printf("error cannot_create\n"), 1;
                for (int b = 0; b < blocks; ++b)
                    if (!file.fnWriteData(block.data(), kCaptureBlock))
                        return std::printf("error short_write\n"), 1;
                file.fnClose();
                wav.push_back(now() - t0);
            } else {
                afx::unique_hfile out(CreateFileA(rawPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                  FILE_ATTRIBUTE_NORMAL, nullptr));
                if (!out) return std::printf("error cannot_create\n"), 1;
                for (int b = 0; b < blocks; ++b) {
                    DWORD written = 0;
                    if (!WriteFile(out.get(), block.data(), kCaptureBlock, &written, nullptr) ||
                        written != kCaptureBlock)
                        return std::printf("error short_write\n"), 1;
                }
                out.reset();
                raw.push_back(now() - t0);
            }
        }
        // mmio's own share: the same blocks through bare mmioWrite, no chunks.
        DeleteFileA(mmioPath.c_str());
        const double t0 = now();
        HMMIO h = mmioOpenA(&mmioPath[0], nullptr, MMIO_CREATE | MMIO_READWRITE);
        if (!h) return std::printf("error cannot_create\n"), 1;
        for (int b = 0; b < blocks; ++b)
            if (mmioWrite(h, reinterpret_cast<const char*>(block.data()), kCaptureBlock) !=
                LONG(kCaptureBlock))
                return std::printf("error short_write\n"), 1;
        mmioClose(h, 0);
        mmio.push_back(now() - t0);
    }
    DeleteFileA(wavPath.c_str());
    DeleteFileA(rawPath.c_str());
    DeleteFileA(mmioPath.c_str());
    std::printf("bytes %llu\nwrite_wav_seconds %.4f\nwrite_raw_seconds %.4f\nwrite_mmio_seconds %.4f\n",
                static_cast<unsigned long long>(blocks) * kCaptureBlock, median(wav), median(raw),
                median(mmio));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "decode") return benchDecode(argv[2], std::atoi(argv[3]));
    if (argc == 5 && std::string(argv[1]) == "write")
        return benchWrite(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    std::fprintf(stderr, "usage: audio_bench decode FILE REPS | audio_bench write FOLDER BLOCKS REPS\n");
    return 2;
}

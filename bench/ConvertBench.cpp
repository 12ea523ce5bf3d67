// Rate conversion through the media library, for scripts/bench to set
// beside sox on the same file:
//   convert_bench IN OUT RATE BITS REPS
// opens IN, converts all of it to RATE (BITS 16: PCM, 32: float) through
// one session read in blocks of 65536 frames, REPS times, and writes the
// last run's output to OUT as a WAV. Prints the median processor time of
// this thread per run ("cpu_seconds", opening the file included, writing
// OUT not) and the frames delivered, as "key value" lines.
#include "cormedia.h"
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double cpuNow() {
    FILETIME created, ended, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
    auto v = [](const FILETIME& f) { return double(uint64_t(f.dwHighDateTime) << 32 | f.dwLowDateTime) * 1e-7; };
    return v(kernel) + v(user);
}

bool writeWav(const char* path, const WAVEFORMATEX& f, const std::vector<unsigned char>& data) {
    FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, out); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, out); };
    std::fwrite("RIFF", 4, 1, out);
    u32(uint32_t(36 + data.size()));
    std::fwrite("WAVEfmt ", 8, 1, out);
    u32(16);
    u16(f.wFormatTag);
    u16(f.nChannels);
    u32(f.nSamplesPerSec);
    u32(f.nAvgBytesPerSec);
    u16(f.nBlockAlign);
    u16(f.wBitsPerSample);
    std::fwrite("data", 4, 1, out);
    u32(uint32_t(data.size()));
    const bool ok = std::fwrite(data.data(), 1, data.size(), out) == data.size();
    return std::fclose(out) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: convert_bench IN OUT RATE BITS REPS\n");
        return 2;
    }
    const DWORD rate = std::strtoul(argv[3], nullptr, 10);
    const WORD bits = WORD(std::atoi(argv[4]));
    const int reps = std::max(1, std::atoi(argv[5]));
    std::vector<double> times;
    std::vector<unsigned char> output;
    WAVEFORMATEX got{};
    for (int rep = 0; rep < reps; ++rep) {
        output.clear();
        const double t0 = cpuNow();
        VIDDATA v{};
        v.dwSize = sizeof v;
        lstrcpynA(v.szPath, argv[1], sizeof v.szPath);
        if (corMediaGetFileInfo(&v) <= 0) {
            std::printf("error cannot_describe\n");
            return 1;
        }
        WAVEFORMATEX want{};
        want.wFormatTag = bits == 32 ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM;
        want.nChannels = v.wChannels;
        want.nSamplesPerSec = rate;
        want.wBitsPerSample = bits;
        want.nBlockAlign = WORD(v.wChannels * bits / 8);
        want.nAvgBytesPerSec = rate * want.nBlockAlign;
        CORMEDIA_READREQ req{};
        req.pwfxWant = &want;
        req.pwfxResult = &got;
        req.cbResult = sizeof got;
        void* session = nullptr;
        if (corMediaReadAudioBeginEx2(&v, &session, &req) != 1) {
            std::printf("error cannot_convert\n");
            return 1;
        }
        // The session counts frames at its own rate.
        const unsigned long total = static_cast<unsigned long>(uint64_t(v.dwTotalSamples) * rate / v.dwSamplesPerSec);
        output.reserve(size_t(total) * got.nBlockAlign);
        for (unsigned long done = 0; done < total;) {
            const unsigned long n = std::min(65536ul, total - done);
            unsigned char* data = nullptr;
            if (corMediaReadAudio(&v, done, n, &data, session) != 1 || !data) {
                std::printf("error read_failed %lu\n", done);
                return 1;
            }
            output.insert(output.end(), data, data + size_t(n) * got.nBlockAlign);
            done += n;
        }
        corMediaReadAudioEnd(&v, session);
        corMediaFreeFileInfo(&v);
        times.push_back(cpuNow() - t0);
    }
    std::sort(times.begin(), times.end());
    if (!writeWav(argv[2], got, output)) {
        std::printf("error cannot_write\n");
        return 1;
    }
    std::printf("cpu_seconds %.4f\nframes %lu\n", times[times.size() / 2],
                static_cast<unsigned long>(output.size() / got.nBlockAlign));
    return 0;
}

// The media library's read path against the bare platform loop it stands
// on, side by side in one process, each figure the median of REPS runs:
//   decode_bench mp3 FILE REPS   corMediaReadAudio against acmStreamConvert fed by ReadFile
//   decode_bench wav FILE REPS   corMediaReadAudio against ReadFile of the same blocks
//   decode_bench held FILE       private bytes a described file with a session open holds
// Both sides open the file, read all of it in blocks and touch every cache
// line of what they get. Prints "key value" lines for scripts/bench.
#include "cormedia.h"
#include "afxhandles.h"
#include <mmreg.h>
#include <msacm.h>
#include <psapi.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned long kFrames = 65536; // frames per corMediaReadAudio, as the other benchmarks
constexpr DWORD kMp3Input = 8192;        // coded bytes per acmStreamConvert

double now() {
    static const double freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return double(f.QuadPart);
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) / freq;
}

// This thread's processor time: steadier than the wall clock on a busy
// machine, and the whole work of both sides (the codec runs in the thread).
double cpuNow() {
    FILETIME created, ended, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
    auto v = [](const FILETIME& f) {
        return double(uint64_t(f.dwHighDateTime) << 32 | f.dwLowDateTime) * 1e-7;
    };
    return v(kernel) + v(user);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

unsigned long touch(const unsigned char* p, size_t n) {
    unsigned long sum = 0;
    for (size_t i = 0; i < n; i += 64)
        sum += p[i];
    return sum;
}

afx::unique_hfile openRead(const char* path) {
    return afx::unique_hfile(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
}

struct Run {
    double seconds = 0, openSeconds = 0;
    unsigned long long frames = 0;
    unsigned long checksum = 0;
    bool ok = false;
};

// The library's road: describe, one session, every frame in blocks.
Run viaLibrary(const char* path) {
    Run r;
    const double t0 = now();
    VIDDATA v = {};
    v.dwSize = sizeof v;
    lstrcpynA(v.szPath, path, sizeof v.szPath);
    void* session = nullptr;
    if (corMediaGetFileInfo(&v) <= 0) return r;
    if (corMediaReadAudioBegin(&v, &session) != 1) {
        corMediaFreeFileInfo(&v);
        return r;
    }
    r.openSeconds = now() - t0;
    const unsigned long block = v.wChannels * ((v.wBitsPerSample + 7) / 8);
    r.ok = true;
    for (unsigned long done = 0; done < v.dwTotalSamples;) {
        const unsigned long n = std::min(kFrames, v.dwTotalSamples - done);
        unsigned char* data = nullptr;
        if (corMediaReadAudio(&v, done, n, &data, session) != 1 || !data) {
            r.ok = false;
            break;
        }
        r.checksum += touch(data, size_t(n) * block);
        done += n;
        r.frames = done;
    }
    corMediaReadAudioEnd(&v, session);
    corMediaFreeFileInfo(&v);
    r.seconds = now() - t0;
    return r;
}

// ReadFile of the same blocks, header and all.
Run rawReads(const char* path) {
    Run r;
    const double t0 = now();
    afx::unique_hfile f = openRead(path);
    if (!f) return r;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[kFrames * 4]);
    r.openSeconds = now() - t0;
    unsigned long long bytes = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(f.get(), buffer.get(), kFrames * 4, &got, nullptr)) return r;
        if (!got) break;
        r.checksum += touch(buffer.get(), got);
        bytes += got;
    }
    r.frames = bytes / 4;
    r.ok = true;
    r.seconds = now() - t0;
    return r;
}

// The Layer-3 format of the first frame after any ID3v2 tag, as a player
// with its own ACM loop would build it. Returns the offset of that frame.
long mp3Format(const std::vector<unsigned char>& head, MPEGLAYER3WAVEFORMAT& f) {
    size_t at = 0;
    if (head.size() >= 10 && std::memcmp(head.data(), "ID3", 3) == 0)
        at =
            10 + ((head[6] & 0x7F) << 21 | (head[7] & 0x7F) << 14 | (head[8] & 0x7F) << 7 | (head[9] & 0x7F));
    static const int rates[] = {44100, 48000, 32000};
    static const int kbps1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    for (; at + 4 <= head.size(); ++at) {
        const unsigned char* p = &head[at];
        if (p[0] != 0xFF || (p[1] & 0xFE) != 0xFA) continue; // MPEG-1 Layer III
        const int br = (p[2] >> 4) & 15, sr = (p[2] >> 2) & 3;
        if (br == 0 || br == 15 || sr == 3) continue;
        f = {};
        f.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
        f.wfx.nChannels = (p[3] >> 6) == 3 ? 1 : 2;
        f.wfx.nSamplesPerSec = rates[sr];
        f.wfx.nAvgBytesPerSec = kbps1[br] * 1000 / 8;
        f.wfx.nBlockAlign = 1;
        f.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
        f.wID = MPEGLAYER3_ID_MPEG;
        f.fdwFlags = MPEGLAYER3_FLAG_PADDING_ISO;
        f.nBlockSize = WORD(144 * kbps1[br] * 1000 / rates[sr]);
        f.nFramesPerBlock = 1;
        return long(at);
    }
    return -1;
}

// The bare loop: ReadFile into acmStreamConvert until the codec is drained.
Run bareAcm(const char* path) {
    Run r;
    const double t0 = now();
    afx::unique_hfile f = openRead(path);
    if (!f) return r;
    std::vector<unsigned char> head(65536);
    DWORD got = 0;
    if (!ReadFile(f.get(), head.data(), DWORD(head.size()), &got, nullptr)) return r;
    head.resize(got);
    MPEGLAYER3WAVEFORMAT mp3;
    const long first = mp3Format(head, mp3);
    if (first < 0) return r;
    WAVEFORMATEX pcm = {WAVE_FORMAT_PCM, mp3.wfx.nChannels, mp3.wfx.nSamplesPerSec, 0, 0, 16, 0};
    pcm.nBlockAlign = WORD(pcm.nChannels * 2);
    pcm.nAvgBytesPerSec = pcm.nSamplesPerSec * pcm.nBlockAlign;
    HACMSTREAM acm = nullptr;
    if (acmStreamOpen(&acm, nullptr, &mp3.wfx, &pcm, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) != 0)
        return r;
    LARGE_INTEGER to;
    to.QuadPart = first;
    SetFilePointerEx(f.get(), to, nullptr, FILE_BEGIN);
    r.openSeconds = now() - t0;

    const DWORD outSize = kMp3Input * 24 * pcm.nBlockAlign * 2 + 65536;
    std::unique_ptr<unsigned char[]> in(new unsigned char[kMp3Input]), out(new unsigned char[outSize]);
    DWORD fill = 0;
    bool started = false, eof = false;
    unsigned long long bytes = 0;
    for (;;) {
        while (!eof && fill < kMp3Input) {
            DWORD n = 0;
            if (!ReadFile(f.get(), in.get() + fill, kMp3Input - fill, &n, nullptr)) break;
            if (!n) eof = true;
            fill += n;
        }
        ACMSTREAMHEADER h = {};
        h.cbStruct = sizeof h;
        h.pbSrc = in.get();
        h.cbSrcLength = fill;
        h.pbDst = out.get();
        h.cbDstLength = outSize;
        if (acmStreamPrepareHeader(acm, &h, 0) != 0) break;
        const DWORD flags = (started ? 0 : ACM_STREAMCONVERTF_START) |
                            (eof ? ACM_STREAMCONVERTF_END : ACM_STREAMCONVERTF_BLOCKALIGN);
        const MMRESULT e = acmStreamConvert(acm, &h, flags);
        h.cbSrcLength = fill;
        acmStreamUnprepareHeader(acm, &h, 0);
        if (e != 0) break;
        started = true;
        std::memmove(in.get(), in.get() + h.cbSrcLengthUsed, fill - h.cbSrcLengthUsed);
        fill -= h.cbSrcLengthUsed;
        r.checksum += touch(out.get(), h.cbDstLengthUsed);
        bytes += h.cbDstLengthUsed;
        if (eof && h.cbDstLengthUsed == 0) {
            r.ok = true;
            break;
        }
    }
    acmStreamClose(acm, 0);
    r.frames = bytes / pcm.nBlockAlign;
    r.seconds = now() - t0;
    return r;
}

int sideBySide(const char* label, Run (*ours)(const char*), Run (*theirs)(const char*), const char* path,
               int reps) {
    std::vector<double> a, b, aOpen, ratios, cpuA, cpuB, cpuRatios;
    Run ra, rb;
    ours(path); // warm the cache and load the codecs once
    theirs(path);
    for (int i = 0; i < reps; ++i) {
        // Alternate which goes first so neither always meets the warmer cache.
        double ca = 0, cb = 0;
        auto timed = [](Run (*f)(const char*), const char* p, double& cpu) {
            const double c0 = cpuNow();
            Run r = f(p);
            cpu = cpuNow() - c0;
            return r;
        };
        if (i % 2) {
            rb = timed(theirs, path, cb);
            ra = timed(ours, path, ca);
        } else {
            ra = timed(ours, path, ca);
            rb = timed(theirs, path, cb);
        }
        cpuA.push_back(ca);
        cpuB.push_back(cb);
        if (cb > 0) cpuRatios.push_back(ca / cb);
        if (!ra.ok || !rb.ok) {
            std::printf("error %s_failed %d %d\n", label, ra.ok, rb.ok);
            return 1;
        }
        a.push_back(ra.seconds);
        aOpen.push_back(ra.openSeconds);
        b.push_back(rb.seconds);
        ratios.push_back(ra.seconds / rb.seconds);
    }
    std::printf("%s_seconds %.4f\n%s_open_seconds %.4f\nbare_seconds %.4f\nratio %.3f\n"
                "%s_cpu_seconds %.4f\nbare_cpu_seconds %.4f\ncpu_ratio %.3f\nframes %llu\nbare_frames %llu\n",
                label, median(a), label, median(aOpen), median(b), median(ratios), label, median(cpuA),
                median(cpuB), cpuRatios.empty() ? 0.0 : median(cpuRatios), ra.frames, rb.frames);
    return 0;
}

size_t privateBytes() {
    PROCESS_MEMORY_COUNTERS_EX m = {};
    m.cb = sizeof m;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&m), m.cb);
    return m.PagefileUsage; // committed private bytes (Wine leaves PrivateUsage 0)
}

// What describing the file and one session, entered in its middle, keep
// allocated: the seek table of a long MPEG file, say.
int held(const char* path) {
    for (int pass = 0; pass < 2; ++pass) { // the first loads the codecs
        const size_t before = privateBytes();
        VIDDATA v = {};
        v.dwSize = sizeof v;
        lstrcpynA(v.szPath, path, sizeof v.szPath);
        void* session = nullptr;
        unsigned char* data = nullptr;
        if (corMediaGetFileInfo(&v) <= 0 || corMediaReadAudioBegin(&v, &session) != 1 ||
            corMediaReadAudio(&v, v.dwTotalSamples / 2, 4096, &data, session) != 1) {
            std::printf("error held_failed\n");
            return 1;
        }
        const size_t during = privateBytes();
        corMediaReadAudioEnd(&v, session);
        corMediaFreeFileInfo(&v);
        if (pass) std::printf("held_kb %.0f\n", (double(during) - double(before)) / 1024);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "held") return held(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "mp3")
        return sideBySide("cormedia", viaLibrary, bareAcm, argv[2], std::atoi(argv[3]));
    if (argc == 4 && std::string(argv[1]) == "wav")
        return sideBySide("cormedia", viaLibrary, rawReads, argv[2], std::atoi(argv[3]));
    std::fprintf(stderr, "usage: decode_bench mp3|wav FILE REPS | held FILE\n");
    return 2;
}

// The Wine side of the media fuzzer (wine_fuzz.py): feeds each file named in
// a list to the shipped cormedia.dll as a host would (file information, misc
// data, a plain and a converting session read to the end and at random
// places) and reports each step on stdout, so the driver can tell which file
// crashed, hung or was over-reported. One line per file:
//   BEGIN <index>
//   END <index> <result> <frames> <flags>    (flags: O = claims more audio than the file can hold,
//                                             R = a read inside the reported length failed)
// A crash ends the process from the unhandled-exception filter with
//   CRASH <index> <code> <address> <module>
#include "cormedia.h"
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

volatile LONG g_current = -1;

LONG WINAPI onCrash(EXCEPTION_POINTERS* e) {
    char module[MAX_PATH] = "?";
    HMODULE m = nullptr;
    void* at = e->ExceptionRecord->ExceptionAddress;
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCSTR>(at), &m))
        GetModuleFileNameA(m, module, sizeof module);
    std::printf("CRASH %ld 0x%08lX %p %s\n", g_current, e->ExceptionRecord->ExceptionCode, at, module);
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

uint64_t fileSize(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &a)) return 0;
    return (uint64_t(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
}

// Reads a session through: in steps to the end (at most `cap` frames), then
// a few random places and past the end. False when a read inside `total` failed.
bool readThrough(VIDDATA& v, void* h, unsigned long total, unsigned long cap) {
    unsigned char* p = nullptr;
    bool ok = true;
    const unsigned long end = total < cap ? total : cap;
    for (unsigned long f = 0; f < end && ok; f += 32768)
        ok = corMediaReadAudio(&v, f, f + 32768 <= total ? 32768 : total - f, &p, h) == 1;
    for (unsigned long f : {total / 2, total > 7 ? total - 7 : 0ul, 3ul})
        if (f < total) ok = corMediaReadAudio(&v, f, total - f < 4096 ? total - f : 4096, &p, h) == 1 && ok;
    corMediaReadAudio(&v, total + 100, 4096, &p, h);
    return ok;
}

void probe(const char* path, long index) {
    g_current = index;
    std::printf("BEGIN %ld\n", index);
    std::fflush(stdout);
    VIDDATA v = {};
    v.dwSize = sizeof v;
    lstrcpynA(v.szPath, path, sizeof v.szPath);
    const int result = corMediaGetFileInfo(&v);
    std::string flags;
    if (result > 0) {
        char text[260];
        for (DWORD selector : {0ul, 1ul, 0xFFFFFFFFul}) {
            v.dwInfoSelector = selector;
            corMediaGetMiscData(&v, CORMEDIA_MISC_TEXT, text, sizeof text);
        }
        v.dwInfoSelector = 0;
        WAVEFORMATEXTENSIBLE x;
        corMediaGetMiscData(&v, CORMEDIA_MISC_WFX, &x, sizeof x);
        const bool readable = corMediaGetMiscData(&v, CORMEDIA_MISC_READABLE, nullptr, 0) >= 0;
        // No codec here packs more than 64 frames into a byte.
        if (v.wHasAudio && uint64_t(v.dwTotalSamples) > fileSize(path) * 64) flags += 'O';
        const unsigned long cap = v.dwSamplesPerSec * 20; // 20 s of decoding per file is enough
        void* h = nullptr;
        bool readsOk = true;
        if (readable && corMediaReadAudioBegin(&v, &h) == 1) {
            readsOk = readThrough(v, h, v.dwTotalSamples, cap);
            corMediaReadAudioEnd(&v, h);
        }
        WAVEFORMATEX want = {};
        want.wFormatTag = WAVE_FORMAT_PCM;
        want.nChannels = 2;
        want.nSamplesPerSec = 22050;
        want.wBitsPerSample = 16;
        want.nBlockAlign = 4;
        want.nAvgBytesPerSec = 22050 * 4;
        WAVEFORMATEXTENSIBLE got = {};
        CORMEDIA_READREQ req = {};
        req.pwfxWant = &want;
        req.pwfxResult = &got.Format;
        req.cbResult = 40;
        if (readable && corMediaReadAudioBeginEx2(&v, &h, &req) == 1) {
            const unsigned long total =
                v.dwSamplesPerSec
                    ? static_cast<unsigned long>(uint64_t(v.dwTotalSamples) * 22050 / v.dwSamplesPerSec)
                    : 0;
            readsOk = readThrough(v, h, total, 22050 * 5) && readsOk;
            corMediaReadAudioEnd(&v, h);
        }
        if (!readsOk) flags += 'R';
    }
    const unsigned long frames = v.dwTotalSamples;
    corMediaFreeFileInfo(&v);
    std::printf("END %ld %d %lu %s\n", index, result, frames, flags.empty() ? "-" : flags.c_str());
    std::fflush(stdout);
}

} // namespace

// Decodes a whole file through a plain session into a raw file, for
// comparing with another decoder by hand.
int dump(const char* path, const char* out) {
    VIDDATA v = {};
    v.dwSize = sizeof v;
    lstrcpynA(v.szPath, path, sizeof v.szPath);
    const int result = corMediaGetFileInfo(&v);
    std::printf("result %d, %lu frames, %u ch, %lu Hz, %u bits\n", result, v.dwTotalSamples, v.wChannels,
                v.dwSamplesPerSec, v.wBitsPerSample);
    void* h = nullptr;
    if (result <= 0 || corMediaReadAudioBegin(&v, &h) != 1) return 1;
    FILE* f = std::fopen(out, "wb");
    const size_t block = size_t(v.wChannels) * (v.wBitsPerSample / 8);
    for (unsigned long at = 0; f && at < v.dwTotalSamples; at += 65536) {
        const unsigned long n = v.dwTotalSamples - at < 65536 ? v.dwTotalSamples - at : 65536;
        unsigned char* p = nullptr;
        if (corMediaReadAudio(&v, at, n, &p, h) != 1) break;
        std::fwrite(p, block, n, f);
    }
    if (f) std::fclose(f);
    corMediaReadAudioEnd(&v, h);
    corMediaFreeFileInfo(&v);
    return 0;
}

// How long file information takes, opened `times` times.
int timeInfo(const char* path, int times) {
    LARGE_INTEGER f, a, b;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&a);
    int result = 0;
    for (int i = 0; i < times; ++i) {
        VIDDATA v = {};
        v.dwSize = sizeof v;
        lstrcpynA(v.szPath, path, sizeof v.szPath);
        result = corMediaGetFileInfo(&v);
        corMediaFreeFileInfo(&v);
    }
    QueryPerformanceCounter(&b);
    std::printf("result %d, %.3f ms per open\n", result,
                1000.0 * double(b.QuadPart - a.QuadPart) / f.QuadPart / times);
    return 0;
}

// media_probe.exe <list file> <first index>: the list holds one Windows path a line.
// media_probe.exe --dump <media file> <raw file>
// media_probe.exe --time-info <media file> <times>
int main(int argc, char** argv) {
    if (argc == 4 && !std::strcmp(argv[1], "--time-info")) return timeInfo(argv[2], std::atoi(argv[3]));
    if (argc == 4 && !std::strcmp(argv[1], "--dump")) return dump(argv[2], argv[3]);
    if (argc < 3) {
        std::fprintf(stderr, "usage: media_probe <list> <first index>\n");
        return 2;
    }
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(onCrash);
    FILE* list = std::fopen(argv[1], "r");
    if (!list) return 2;
    std::vector<std::string> paths;
    char line[1024];
    while (std::fgets(line, sizeof line, list)) {
        line[std::strcspn(line, "\r\n")] = 0;
        paths.push_back(line);
    }
    std::fclose(list);
    for (long i = std::atol(argv[2]); i < static_cast<long>(paths.size()); ++i)
        probe(paths[static_cast<size_t>(i)].c_str(), i);
    std::printf("DONE\n");
    std::fflush(stdout);
    return 0;
}

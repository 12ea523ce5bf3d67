// MP3 files made by ffmpeg (LAME): described and decoded through the
// system's MPEG Layer-3 codec, compared with ffmpeg's own decode.
#include "MediaFixtures.h"
#include "MediaRecord.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <iostream>

using namespace mediatest;

namespace {

const char* kFfmpeg = "/usr/bin/ffmpeg";

std::string ffmpeg(const std::string& args) {
    return std::string(kFfmpeg) + " -nostdin -y -loglevel error " + args;
}

TEST(Mp3Probe, Alignment) {
    if (!haveTool(kFfmpeg)) GTEST_SKIP() << "ffmpeg missing";
    const std::string mp3 = tempPath("probe.mp3"), raw = tempPath("probe.raw");
    ASSERT_EQ(
        0, runUnix(ffmpeg("-f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 -ac 2 -c:a libmp3lame "
                          "-b:a 128k " +
                          unixPath(mp3))));
    ASSERT_EQ(0, runUnix(ffmpeg("-i " + unixPath(mp3) + " -f s16le " + unixPath(raw))));
    std::vector<int16_t> ref = readS16(raw);
    MediaRecord m(mp3);
    ASSERT_GT(m.result, 0);
    std::cout << "total " << m.v.dwTotalSamples << " ref " << ref.size() / 2 << " rate "
              << m.v.dwSamplesPerSec << " ch " << m.v.wChannels << " bits " << m.v.wBitsPerSample << " fmt "
              << m.v.dwAudioFormat << " flags " << m.v.dwFlags << "\n";
    ReadSession s(&m.v);
    ASSERT_EQ(1, s.begun);
    const int16_t* p = reinterpret_cast<const int16_t*>(s.read(0, m.v.dwTotalSamples));
    ASSERT_NE(nullptr, p);
    long best = 0;
    double bestErr = 1e300;
    for (long lag = -3000; lag <= 3000; ++lag) {
        double err = 0;
        for (long i = 5000; i < 20000; ++i) {
            double d = double(p[(i + lag) * 2]) - ref[i * 2];
            err += d * d;
        }
        if (err < bestErr) bestErr = err, best = lag;
    }
    printf("best lag %ld rms %.2f\n", best, std::sqrt(bestErr / 15000));
}

} // namespace

// Inputs that once crashed, hung or were described wrongly, each rebuilt
// here by code: damaged AVI files, codec headers that mislead, lengths the
// data cannot hold, cut and damaged MPEG streams, and conversions the
// converter cannot honour.
#include "MediaFixtures.h"
#include "MediaRecord.h"
#include "UnixCommand.h"
#include "WavBuilder.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace mediatest;
using namespace testsupport;

namespace {

const char* kFfmpeg = "/usr/bin/ffmpeg";

std::string ffmpeg(const std::string& args) {
    return std::string(kFfmpeg) + " -nostdin -y -loglevel error " + args;
}

// ffmpeg's decode of a file as interleaved 16-bit samples.
std::vector<int16_t> ffmpegDecode(const std::string& path, const std::string& name) {
    const std::string raw = tempPath(name + ".raw");
    if (runUnix(ffmpeg("-i " + unixPath(path) + " -f s16le " + unixPath(raw))).exitCode != 0) return {};
    return readS16(raw);
}

// --- AVI files built chunk by chunk -------------------------------------

// 4000 frames of 16-bit mono at 8000 Hz, stored in chunks of 1000 bytes.
const uint32_t kAviFrames = 4000;
const Bytes& aviPcm() {
    static const Bytes pcm = samples(1, 16, kAviFrames, ramp(16));
    return pcm;
}

Bytes mainHeader(uint32_t streams) {
    Bytes b;
    for (uint32_t v :
         {40000u, 16000u, 0u, 0x10u /* has index */, 0u, 0u, streams, 1000u, 0u, 0u, 0u, 0u, 0u, 0u})
        putLe32(b, v);
    return riffChunk("avih", b);
}

Bytes audioStreamHeader(uint32_t length, uint16_t blockAlign, uint32_t byteRate) {
    Bytes b;
    putTag(b, "auds");
    for (uint32_t v : {0u, 0u, 0u, 0u, uint32_t(blockAlign), byteRate, 0u, length, 1000u, 0xFFFFFFFFu,
                       uint32_t(blockAlign), 0u, 0u})
        putLe32(b, v);
    return riffChunk("strh", b);
}

struct AviParts {
    uint32_t declaredStreams = 1;
    Bytes format = pcmFormat(1, 8000, 16, 0);
    uint32_t length = kAviFrames; // strh dwLength, in blocks
    bool withFormat = true;
    bool withIndex = true;
    Bytes junkBeforeMovi;          // a chunk placed between hdrl and movi
    uint32_t indexOffsetShift = 0; // added to every idx1 offset
    uint32_t indexSize = 0;        // replaces every idx1 size when non-zero
    Bytes build() const {
        std::vector<Bytes> strl = {audioStreamHeader(length, 2, 16000)};
        if (withFormat) strl.push_back(riffChunk("strf", format));
        std::vector<Bytes> chunks;
        Bytes index;
        uint32_t offset = 4; // from the 'movi' type
        for (size_t at = 0; at < aviPcm().size(); at += 1000) {
            const Bytes body(aviPcm().begin() + at, aviPcm().begin() + std::min(aviPcm().size(), at + 1000));
            chunks.push_back(riffChunk("00wb", body));
            putTag(index, "00wb");
            putLe32(index, 0x10);
            putLe32(index, offset + indexOffsetShift);
            putLe32(index, indexSize ? indexSize : uint32_t(body.size()));
            offset += uint32_t(chunks.back().size());
        }
        std::vector<Bytes> top = {riffList("hdrl", {mainHeader(declaredStreams), riffList("strl", strl)})};
        if (!junkBeforeMovi.empty()) top.push_back(junkBeforeMovi);
        top.push_back(riffList("movi", chunks));
        if (withIndex) top.push_back(riffChunk("idx1", index));
        return riffForm("AVI ", top);
    }
};

// Where the audio of AviParts{}.build() starts: the first chunk's payload.
size_t firstAudioByte(const Bytes& avi) {
    for (size_t i = 12; i + 8 <= avi.size(); ++i)
        if (std::memcmp(&avi[i], "00wb", 4) == 0) return i + 8;
    return 0;
}

struct AviDamage {
    const char* name;
    Bytes bytes;
    int result;
    long frames; // the frames described and read back exactly; -1: no audio to read
};

std::vector<AviDamage> aviDamages() {
    const Bytes whole = AviParts{}.build();
    std::vector<AviDamage> rows;
    rows.push_back({"indexed", whole, 1, kAviFrames});
    AviParts noIndex;
    noIndex.withIndex = false;
    rows.push_back({"index_lost", noIndex.build(), 1, kAviFrames});
    // Cut 500 bytes into the third chunk: two chunks and half of one remain.
    Bytes cut = noIndex.build();
    cut.resize(firstAudioByte(cut) + 2 * 1008 + 500);
    rows.push_back({"cut_after_the_start_of_movi", cut, 1, 1250});
    AviParts pastMovi;
    pastMovi.indexOffsetShift = 0x100000;
    rows.push_back({"index_points_past_movi", pastMovi.build(), 1, kAviFrames});
    AviParts hugeEntries;
    hugeEntries.indexSize = 0xFFFFFFF0u;
    rows.push_back({"index_sizes_past_the_end", hugeEntries.build(), 1, kAviFrames});
    AviParts longClaim;
    longClaim.length = 0x7FFFFFFF;
    rows.push_back({"stream_length_past_the_end", longClaim.build(), 1, kAviFrames});
    AviParts twoDeclared;
    twoDeclared.declaredStreams = 2;
    rows.push_back({"declared_stream_missing", twoDeclared.build(), 1, kAviFrames});
    AviParts noFormat;
    noFormat.withFormat = false;
    rows.push_back({"stream_without_format", noFormat.build(), -3, -1});
    AviParts junk;
    Bytes junkBody(16, 0);
    junk.junkBeforeMovi = riffChunk("JUNK", junkBody);
    setLe32(junk.junkBeforeMovi, 4, 0xFFFFFFF0u);
    rows.push_back({"junk_sized_fffffff0", junk.build(), 1, -1});
    // The shapes the samples of the crashes had.
    Bytes listAllOnes = riffForm("AVI ", {});
    putTag(listAllOnes, "LIST");
    putLe32(listAllOnes, 0xFFFFFFFFu);
    listAllOnes.push_back('I');
    setLe32(listAllOnes, 4, uint32_t(listAllOnes.size() - 8));
    rows.push_back({"list_sized_ffffffff", listAllOnes, -2, -1});
    rows.push_back({"empty_stream_list",
                    riffForm("AVI ", {riffList("hdrl", {mainHeader(1), riffList("strl", {})})}), -3, -1});
    rows.push_back({"header_without_avih", riffForm("AVI ", {riffList("hdrl", {})}), -2, -1});
    return rows;
}

class DamagedAvi : public ::testing::TestWithParam<AviDamage> {};

TEST_P(DamagedAvi, IsReadAsFarAsItGoesOrRefused) {
    const AviDamage& c = GetParam();
    const std::string path = tempPath(std::string("avi_") + c.name + ".avi");
    ASSERT_TRUE(writeFile(path, c.bytes));
    MediaRecord m(path);
    ASSERT_EQ(c.result, m.result);
    if (c.frames < 0) {
        EXPECT_EQ(0u, m.v.dwTotalSamples);
        void* h = nullptr;
        EXPECT_EQ(0, corMediaReadAudioBegin(&m.v, &h));
        return;
    }
    EXPECT_EQ(CORMEDIA_FMT_AVI, m.v.dwFileFormat);
    ASSERT_EQ(static_cast<DWORD>(c.frames), m.v.dwTotalSamples);
    ReadSession s(&m.v);
    ASSERT_EQ(1, s.begun);
    const uint8_t* p = s.read(0, c.frames + 10);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0, std::memcmp(p, aviPcm().data(), size_t(c.frames) * 2));
    for (size_t i = size_t(c.frames) * 2; i < size_t(c.frames + 10) * 2; ++i)
        ASSERT_EQ(0, p[i]) << "silence after the end";
    const uint8_t* mid = s.read(c.frames / 2, 100); // random access
    ASSERT_NE(nullptr, mid);
    EXPECT_EQ(0, std::memcmp(mid, aviPcm().data() + c.frames / 2 * 2, 100 * 2));
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedAvi, ::testing::ValuesIn(aviDamages()),
                         [](const auto& i) { return std::string(i.param.name); });

// Long base names broke the system's AVI reader; this library reads AVI
// files itself, whatever their name.
TEST(DamagedAvi, LongBaseNamesReadLikeShortOnes) {
    for (size_t length : {55u, 56u, 97u, 180u}) {
        const std::string path = tempPath(std::string(length, 'n') + ".avi");
        ASSERT_LT(path.size(), 260u);
        ASSERT_TRUE(writeFile(path, AviParts{}.build()));
        MediaRecord m(path);
        ASSERT_EQ(1, m.result) << length;
        EXPECT_EQ(kAviFrames, m.v.dwTotalSamples);
        ReadSession s(&m.v);
        const uint8_t* p = s.read(0, kAviFrames);
        ASSERT_NE(nullptr, p) << length;
        EXPECT_EQ(0, std::memcmp(p, aviPcm().data(), aviPcm().size()));
    }
}

struct CodedAvi {
    const char* name;
    const char* codec; // ffmpeg audio options
    int tolerance;     // largest sample difference to ffmpeg's decode
};

class CutCodedAvi : public ::testing::TestWithParam<CodedAvi> {};

// Every cut of a coded AVI after the start of movi leaves it without its
// index: it is read from its chunks up to the last whole block, as ffmpeg
// reads it.
TEST_P(CutCodedAvi, DecodesUpToTheCutLikeFfmpeg) {
    if (!haveTool(kFfmpeg)) GTEST_SKIP() << "ffmpeg missing";
    const CodedAvi c = GetParam();
    const std::string whole = tempPath(std::string("coded_") + c.name + ".avi"),
                      cut = tempPath(std::string("coded_cut_") + c.name + ".avi");
    ASSERT_EQ(0, runUnix(ffmpeg("-f lavfi -i sine=frequency=440:sample_rate=8000 -t 3 " +
                                std::string(c.codec) + " " + unixPath(whole)))
                     .exitCode);
    Bytes bytes = readFileBytes(whole);
    bytes.resize(bytes.size() * 3 / 5 + 3);
    ASSERT_TRUE(writeFile(cut, bytes));
    const std::vector<int16_t> ref = ffmpegDecode(cut, std::string("coded_cut_") + c.name);
    ASSERT_FALSE(ref.empty());

    MediaRecord m(cut);
    ASSERT_EQ(1, m.result);
    ASSERT_TRUE(m.v.dwFlags & CORMEDIA_FLAG_EXTFORMAT);
    const unsigned long total = m.v.dwTotalSamples;
    EXPECT_LE(total, ref.size()) << "no more than the file holds";
    EXPECT_GE(total + 1100, ref.size()) << "every whole block";
    ReadSession s(&m.v);
    ASSERT_EQ(1, s.begun);
    const int16_t* p = reinterpret_cast<const int16_t*>(s.read(0, total));
    ASSERT_NE(nullptr, p);
    int worst = 0;
    for (size_t i = 0; i < total; ++i)
        worst = std::max(worst, std::abs(p[i] - ref[i]));
    EXPECT_LE(worst, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Ffmpeg, CutCodedAvi,
                         ::testing::Values(CodedAvi{"pcm", "-c:a pcm_s16le", 0},
                                           CodedAvi{"ima_adpcm", "-c:a adpcm_ima_wav", 64},
                                           CodedAvi{"ms_adpcm", "-c:a adpcm_ms", 0},
                                           CodedAvi{"mulaw", "-c:a pcm_mulaw", 0},
                                           CodedAvi{"gsm", "-c:a libgsm_ms", 64}),
                         [](const auto& i) { return std::string(i.param.name); });

// --- Lengths the data cannot hold ---------------------------------------

Bytes factChunk(uint32_t frames) {
    Bytes b;
    putLe32(b, frames);
    return riffChunk("fact", b);
}

TEST(CodedLength, AFactChunkNeverLengthensTheAudio) {
    Bytes extra;
    putLe16(extra, 505); // IMA ADPCM, 256-byte mono blocks
    const Bytes fmt = waveFormatEx(0x11, 1, 22050, 11100, 256, 4, extra);
    const struct {
        const char* name;
        uint32_t fact;
        size_t blocks;
        DWORD frames;
    } rows[] = {
        {"empty_data_claims_54_hours", 0xFFFFFFFFu, 0, 0},
        {"two_blocks_claim_more", 0xFFFFFFFFu, 2, 2 * 505},
        {"fact_shortens", 700, 2, 700},
    };
    for (const auto& r : rows) {
        const std::string path = tempPath(std::string("fact_") + r.name + ".wav");
        writeFile(path, riffForm("WAVE", {riffChunk("fmt ", fmt), factChunk(r.fact),
                                          riffChunk("data", Bytes(r.blocks * 256, 0x37))}));
        MediaRecord m(path);
        ASSERT_EQ(1, m.result) << r.name;
        EXPECT_EQ(r.frames, m.v.dwTotalSamples) << r.name;
        ReadSession s(&m.v);
        ASSERT_EQ(1, s.begun) << r.name;
        EXPECT_NE(nullptr, s.read(0, r.frames + 100)) << r.name;
    }
}

// MPEG audio in WAV is measured by its frames: whatever block align and
// fact say, the length is that of the same frames in an MP3 file.
TEST(CodedLength, MpegInWavIsMeasuredByItsFrames) {
    if (!haveTool(kFfmpeg)) GTEST_SKIP() << "ffmpeg missing";
    const std::string mp3 = tempPath("frames.mp3");
    ASSERT_EQ(
        0, runUnix(ffmpeg("-f lavfi -i sine=frequency=440:sample_rate=44100 -t 1 -ac 2 -c:a libmp3lame -b:a "
                          "128k -write_xing 0 -id3v2_version 0 " +
                          unixPath(mp3)))
               .exitCode);
    const Bytes frames = readFileBytes(mp3);
    MediaRecord reference(mp3);
    ASSERT_EQ(1, reference.result);
    const struct {
        const char* name;
        uint16_t blockAlign;
        int64_t fact; // -1: none
    } rows[] = {
        {"block_align_1_no_fact", 1, -1}, {"fact_far_too_long", 1, 0x7FFFFFFF}, {"block_align_417", 417, -1}};
    for (const auto& r : rows) {
        Bytes extra;
        for (int v : {1, 2, 0, 0, 417, 1, 1393})
            putLe16(extra, uint16_t(v));
        std::vector<Bytes> chunks = {
            riffChunk("fmt ", waveFormatEx(0x55, 2, 44100, 16000, r.blockAlign, 0, extra))};
        if (r.fact >= 0) chunks.push_back(factChunk(uint32_t(r.fact)));
        chunks.push_back(riffChunk("data", frames));
        const std::string path = tempPath(std::string("mpeg_in_wav_") + r.name + ".wav");
        writeFile(path, riffForm("WAVE", chunks));
        MediaRecord m(path);
        ASSERT_EQ(1, m.result) << r.name;
        EXPECT_EQ(reference.v.dwTotalSamples, m.v.dwTotalSamples) << r.name;
        EXPECT_EQ(0x55u, m.v.dwAudioFormat) << r.name;
    }
}

// ffmpeg writes MP2 in WAV with the frame size as block align; the last
// frame is kept and decoded.
TEST(CodedLength, Mp2InWavKeepsItsLastFrame) {
    if (!haveTool(kFfmpeg)) GTEST_SKIP() << "ffmpeg missing";
    const std::string wav = tempPath("mp2_in.wav");
    ASSERT_EQ(
        0, runUnix(ffmpeg("-f lavfi -i sine=frequency=440:sample_rate=44100 -t 1 -ac 2 -c:a mp2 -b:a 192k -f "
                          "wav " +
                          unixPath(wav)))
               .exitCode);
    const std::vector<int16_t> ref = ffmpegDecode(wav, "mp2_in");
    MediaRecord m(wav);
    ASSERT_EQ(1, m.result);
    ASSERT_EQ(ref.size() / 2, m.v.dwTotalSamples);
    ReadSession s(&m.v);
    const int16_t* last = reinterpret_cast<const int16_t*>(s.read(m.v.dwTotalSamples - 1152, 1152));
    ASSERT_NE(nullptr, last);
    int peak = 0;
    for (int i = 0; i < 2 * 1152; ++i)
        peak = std::max(peak, std::abs(last[i]));
    EXPECT_GT(peak, 1000) << "the last frame holds sound";
}

// --- Cut and damaged MPEG streams ---------------------------------------

// A cut MP3 keeps every frame it has; the end padding of its LAME tag is
// dropped only while the stream still ends where the tag says: ffmpeg's
// sample counts.
TEST(CutMp3, GivesFfmpegsSampleCount) {
    if (!haveTool(kFfmpeg)) GTEST_SKIP() << "ffmpeg missing";
    const std::string whole = tempPath("cut_whole.mp3");
    ASSERT_EQ(0, runUnix(ffmpeg("-f lavfi -i anoisesrc=d=1.5:a=0.3:r=44100 -ac 2 -c:a libmp3lame -b:a 128k " +
                                unixPath(whole)))
                     .exitCode);
    const Bytes bytes = readFileBytes(whole);
    for (size_t keep : {bytes.size(), bytes.size() * 3 / 4 + 201, bytes.size() / 2 + 7, bytes.size() - 300}) {
        const std::string path = tempPath("cut_" + std::to_string(keep) + ".mp3");
        writeFile(path, Bytes(bytes.begin(), bytes.begin() + keep));
        const std::vector<int16_t> ref = ffmpegDecode(path, "cut_" + std::to_string(keep));
        MediaRecord m(path);
        ASSERT_EQ(1, m.result) << keep;
        EXPECT_EQ(ref.size() / 2, m.v.dwTotalSamples) << "kept " << keep << " of " << bytes.size();
        ReadSession s(&m.v);
        const int16_t* p = reinterpret_cast<const int16_t*>(s.read(0, m.v.dwTotalSamples));
        ASSERT_NE(nullptr, p);
        // The last whole frames decode as ffmpeg decodes them.
        const size_t from = m.v.dwTotalSamples > 3000 ? m.v.dwTotalSamples - 3000 : 0;
        int worst = 0;
        for (size_t i = from * 2; i < (m.v.dwTotalSamples - 1500) * 2; ++i)
            worst = std::max(worst, std::abs(p[i] - ref[i]));
        EXPECT_LE(worst, 8) << keep;
    }
}

// A damaged frame count in the Info frame neither lengthens nor cuts the
// audio: the frames are walked and all of them delivered.
TEST(DamagedMp3, AWrongFrameCountInTheInfoFrameIsNotBelieved) {
    if (!haveTool(kFfmpeg)) GTEST_SKIP() << "ffmpeg missing";
    const std::string good = tempPath("infocount_src.mp3");
    ASSERT_EQ(
        0, runUnix(ffmpeg("-f lavfi -i anoisesrc=d=2:a=0.3:r=44100 -c:a libmp3lame -q:a 4 -id3v2_version 0 " +
                          unixPath(good)))
               .exitCode);
    const Bytes bytes = readFileBytes(good);
    size_t xing = 0;
    for (size_t i = 0; i + 4 < 200 && !xing; ++i)
        if (!std::memcmp(&bytes[i], "Xing", 4) || !std::memcmp(&bytes[i], "Info", 4)) xing = i;
    ASSERT_NE(0u, xing);
    ASSERT_TRUE(bytes[xing + 7] & 1) << "the Info frame carries a frame count";
    MediaRecord ref(good);
    ASSERT_EQ(1, ref.result);
    for (uint32_t count : {0xFFFFFFFFu, 3u, 1000000u}) {
        Bytes b = bytes;
        for (int k = 0; k < 4; ++k)
            b[xing + 8 + k] = uint8_t(count >> (24 - 8 * k)); // big-endian
        const std::string path = tempPath("infocount_" + std::to_string(count) + ".mp3");
        ASSERT_TRUE(writeFile(path, b));
        MediaRecord m(path);
        ASSERT_EQ(1, m.result) << count;
        EXPECT_GE(m.v.dwTotalSamples, ref.v.dwTotalSamples) << count;
        EXPECT_LE(m.v.dwTotalSamples, ref.v.dwTotalSamples + 1152) << count;
        ReadSession s(&m.v);
        EXPECT_NE(nullptr, s.read(m.v.dwTotalSamples - 1000, 1000)) << count;
    }
}

double rms(const int16_t* p, size_t n) {
    double sq = 0;
    for (size_t i = 0; i < n; ++i)
        sq += double(p[i]) * p[i];
    return n ? std::sqrt(sq / n) : 0;
}

// Where frame `n` of an MPEG-2 Layer-3 stream starts (the stream from 0).
size_t mpeg2Frame(const Bytes& b, int n) {
    static const int kbps[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const int rates[3] = {22050, 24000, 16000};
    size_t at = 0;
    for (int i = 0; i < n && at + 4 <= b.size(); ++i)
        at += 72000 * kbps[b[at + 2] >> 4] / rates[(b[at + 2] >> 2) & 3] + ((b[at + 2] >> 1) & 1);
    return at;
}

// One damaged header (free-format bitrate index 0) in a VBR stream is
// skipped like any junk between frames: the rest of the stream still sounds.
TEST(DamagedMp3, AFreeFormatHeaderDoesNotSilenceTheRest) {
    if (!haveTool(kFfmpeg)) GTEST_SKIP() << "ffmpeg missing";
    const std::string good = tempPath("freeformat_src.mp3"), bad = tempPath("freeformat.mp3");
    ASSERT_EQ(0,
              runUnix(ffmpeg("-f lavfi -i sine=frequency=440:sample_rate=22050 -t 3 -c:a libmp3lame -q:a 6 "
                             "-id3v2_version 0 " +
                             unixPath(good)))
                  .exitCode);
    Bytes bytes = readFileBytes(good);
    const size_t at = mpeg2Frame(bytes, 13);
    ASSERT_LT(at + 4, bytes.size());
    ASSERT_EQ(0xFF, bytes[at]);
    ASSERT_EQ(0xF3, bytes[at + 1]) << "an MPEG-2 Layer-3 frame";
    bytes[at + 2] &= 0x0F; // bitrate index 0: free format
    ASSERT_TRUE(writeFile(bad, bytes));
    MediaRecord m(bad), ref(good);
    ASSERT_EQ(1, m.result);
    ASSERT_EQ(1, ref.result);
    EXPECT_GE(m.v.dwTotalSamples + 2 * 576, ref.v.dwTotalSamples); // at most the damaged frame is lost
    ReadSession s(&m.v);
    const unsigned long total = m.v.dwTotalSamples;
    const int16_t* p = reinterpret_cast<const int16_t*>(s.read(0, total));
    ASSERT_NE(nullptr, p);
    const double tail = rms(p + total / 2, total / 2 - 2000);
    ReadSession r(&ref.v);
    const int16_t* q = reinterpret_cast<const int16_t*>(r.read(0, total));
    ASSERT_NE(nullptr, q);
    EXPECT_GT(tail, 0.9 * rms(q + total / 2, total / 2 - 2000)) << "sound after the damaged header";
}

// --- Conversions the converter cannot honour ----------------------------

WAVEFORMATEX plain(WORD channels, DWORD rate) {
    WAVEFORMATEX w = {};
    w.wFormatTag = WAVE_FORMAT_PCM;
    w.nChannels = channels;
    w.nSamplesPerSec = rate;
    w.wBitsPerSample = 16;
    w.nBlockAlign = WORD(channels * 2);
    w.nAvgBytesPerSec = w.nBlockAlign * rate;
    return w;
}

int beginWith(VIDDATA& v, const WAVEFORMATEX& want, void** h) {
    CORMEDIA_READREQ r = {};
    r.pwfxWant = &want;
    return corMediaReadAudioBeginEx2(&v, h, &r);
}

// Plain layouts of more than eight channels name no speakers: stereo has
// no place in them, and silence is never delivered for it.
TEST(Conversion, ChannelsWithoutAPlaceAreRefused) {
    MediaRecord m(makeWav(tempPath("conv_stereo.wav"), 2, 44100, 16, 4410, sine(440, 44100, 16)));
    ASSERT_EQ(1, m.result);
    for (WORD channels = 1; channels <= 18; ++channels) {
        void* h = nullptr;
        const int begun = beginWith(m.v, plain(channels, 44100), &h);
        EXPECT_EQ(channels <= 8 ? 1 : 0, begun) << channels << " channels";
        if (!h) continue;
        unsigned char* p = nullptr;
        ASSERT_EQ(1, corMediaReadAudio(&m.v, 1000, 100, &p, h));
        const int16_t* s = reinterpret_cast<const int16_t*>(p);
        EXPECT_GT(rms(s, size_t(100) * channels), 100) << channels << " channels carry the sound";
        corMediaReadAudioEnd(&m.v, h);
    }
}

// Rates more than 64 times apart are refused; up to that the kernel stays
// small enough that a read is quick.
TEST(Conversion, AbsurdRateRatiosAreRefused) {
    MediaRecord fast(makeWav(tempPath("conv_768k.wav"), 1, 768000, 16, 76800, sine(1000, 768000, 16)));
    MediaRecord slow(makeWav(tempPath("conv_1k.wav"), 1, 1000, 16, 1000, sine(50, 1000, 16)));
    ASSERT_EQ(1, fast.result);
    ASSERT_EQ(1, slow.result);
    const struct {
        VIDDATA* v;
        DWORD to;
        int begun;
    } rows[] = {{&fast.v, 1000, 0},  {&fast.v, 11999, 0}, {&fast.v, 12000, 1},
                {&fast.v, 48000, 1}, {&slow.v, 64000, 1}, {&slow.v, 64001, 0}};
    for (const auto& r : rows) {
        void* h = nullptr;
        EXPECT_EQ(r.begun, beginWith(*r.v, plain(1, r.to), &h)) << r.v->dwSamplesPerSec << " -> " << r.to;
        if (!h) continue;
        unsigned char* p = nullptr;
        EXPECT_EQ(1, corMediaReadAudio(r.v, 0, r.to / 10, &p, h));
        EXPECT_GT(rms(reinterpret_cast<const int16_t*>(p) + r.to / 40, r.to / 40), 1000);
        corMediaReadAudioEnd(r.v, h);
    }
}

} // namespace

// Broken and unfinished WAV files: each is refused cleanly or read as far as
// it really goes, never past the end of the file.
#include "MediaFixtures.h"
#include "MediaRecord.h"
#include <gtest/gtest.h>
#include <cstring>
#include <mmsystem.h>

using namespace mediatest;

namespace {

void set32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    std::memcpy(&v[at], &x, 4);
}
void set16(std::vector<uint8_t>& v, size_t at, uint16_t x) {
    std::memcpy(&v[at], &x, 2);
}

// A good 16-bit stereo file of 1000 frames: fmt at 12, data header at 36.
WavBytes good() {
    WavBytes w;
    w.fmt = fmtChunk(1, 2, 44100, 16);
    w.data = samples(2, 16, 1000, ramp(16));
    return w;
}

std::vector<uint8_t> chunk(const char* id, const std::vector<uint8_t>& body, bool pad) {
    std::vector<uint8_t> v(id, id + 4);
    v.resize(8);
    const uint32_t n = static_cast<uint32_t>(body.size());
    std::memcpy(&v[4], &n, 4);
    v.insert(v.end(), body.begin(), body.end());
    if (pad && (body.size() & 1)) v.push_back(0);
    return v;
}

// RIFF/WAVE around the given chunks, sizes right.
std::vector<uint8_t> riff(const std::vector<std::vector<uint8_t>>& chunks) {
    std::vector<uint8_t> v = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const auto& c : chunks)
        v.insert(v.end(), c.begin(), c.end());
    set32(v, 4, static_cast<uint32_t>(v.size() - 8));
    return v;
}

struct BrokenCase {
    const char* name;
    std::vector<uint8_t> (*make)();
    long frames; // -1: refused; else the frames described and decoded
};

const BrokenCase kCases[] = {
    {"empty", [] { return std::vector<uint8_t>(); }, -1},
    {"riff_only", [] { return std::vector<uint8_t>{'R', 'I', 'F', 'F', 4, 0, 0, 0}; }, -1},
    {"header_only", [] { return std::vector<uint8_t>{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}; },
     -1},
    {"cut_in_fmt",
     [] {
         auto v = good().build();
         v.resize(30);
         return v;
     },
     -1},
    {"cut_after_fmt",
     [] {
         auto v = good().build();
         v.resize(36);
         return v;
     },
     -1},
    {"fmt_too_small",
     [] {
         auto w = good();
         w.fmt.resize(14);
         return w.build();
     },
     -1},
    {"fmt_size_past_end",
     [] {
         auto v = good().build();
         set32(v, 16, 0xFFFFFFF0u);
         return v;
     },
     -1},
    {"zero_channels",
     [] {
         auto v = good().build();
         set16(v, 22, 0);
         return v;
     },
     -1},
    {"absurd_channels",
     [] {
         auto v = good().build();
         set16(v, 22, 1000);
         set16(v, 32, 2000);
         return v;
     },
     -1},
    {"zero_rate",
     [] {
         auto v = good().build();
         set32(v, 24, 0);
         return v;
     },
     -1},
    {"absurd_rate",
     [] {
         auto v = good().build();
         set32(v, 24, 100000000);
         return v;
     },
     -1},
    {"zero_block_align",
     [] {
         auto v = good().build();
         set16(v, 32, 0);
         return v;
     },
     -1},
    {"wrong_block_align",
     [] {
         auto v = good().build();
         set16(v, 32, 3);
         return v;
     },
     -1},
    {"zero_bits",
     [] {
         auto v = good().build();
         set16(v, 34, 0);
         return v;
     },
     -1},
    {"pcm_64_bits",
     [] {
         auto v = good().build();
         set16(v, 34, 64);
         set16(v, 32, 16);
         return v;
     },
     -1},
    {"ext_cbsize_short",
     [] {
         WavBytes w;
         w.fmt = fmtChunk(0xFFFE, 6, 48000, 16, 0, 10);
         w.data.resize(120);
         return w.build();
     },
     -1},
    {"no_data", [] { return riff({chunk("fmt ", fmtChunk(1, 2, 44100, 16), true)}); }, -1},
    {"data_before_any_fmt", [] { return riff({chunk("data", std::vector<uint8_t>(400), true)}); }, -1},
    {"huge_chunk_before_fmt",
     [] {
         auto v = riff({chunk("LIST", std::vector<uint8_t>(4), true),
                        chunk("fmt ", fmtChunk(1, 2, 44100, 16), true),
                        chunk("data", std::vector<uint8_t>(400), true)});
         set32(v, 16, 0x7FFFFFF0u);
         return v;
     },
     -1},
    {"garbage_chunk_id",
     [] {
         auto v = riff({chunk("fmt ", fmtChunk(1, 2, 44100, 16), true),
                        chunk("data", std::vector<uint8_t>(400), true)});
         v[36] = 0x01;
         v[37] = 0xFF;
         return v;
     },
     -1},
    {"not_riff", [] { return std::vector<uint8_t>(4000, 0x5A); }, -1},
    // Damage that still leaves sound to read.
    {"data_size_past_end",
     [] {
         auto w = good();
         auto v = w.build();
         set32(v, w.dataSizeOffset(), 40000);
         return v;
     },
     1000},
    {"riff_size_past_end",
     [] {
         auto v = good().build();
         set32(v, 4, 0x7FFFFFFFu);
         return v;
     },
     1000},
    {"sizes_all_ones",
     [] {
         auto w = good();
         auto v = w.build();
         set32(v, 4, 0xFFFFFFFFu);
         set32(v, w.dataSizeOffset(), 0xFFFFFFFFu);
         return v;
     },
     1000},
    {"sizes_zero_writer_died",
     [] {
         auto w = good();
         auto v = w.build();
         set32(v, 4, 0);
         set32(v, w.dataSizeOffset(), 0);
         return v;
     },
     1000},
    {"cut_inside_a_frame",
     [] {
         auto v = good().build();
         v.resize(v.size() - 3);
         return v;
     },
     999},
    {"odd_chunk_padded",
     [] {
         return riff({chunk("fmt ", fmtChunk(1, 2, 44100, 16), true), chunk("note", {'a', 'b', 'c'}, true),
                      chunk("data", samples(2, 16, 1000, ramp(16)), true)});
     },
     1000},
    {"odd_chunk_pad_missing",
     [] {
         return riff({chunk("fmt ", fmtChunk(1, 2, 44100, 16), true), chunk("note", {'a', 'b', 'c'}, false),
                      chunk("data", samples(2, 16, 1000, ramp(16)), true)});
     },
     1000},
    {"fmt_with_extra_bytes",
     [] {
         auto f = fmtChunk(1, 2, 44100, 16, 0, 2);
         f.push_back(0);
         f.push_back(0);
         return riff({chunk("fmt ", f, true), chunk("data", samples(2, 16, 1000, ramp(16)), true)});
     },
     1000},
    {"trailing_junk_after_data",
     [] {
         auto v = good().build();
         v.insert(v.end(), 37, 0xEE);
         return v;
     },
     1000},
};

class BrokenWav : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenWav, IsRefusedOrReadAsFarAsItGoes) {
    const BrokenCase& c = GetParam();
    const std::string path = tempPath(std::string("broken_") + c.name + ".wav");
    ASSERT_TRUE(writeFile(path, c.make()));
    MediaRecord m(path);
    if (c.frames < 0) {
        EXPECT_LE(m.result, 0);
        EXPECT_EQ(-1, corMediaGetMiscData(&m.v, CORMEDIA_MISC_READABLE, nullptr, 0));
        void* h = reinterpret_cast<void*>(1);
        EXPECT_EQ(0, corMediaReadAudioBegin(&m.v, &h));
        EXPECT_EQ(nullptr, h);
        return;
    }
    ASSERT_GT(m.result, 0);
    ASSERT_EQ(static_cast<DWORD>(c.frames), m.v.dwTotalSamples);
    ReadSession s(&m.v);
    ASSERT_EQ(1, s.begun);
    const uint8_t* p = s.read(0, c.frames + 10);
    ASSERT_NE(nullptr, p);
    const auto want = samples(2, 16, 1000, ramp(16));
    EXPECT_EQ(0, std::memcmp(p, want.data(), c.frames * 4));
    for (size_t i = c.frames * 4; i < (c.frames + 10) * 4u; ++i)
        ASSERT_EQ(0, p[i]) << "silence after the end";
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenWav, ::testing::ValuesIn(kCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(UnfinishedWav, ZeroSizesAreReadToTheEndAndFlagged) {
    const std::string path = tempPath("died.wav");
    auto w = good();
    auto v = w.build();
    set32(v, 4, 0);
    set32(v, w.dataSizeOffset(), 0);
    writeFile(path, v);
    MediaRecord m(path);
    ASSERT_GT(m.result, 0);
    EXPECT_TRUE(m.v.dwFlags & CORMEDIA_FLAG_RECOVERED);
    MediaRecord closed(tempPath("pcm_2_44100_16.wav"));
    EXPECT_FALSE(closed.v.dwFlags & CORMEDIA_FLAG_RECOVERED);
}

// A recorder writes through mmio and has not closed yet: the sizes are still
// 0, the file is open for writing, and what it holds so far is readable.
TEST(UnfinishedWav, RecordingStillOpenIsReadable) {
    const std::string path = tempPath("recording.wav");
    HMMIO io = mmioOpenA(const_cast<char*>(path.c_str()), nullptr, MMIO_CREATE | MMIO_READWRITE);
    ASSERT_NE(nullptr, io);
    MMCKINFO riffCk = {}, fmtCk = {}, dataCk = {};
    riffCk.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_EQ(0u, mmioCreateChunk(io, &riffCk, MMIO_CREATERIFF));
    fmtCk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    ASSERT_EQ(0u, mmioCreateChunk(io, &fmtCk, 0));
    const auto fmt = fmtChunk(1, 2, 44100, 16);
    ASSERT_EQ(16, mmioWrite(io, reinterpret_cast<const char*>(fmt.data()), 16));
    mmioAscend(io, &fmtCk, 0);
    dataCk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    ASSERT_EQ(0u, mmioCreateChunk(io, &dataCk, 0));
    const auto pcm = samples(2, 16, 4410, ramp(16));
    ASSERT_EQ(static_cast<LONG>(pcm.size()),
              mmioWrite(io, reinterpret_cast<const char*>(pcm.data()), pcm.size()));
    mmioFlush(io, 0);
    {
        MediaRecord m(path);
        ASSERT_GT(m.result, 0);
        EXPECT_EQ(4410u, m.v.dwTotalSamples);
        ReadSession s(&m.v);
        const uint8_t* p = s.read(4000, 410);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0, std::memcmp(p, pcm.data() + 4000 * 4, 410 * 4));
    }
    mmioAscend(io, &dataCk, 0);
    mmioAscend(io, &riffCk, 0);
    mmioClose(io, 0);
}

} // namespace

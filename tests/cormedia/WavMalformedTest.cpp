// Broken and unfinished WAV files: each is refused cleanly or read as far as
// it really goes, never past the end of the file.
#include "MediaFixtures.h"
#include "MediaRecord.h"
#include "WavBuilder.h"
#include <gtest/gtest.h>
#include <cstring>
#include <mmsystem.h>

using namespace mediatest;

namespace {

using testsupport::Bytes;
using testsupport::riffChunk;

// A good 16-bit stereo file of 1000 frames: fmt body at 20 (channels 22,
// rate 24, block align 32, bits 34), data size at 40, samples at 44.
WavBytes good() {
    WavBytes w;
    w.fmt = fmtChunk(1, 2, 44100, 16);
    w.data = samples(2, 16, 1000, ramp(16));
    return w;
}

struct Patch {
    size_t at;
    int width; // 2 or 4
    uint32_t value;
};

// The good file with some fields overwritten.
Bytes patched(std::initializer_list<Patch> patches) {
    // The overwriting is done on the finished bytes, so the other header fields keep their old
    // values: a patched channel count leaves the block align at 4 unless that is patched too.
    Bytes v = good().build();
    for (const Patch& p : patches)
        p.width == 2 ? testsupport::setLe16(v, p.at, uint16_t(p.value))
                     : testsupport::setLe32(v, p.at, p.value);
    return v;
}

// Keeps the first `size` bytes. The size fields that remain still describe the whole file of 4044
// bytes.
Bytes cut(size_t size) {
    Bytes v = good().build();
    v.resize(size);
    return v;
}

Bytes riff(const std::vector<Bytes>& chunks) {
    return testsupport::riffForm("WAVE", chunks);
}

Bytes withFmt(const Bytes& fmt) {
    return riff({riffChunk("fmt ", fmt), riffChunk("data", samples(2, 16, 1000, ramp(16)))});
}

// An offset, not a size: 12 bytes of RIFF header, 24 of fmt chunk and 4 of data id come before the
// field. It holds only for files laid out like good().
const size_t kDataSize = 40;

struct BrokenCase {
    // Becomes part of the temp file name and is the test name, so it must be unique and made of
    // letters, digits and underscores.
    const char* name;
    Bytes bytes;
    int result;  // what corMediaGetFileInfo returns
    long frames; // with result 1: the frames described and decoded
};

std::vector<BrokenCase> brokenCases() {
    const Bytes pcm = fmtChunk(1, 2, 44100, 16);
    Bytes extShort = fmtChunk(0xFFFE, 6, 48000, 16, 0, 10);
    Bytes extraBytes = fmtChunk(1, 2, 44100, 16, 0, 2);
    extraBytes.resize(extraBytes.size() + 2, 0);
    Bytes garbageId = riff({riffChunk("fmt ", pcm), riffChunk("data", Bytes(400))});
    // The data chunk's id starts at 36 (12 + 8 + 16). With its first two bytes overwritten no
    // chunk called data is left, though its body is still there.
    garbageId[36] = 0x01;
    garbageId[37] = 0xFF;
    Bytes hugeFirst =
        riff({riffChunk("LIST", Bytes(4)), riffChunk("fmt ", pcm), riffChunk("data", Bytes(400))});
    // Offset 16 is the size field of the LIST chunk. The claimed size reaches far past the end, so
    // stepping over the chunk can't lead to the fmt chunk behind it.
    testsupport::setLe32(hugeFirst, 16, 0x7FFFFFF0u);
    Bytes junkAfter = good().build();
    junkAfter.insert(junkAfter.end(), 37, 0xEE);
    const Bytes pcmData = samples(2, 16, 1000, ramp(16));
    // Two cases patch the block align along with the field under test, 1000 channels * 2 bytes =
    // 2000 and 2 channels * 8 bytes = 16, so that a mismatch there can't be the cause of the
    // refusal. The cut at 4041 bytes leaves 3997 bytes of data: 999 whole frames and one stray
    // byte.
    return {
        // Refused: nothing usable (-1 not a known format, -2 damaged).
        {"empty", {}, -1, 0},
        {"riff_only", {'R', 'I', 'F', 'F', 4, 0, 0, 0}, -1, 0},
        {"header_only", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, -2, 0},
        {"not_riff", Bytes(4000, 0x5A), -1, 0},
        {"cut_in_fmt", cut(30), -2, 0},
        {"cut_after_fmt", cut(36), -2, 0},
        {"fmt_too_small", withFmt(Bytes(pcm.begin(), pcm.begin() + 14)), -2, 0},
        {"fmt_size_past_end", patched({{16, 4, 0xFFFFFFF0u}}), -2, 0},
        {"zero_channels", patched({{22, 2, 0}}), -2, 0},
        {"absurd_channels", patched({{22, 2, 1000}, {32, 2, 2000}}), -2, 0},
        {"zero_rate", patched({{24, 4, 0}}), -2, 0},
        {"absurd_rate", patched({{24, 4, 100000000}}), -2, 0},
        {"wrong_block_align", patched({{32, 2, 3}}), -2, 0},
        {"zero_bits", patched({{34, 2, 0}}), -2, 0},
        {"pcm_64_bits", patched({{34, 2, 64}, {32, 2, 16}}), -2, 0},
        {"ext_cbsize_short", riff({riffChunk("fmt ", extShort), riffChunk("data", Bytes(120))}), -2, 0},
        {"no_data", riff({riffChunk("fmt ", pcm)}), -2, 0},
        {"data_before_any_fmt", riff({riffChunk("data", Bytes(400))}), -2, 0},
        {"huge_chunk_before_fmt", hugeFirst, -2, 0},
        {"garbage_chunk_id", garbageId, -2, 0},
        // PCM under the MPEG audio tag holds no frames to decode.
        {"pcm_tagged_mpeg", patched({{20, 2, 0x50}}), -2, 0},
        // Damage that still leaves sound to read.
        {"data_size_past_end", patched({{kDataSize, 4, 40000}}), 1, 1000},
        {"zero_block_align", patched({{32, 2, 0}}), 1, 1000}, // follows from channels and bits
        {"riff_size_past_end", patched({{4, 4, 0x7FFFFFFFu}}), 1, 1000},
        {"sizes_all_ones", patched({{4, 4, 0xFFFFFFFFu}, {kDataSize, 4, 0xFFFFFFFFu}}), 1, 1000},
        {"sizes_zero_writer_died", patched({{4, 4, 0}, {kDataSize, 4, 0}}), 1, 1000},
        {"cut_inside_a_frame", cut(good().build().size() - 3), 1, 999},
        {"odd_chunk_padded",
         riff({riffChunk("fmt ", pcm), riffChunk("note", {'a', 'b', 'c'}), riffChunk("data", pcmData)}), 1,
         1000},
        {"odd_chunk_pad_missing",
         riff(
             {riffChunk("fmt ", pcm), riffChunk("note", {'a', 'b', 'c'}, false), riffChunk("data", pcmData)}),
         1, 1000},
        {"fmt_with_extra_bytes", withFmt(extraBytes), 1, 1000},
        {"trailing_junk_after_data", junkAfter, 1, 1000},
    };
}

class BrokenWav : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenWav, IsRefusedOrReadAsFarAsItGoes) {
    const BrokenCase& c = GetParam();
    const std::string path = tempPath(std::string("broken_") + c.name + ".wav");
    ASSERT_TRUE(writeFile(path, c.bytes));
    MediaRecord m(path);
    ASSERT_EQ(c.result, m.result);
    if (c.result <= 0) {
        EXPECT_EQ(0, m.v.wChannels);
        EXPECT_EQ(0u, m.v.dwTotalSamples);
        EXPECT_EQ(-1, corMediaGetMiscData(&m.v, CORMEDIA_MISC_READABLE, nullptr, 0));
        // Starts as a non-null value, so the null check below proves that the failed call itself
        // cleared the handle.
        void* h = reinterpret_cast<void*>(1);
        EXPECT_EQ(0, corMediaReadAudioBegin(&m.v, &h));
        EXPECT_EQ(nullptr, h);
        return;
    }
    ASSERT_EQ(static_cast<DWORD>(c.frames), m.v.dwTotalSamples);
    ReadSession s(&m.v);
    ASSERT_EQ(1, s.begun);
    // Asks for ten frames more than the file holds: the call must still give a full buffer, with
    // zeros after the last real frame.
    const uint8_t* p = s.read(0, c.frames + 10);
    ASSERT_NE(nullptr, p);
    const auto want = samples(2, 16, 1000, ramp(16));
    // A frame is 4 bytes, so the 999-frame case compares 3996 bytes. The loop below wants zeros
    // from there on, so the stray byte of the broken frame must not show up.
    EXPECT_EQ(0, std::memcmp(p, want.data(), c.frames * 4));
    for (size_t i = c.frames * 4; i < (c.frames + 10) * 4u; ++i)
        ASSERT_EQ(0, p[i]) << "silence after the end";
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenWav, ::testing::ValuesIn(brokenCases()),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(UnfinishedWav, ZeroSizesAreReadToTheEndAndFlagged) {
    const std::string died = tempPath("died.wav"), closed = tempPath("closed.wav");
    ASSERT_TRUE(writeFile(died, patched({{4, 4, 0}, {kDataSize, 4, 0}})));
    ASSERT_TRUE(writeFile(closed, good().build()));
    MediaRecord m(died);
    ASSERT_GT(m.result, 0);
    EXPECT_EQ(1000u, m.v.dwTotalSamples);
    EXPECT_TRUE(m.v.dwFlags & CORMEDIA_FLAG_RECOVERED);
    // The closed file is the counterpart: with good sizes the flag must stay clear, so setting it
    // for every WAV would fail here.
    MediaRecord whole(closed);
    ASSERT_GT(whole.result, 0);
    EXPECT_FALSE(whole.v.dwFlags & CORMEDIA_FLAG_RECOVERED);
}

// A recorder writes through mmio and has not closed yet: the sizes are still
// 0, the file is open for writing, and what it holds so far is readable.
TEST(UnfinishedWav, RecordingStillOpenIsReadable) {
    const std::string path = tempPath("recording.wav");
    HMMIO io = mmioOpenA(const_cast<char*>(path.c_str()), nullptr, MMIO_CREATE | MMIO_READWRITE);
    ASSERT_NE(nullptr, io);
    // Zeroed so that cksize is 0: mmioCreateChunk writes that value into the header, and it stays
    // there until mmioAscend puts in the real size.
    MMCKINFO riffCk = {}, fmtCk = {}, dataCk = {};
    riffCk.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_EQ(0u, mmioCreateChunk(io, &riffCk, MMIO_CREATERIFF));
    fmtCk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    ASSERT_EQ(0u, mmioCreateChunk(io, &fmtCk, 0));
    const auto fmt = fmtChunk(1, 2, 44100, 16);
    ASSERT_EQ(16, mmioWrite(io, reinterpret_cast<const char*>(fmt.data()), 16));
    // Ascending closes the fmt chunk with its size of 16 and makes the next chunk its sibling. The
    // RIFF and data chunks stay open, so only their sizes are still 0.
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
        // The last 410 of the 4410 frames, so the read ends exactly at the newest sample written.
        const uint8_t* p = s.read(4000, 410);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0, std::memcmp(p, pcm.data() + 4000 * 4, 410 * 4));
    }
    // Inner chunk first: leaving data fills in its size, 4410 * 4 = 17640, and only then can the
    // RIFF chunk around it be closed.
    mmioAscend(io, &dataCk, 0);
    mmioAscend(io, &riffCk, 0);
    mmioClose(io, 0);
}

} // namespace

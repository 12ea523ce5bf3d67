// Compressed WAVs whose codec headers are inconsistent: refused or decoded
// as far as they go, and the system codec is never handed a header that
// could make it fault.
#include "MediaFixtures.h"
#include "MediaRecord.h"
#include "WavBuilder.h"
#include <gtest/gtest.h>
#include <cstring>

using namespace mediatest;

namespace {

std::vector<uint8_t> codedFmt(uint16_t tag, uint16_t ch, uint32_t rate, uint16_t align, uint16_t bits,
                              std::vector<uint8_t> extra) {
    return testsupport::waveFormatEx(tag, ch, rate, rate * align / 256 + 1, align, bits, extra);
}

std::vector<uint8_t> le16s(std::initializer_list<int> v) {
    std::vector<uint8_t> b;
    for (int x : v) {
        b.push_back(static_cast<uint8_t>(x));
        b.push_back(static_cast<uint8_t>(x >> 8));
    }
    return b;
}

// MS ADPCM's standard coefficient table, with `count` pairs claimed.
std::vector<uint8_t> msExtra(int samplesPerBlock, int count, int pairs = 7) {
    std::vector<uint8_t> e = le16s({samplesPerBlock, count});
    const int coef[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
    for (int i = 0; i < pairs; ++i) {
        auto p = le16s({coef[i % 7][0], coef[i % 7][1]});
        e.insert(e.end(), p.begin(), p.end());
    }
    return e;
}

struct HostileCase {
    const char* name;
    std::vector<uint8_t> (*fmt)();
    bool refused; // by the library itself, whatever the codec would do
};

const HostileCase kHostile[] = {
    {"ima_block_too_small", [] { return codedFmt(0x11, 1, 22050, 2, 4, le16s({1017})); }, true},
    // 0 samples per block: what the block align gives (the codecs divide by it).
    {"ima_zero_samples_per_block", [] { return codedFmt(0x11, 1, 22050, 512, 4, le16s({0})); }, false},
    {"ima_more_samples_than_the_block_holds", [] { return codedFmt(0x11, 1, 22050, 512, 4, le16s({60000})); },
     true},
    {"ima_fewer_samples_per_block", [] { return codedFmt(0x11, 1, 22050, 512, 4, le16s({500})); }, false},
    {"ima_eight_channels", [] { return codedFmt(0x11, 8, 22050, 512, 4, le16s({1017})); }, true},
    {"ima_no_extra", [] { return codedFmt(0x11, 1, 22050, 512, 4, {}); }, false},
    {"ima_3_bits", [] { return codedFmt(0x11, 1, 22050, 512, 3, le16s({1017})); }, false},
    {"msadpcm_no_coefficients", [] { return codedFmt(0x02, 1, 22050, 512, 4, msExtra(1012, 0, 0)); }, true},
    {"msadpcm_claims_more_coefficients",
     [] { return codedFmt(0x02, 1, 22050, 512, 4, msExtra(1012, 300, 7)); }, true},
    {"msadpcm_block_too_small", [] { return codedFmt(0x02, 2, 22050, 8, 4, msExtra(1012, 7)); }, true},
    {"msadpcm_zero_samples_per_block", [] { return codedFmt(0x02, 1, 22050, 512, 4, msExtra(0, 7)); }, false},
    {"msadpcm_more_samples_than_the_block_holds",
     [] { return codedFmt(0x02, 1, 22050, 512, 4, msExtra(65000, 7)); }, true},
    {"msadpcm_fewer_samples_per_block", [] { return codedFmt(0x02, 1, 22050, 512, 4, msExtra(500, 7)); },
     true},
    {"gsm_block_1", [] { return codedFmt(0x31, 1, 8000, 1, 0, le16s({320})); }, true},
    {"gsm_stereo", [] { return codedFmt(0x31, 2, 8000, 65, 0, le16s({320})); }, true},
    {"alaw_16_bits", [] { return codedFmt(0x06, 1, 8000, 1, 16, {}); }, false},
    {"mulaw_block_3", [] { return codedFmt(0x07, 2, 8000, 3, 8, {}); }, true},
    // The frames, not the format chunk, describe MPEG audio: this data holds none.
    {"mp3_zero_byte_rate",
     [] {
         auto f = codedFmt(0x55, 2, 44100, 1, 0, le16s({1, 2, 0, 0, 417, 1, 1393}));
         std::memset(&f[8], 0, 4);
         return f;
     },
     true},
};

class HostileCodec : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileCodec, IsRefusedOrDecodesWhatItHolds) {
    const HostileCase& c = GetParam();
    WavBytes w;
    w.fmt = c.fmt();
    w.data.assign(512 * 40, 0x05); // block headers a codec takes (predictor, step index 5)
    const std::string path = tempPath(std::string("hostile_") + c.name + ".wav");
    ASSERT_TRUE(writeFile(path, w.build()));
    MediaRecord m(path);
    if (c.refused) {
        EXPECT_EQ(-2, m.result); // damaged: no codec is handed such a header
        return;
    }
    ASSERT_EQ(1, m.result);
    ReadSession s(&m.v);
    if (!(m.v.dwFlags & CORMEDIA_FLAG_EXTFORMAT)) { // no codec here takes it
        EXPECT_EQ(0, s.begun);
        return;
    }
    ASSERT_EQ(1, s.begun);
    // Every frame the file claims comes from 40 blocks: no more than they hold.
    const uint32_t total = m.v.dwTotalSamples;
    EXPECT_LE(total, 40u * 2 * 512 * 2);
    const size_t block = size_t(m.v.wChannels) * m.v.wBitsPerSample / 8;
    for (uint32_t first : {0u, total / 2, total > 10 ? total - 10 : 0u, 3u, total + 5}) {
        const uint8_t* p = s.read(first, 1000);
        ASSERT_NE(nullptr, p) << "read at " << first;
        if (first >= total) {
            for (size_t i = 0; i < 1000 * block; ++i)
                ASSERT_EQ(0, p[i]) << "silence past the end";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HostileCodec, ::testing::ValuesIn(kHostile),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace

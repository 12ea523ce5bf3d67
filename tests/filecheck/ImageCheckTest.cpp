// The image check and the file library on pictures made by ImageMagick:
// descriptions against identify, decoded pixels against ImageMagick's own
// decode, hostile files refused with the shared strings.
#include "FileCheckFixtures.h"
#include "FileChecks.h"
#include "corbase.h"
#include "corcomm.h"
#include "corfile.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <array>
#include <cstring>
#include "ProcessCounts.h"
#include "UnixCommand.h"

namespace {

using namespace filecheck;

const std::string kConvert = "/usr/bin/convert ";

// A picture decoded as the check decodes it, kept for comparing.
struct Decoded {
    // The members start out as a failure: described stays false when the file library returns no
    // handle, and result stays -2 when corFileRead was never reached.
    CORFILEDATA d = {};
    bool described = false;
    int result = -2;
    DWORD stride = 0;
    std::vector<std::uint8_t> rows; // bottom-up, as delivered
    std::vector<RGBQUAD> palette;
    std::vector<DWORD> progress; // rows done, per call
    DWORD lastStage = 0;
};

// The progress callback is given no pointer of ours, so decode() leaves its result object here. It
// is set only around corFileRead; the callback must not run at other times, as it does not test
// for null.
Decoded* g_decoding = nullptr;
int CALLBACK onProgress(const CORFILEREADREQ*, DWORD done, DWORD, DWORD, DWORD, DWORD, DWORD stage, DWORD, DWORD) {
    g_decoding->progress.push_back(done);
    g_decoding->lastStage = stage;
    return 1;
}

// Goes through the library in the order describe, allocate, lock, read. The pixels and the palette
// are copied into the returned object, so the tests can compare them after every handle is
// released.
Decoded decode(const std::string& path) {
    Decoded out;
    HGLOBAL h = corFileGetFileData(path.c_str(), 0);
    if (!h) return out;
    // Copied out so that the description outlives the handle, which is freed at the end.
    std::memcpy(&out.d, GlobalLock(h), sizeof out.d);
    GlobalUnlock(h);
    out.described = true;
    const CORFILEDATA& d = out.d;
    if (d.dwValid) {
        CORFILEJOB job = {};
        job.dwWidth = d.dwWidth;
        job.dwHeight = d.dwHeight;
        job.dwBitDepth = d.dwBitDepth;
        // Dividing 1 bit by 8 would give 0, so that depth is set to 1 by hand; 8, 24 and 48 bits
        // give 1, 3 and 6.
        job.dwBytesPerPixel = d.dwBitDepth == 1 ? 1 : d.dwBitDepth / 8;
        job.dwPaletteWanted = d.dwBitDepth == 1 ? 0 : d.dwPaletteColors;
        job.dwColor = d.dwColor;
        job.dwJobVersion = 1;
        job.request.dwKind = CORFILE_REQ_IN_JOB;
        job.request.dwLayout = CORFILE_LAYOUT_DIB;
        CORBUF buffer = 0;
        CORBUFINFO info = {};
        info.dwSize = sizeof info;
        // The order matters: each step needs the one before it, and && stops at the first failure,
        // leaving result at -2.
        if (corBufAlloc(&buffer, static_cast<int>(d.dwBitDepth), static_cast<int>(d.dwWidth),
                        static_cast<int>(d.dwHeight), 0, 0) &&
            corBufGetInfo(buffer, &info) && corBufLock(buffer, CORBUF_LOCK_WRITE, &job.pPixels)) {
            g_decoding = &out;
            out.result = corFileRead(h, &job.request, onProgress);
            g_decoding = nullptr;
            out.stride = info.dwStride;
            const auto* p = static_cast<const std::uint8_t*>(job.pPixels);
            // Copied while the buffer is still locked, because the pointer belongs to the lock.
            // The whole buffer is taken, row padding included.
            out.rows.assign(p, p + info.dwBytes);
            corBufUnlock(buffer);
        }
        corBufFree(buffer);
        // The read hands the palette back as a global memory block that is freed here. Its number
        // of entries follows from the block's size, 4 bytes each.
        if (job.hPalette) {
            const auto* q = static_cast<const RGBQUAD*>(GlobalLock(job.hPalette));
            out.palette.assign(q, q + GlobalSize(job.hPalette) / sizeof(RGBQUAD));
            GlobalUnlock(job.hPalette);
            GlobalFree(job.hPalette);
        }
    }
    corFileFreeFileData(h);
    return out;
}

// ImageMagick's decode of the first frame: RGBA, 8 or 16 bits a channel
// (little-endian), rows top-down.
std::vector<std::uint16_t> imageMagickRgba(const std::string& path, int depth) {
    const std::string raw = path + ".rgba";
    // Without this, a failed convert could leave the samples of an earlier call to be read.
    DeleteFileA(raw.c_str());
    const auto r = testsupport::runUnix(kConvert + testsupport::shellQuote(testsupport::unixPath(path) + "[0]") +
                                        " -endian LSB -depth " + std::to_string(depth) + " rgba:" +
                                        testsupport::shellQuote(testsupport::unixPath(raw)));
    EXPECT_EQ(0, r.exitCode) << r.output;
    const std::vector<std::uint8_t> bytes = readBytes(raw);
    std::vector<std::uint16_t> v;
    if (depth == 8) {
        v.assign(bytes.begin(), bytes.end());
    } else {
        // Joins two bytes, low one first: 0x34 0x12 becomes 0x1234. The bound i + 1 leaves out an
        // odd last byte.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            v.push_back(static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8));
    }
    return v;
}

// What we delivered at (x, y) as RGBA, in the file's bits a channel.
std::array<unsigned, 4> delivered(const Decoded& p, DWORD x, DWORD y) {
    // Rows are stored bottom-up: with 46 rows, y = 0 at the top is stored row 45.
    const std::uint8_t* row = p.rows.data() + static_cast<size_t>(p.d.dwHeight - 1 - y) * p.stride;
    const DWORD depth = p.d.dwBitDepth;
    if (depth == 1) {
        // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 5. A set bit
        // counts as white; no palette is looked up.
        const unsigned v = (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
        return {v, v, v, 255};
    }
    if (depth == 8 && p.d.dwColor == CORFILE_COLOR_INDEXED) {
        // An index past the end of the palette gives black instead of reading outside the vector.
        const RGBQUAD c = row[x] < p.palette.size() ? p.palette[row[x]] : RGBQUAD{};
        return {c.rgbRed, c.rgbGreen, c.rgbBlue, 255};
    }
    if (depth == 8) return {row[x], row[x], row[x], 255};
    if (depth == 16 && p.d.dwColor == CORFILE_COLOR_GRAY) {
        const unsigned v = row[2 * x] | row[2 * x + 1] << 8;
        return {v, v, v, 65535};
    }
    // Two bytes a pixel, gray and then alpha.
    if (depth == 16 && p.d.dwColor == CORFILE_COLOR_GRAYALPHA)
        return {row[2 * x], row[2 * x], row[2 * x], row[2 * x + 1]};
    if (depth == 16) { // 5-5-5 words
        const unsigned w = row[2 * x] | row[2 * x + 1] << 8;
        // Repeats the top bits in the low ones so that the range is filled: 31 becomes 248 | 7 =
        // 255, and 16 becomes 128 | 4 = 132.
        auto up = [](unsigned v) { return (v << 3) | (v >> 2); };
        return {up((w >> 10) & 31), up((w >> 5) & 31), up(w & 31), 255};
    }
    // Stored as blue, green, red, so the order is turned round for the RGBA result.
    if (depth == 24) return {row[3 * x + 2], row[3 * x + 1], row[3 * x], 255};
    // What remains is 48 bits: three little-endian words a pixel, blue first. Pixel 1 has blue at
    // byte 6, green at 8 and red at 10.
    auto w16 = [&](size_t at) { return static_cast<unsigned>(row[at] | row[at + 1] << 8); };
    return {w16(6 * x + 4), w16(6 * x + 2), w16(6 * x), 65535};
}

struct PixelCase {
    const char* name;
    const char* file;
    std::string command; // makes {out} from ImageMagick's built-in rose (70 x 46)
    DWORD depth;         // what the description must say
    DWORD color;
    int imDepth;         // bits a channel of ImageMagick's decode to compare with
    unsigned tolerance;  // largest difference per channel
    bool alpha;          // compare alpha too
};

class DecodedPixels : public ::testing::TestWithParam<PixelCase> {};

// Checks the description first and the pixels after it. The fatal checks come before the code that
// depends on them: a failed read or an empty progress list would make the later steps meaningless.
TEST_P(DecodedPixels, MatchImageMagicksDecode) {
    const PixelCase& c = GetParam();
    const std::string path = make(c.file, kConvert + c.command);
    ASSERT_FALSE(path.empty());
    const Decoded p = decode(path);
    ASSERT_TRUE(p.described);
    EXPECT_EQ(identify(path, "%w %h"), std::to_string(p.d.dwWidth) + " " + std::to_string(p.d.dwHeight));
    EXPECT_EQ(c.depth, p.d.dwBitDepth);
    EXPECT_EQ(c.color, p.d.dwColor);
    ASSERT_TRUE(p.d.dwValid);
    ASSERT_EQ(CORFILE_READ_OK, p.result);
    ASSERT_FALSE(p.progress.empty());
    EXPECT_EQ(p.d.dwHeight, p.progress.back()) << "the callback saw the last row";
    EXPECT_EQ(2u, p.lastStage);

    const std::vector<std::uint16_t> im = imageMagickRgba(path, c.imDepth);
    // Guards the indexing below: four values a pixel, so a 70 x 46 picture needs 12880.
    ASSERT_EQ(static_cast<size_t>(p.d.dwWidth) * p.d.dwHeight * 4, im.size());
    unsigned worst = 0;
    for (DWORD y = 0; y < p.d.dwHeight; ++y)
        for (DWORD x = 0; x < p.d.dwWidth; ++x) {
            const auto ours = delivered(p, x, y);
            const std::uint16_t* theirs = &im[(static_cast<size_t>(y) * p.d.dwWidth + x) * 4];
            for (int k = 0; k < (c.alpha ? 4 : 3); ++k) {
                // The smaller value is taken from the larger, since an unsigned difference would
                // wrap round.
                const unsigned diff = ours[k] > theirs[k] ? ours[k] - theirs[k] : theirs[k] - ours[k];
                if (diff > worst) worst = diff;
                if (diff > c.tolerance) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " channel " << k << ": " << ours[k] << " against "
                                  << theirs[k];
                    // Stops at the first bad pixel; one wrong row order would otherwise report
                    // thousands. The property below is therefore recorded only when every pixel is
                    // within tolerance.
                    return;
                }
            }
        }
    RecordProperty("worst", static_cast<int>(worst));
}

// Lossless formats must match exactly. JPEG may differ by 6 through rounding, and 5-5-5 by 4
// because the low bits are lost. Names become part of the test names, so they must be unique and
// made of letters and digits; each case also has its own file name.
INSTANTIATE_TEST_SUITE_P(
    , DecodedPixels,
    ::testing::Values(
        PixelCase{"Png24", "rose24.png", "rose: PNG24:{out}", 24, CORFILE_COLOR_RGB, 8, 0, false},
        PixelCase{"Bmp24", "rose24.bmp", "rose: -type TrueColor BMP3:{out}", 24, CORFILE_COLOR_RGB, 8, 0, false},
        PixelCase{"Tiff24", "rose24.tif", "rose: -depth 8 -compress lzw TIFF:{out}", 24, CORFILE_COLOR_RGB, 8, 0,
                  false},
        // Two decoders of the same JPEG differ in their rounding only.
        PixelCase{"Jpeg", "rose.jpg", "rose: -quality 92 JPEG:{out}", 24, CORFILE_COLOR_RGB, 8, 6, false},
        PixelCase{"GifPalette", "rose.gif", "rose: -colors 64 GIF:{out}", 8, CORFILE_COLOR_INDEXED, 8, 0, false},
        PixelCase{"Bmp8Palette", "rose8.bmp", "rose: -colors 200 -type Palette -compress None BMP3:{out}", 8,
                  CORFILE_COLOR_INDEXED, 8, 0, false},
        PixelCase{"Bmp8RunLength", "rose8rle.bmp", "rose: -colors 200 -type Palette -compress RLE BMP3:{out}", 8,
                  CORFILE_COLOR_INDEXED, 8, 0, false},
        PixelCase{"PngGray8", "gray8.png", "rose: -colorspace Gray -depth 8 -define png:color-type=0 PNG:{out}", 8,
                  CORFILE_COLOR_GRAY, 8, 0, false},
        PixelCase{"PngGray16", "gray16.png", "rose: -colorspace Gray -depth 16 -define png:color-type=0 PNG:{out}",
                  16, CORFILE_COLOR_GRAY, 16, 0, false},
        PixelCase{"PngGrayAlpha", "graya.png",
                  "rose: -colorspace Gray -alpha set -channel A -fx 'i/w' +channel -depth 8 "
                  "-define png:color-type=4 PNG:{out}",
                  16, CORFILE_COLOR_GRAYALPHA, 8, 0, true},
        PixelCase{"Bmp555", "rose16.bmp", "rose: -define bmp:subtype=RGB555 BMP:{out}", 16, CORFILE_COLOR_RGB, 8, 4,
                  false},
        PixelCase{"Png48", "rose48.png", "rose: -depth 16 PNG48:{out}", 48, CORFILE_COLOR_RGB, 16, 0, false},
        PixelCase{"PngBilevel", "mono.png", "rose: -colorspace Gray -threshold 50% -type Bilevel PNG:{out}", 1,
                  CORFILE_COLOR_GRAY, 8, 0, false},
        PixelCase{"BmpBilevel", "mono.bmp", "rose: -colorspace Gray -threshold 50% -type Bilevel BMP3:{out}", 1,
                  CORFILE_COLOR_INDEXED, 8, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Either command or bytes makes the file. The function pointer is called only when command is
// empty, so it may be null in the other cases.
struct ImageCase {
    const char* name;
    const char* file;
    std::string command; // ImageMagick, or empty: `bytes` makes the file
    std::string identifyFormat, identified; // what identify says about it (skipped when empty)
    BOOL expected;
    int message; // shared string shown when show is 1, 0: none
    std::vector<std::uint8_t> (*bytes)();
};

std::vector<std::uint8_t> noBytes() { return {}; }
// The start of a WAV file, to be stored under a picture's name. The size field 0x38 is 56, the 64
// bytes less the first 8, so the RIFF header agrees with the length.
std::vector<std::uint8_t> soundBytes() {
    std::vector<std::uint8_t> b(64, 0);
    std::memcpy(b.data(), "RIFF\x38\0\0\0WAVEfmt ", 16);
    return b;
}

class ImageCheck : public ::testing::TestWithParam<ImageCase> {};

// Runs the same check twice, with messages on and off: the verdict must be the same, and only the
// first run may show a box.
TEST_P(ImageCheck, AcceptsOrRefusesWithTheSharedString) {
    const ImageCase& c = GetParam();
    std::string path;
    if (!c.command.empty()) {
        path = make(c.file, kConvert + c.command);
        ASSERT_FALSE(path.empty());
    } else {
        path = pathOf(c.file);
        ASSERT_TRUE(writeBytes(path, c.bytes()));
    }
    if (!c.identifyFormat.empty()) {
        EXPECT_EQ(c.identified, identify(path, c.identifyFormat));
    }
    {
        // The block ends this object before the next one is made, as only one MessageBoxes may be
        // active.
        MessageBoxes boxes;
        EXPECT_EQ(c.expected, ufnCheckImageFile(nullptr, path.c_str(), TRUE));
        const std::vector<std::string> expected =
            c.message ? std::vector<std::string>{sharedString(c.message)} : std::vector<std::string>{};
        EXPECT_EQ(expected, boxes.texts());
    }
    MessageBoxes quiet;
    EXPECT_EQ(c.expected, ufnCheckImageFile(nullptr, path.c_str(), FALSE));
    EXPECT_TRUE(quiet.texts().empty()) << "no message when show is 0";
    EXPECT_EQ(0, corBufCount()) << "every buffer freed";
}

// Refusals come with one of two strings, CORSTR_IMAGE_DEPTH for the 12-bit and 4-bit pictures and
// CORSTR_IMAGE_READ for the rest. The format %n, is printed once per frame, so three frames give
// 3,3,3, and not a single 3.
INSTANTIATE_TEST_SUITE_P(
    , ImageCheck,
    ::testing::Values(
        ImageCase{"Png24", "ok.png", "rose: PNG24:{out}", "%w %h %z", "70 46 8", TRUE, 0, nullptr},
        ImageCase{"PngAsJpegName", "png.jpg", "rose: PNG24:{out}", "%m", "PNG", TRUE, 0, nullptr},
        ImageCase{"Rgba32", "rgba.png", "rose: -alpha set PNG32:{out}", "%[channels]", "srgba", FALSE,
                  CORSTR_IMAGE_READ, nullptr},
        ImageCase{"Bmp32", "rgba.bmp", "rose: -alpha set -define bmp:format=bmp4 BMP:{out}", "%[channels]", "srgba",
                  FALSE, CORSTR_IMAGE_READ, nullptr},
        ImageCase{"Tiff12", "gray12.tif", "rose: -colorspace Gray -depth 12 TIFF:{out}", "%z", "12", FALSE,
                  CORSTR_IMAGE_DEPTH, nullptr},
        ImageCase{"Palette4", "pal4.png",
                  "rose: -colors 16 -define png:bit-depth=4 PNG8:{out}",
                  "%[png:IHDR.bit-depth-orig]", "4", FALSE, CORSTR_IMAGE_DEPTH, nullptr},
        ImageCase{"AnimatedGif", "anim.gif", "-delay 10 rose: '(' rose: -negate ')' '(' rose: -flip ')' GIF:{out}", "%n,",
                  "3,3,3,", FALSE, CORSTR_IMAGE_READ, nullptr},
        ImageCase{"OneFrameGif", "one.gif", "rose: GIF:{out}", "%n", "1", TRUE, 0, nullptr},
        ImageCase{"TwoPageTiff", "pages.tif", "rose: rose: -depth 8 TIFF:{out}", "%n,", "2,2,", FALSE,
                  CORSTR_IMAGE_READ, nullptr},
        ImageCase{"Empty", "empty.png", "", "", "", FALSE, CORSTR_IMAGE_READ, noBytes},
        ImageCase{"SoundNamedPng", "sound.png", "", "", "", FALSE, CORSTR_IMAGE_READ, soundBytes}),
    [](const auto& info) { return std::string(info.param.name); });

// Hostile headers on top of real files: refused from the header alone, so
// no codec is asked and nothing of their claimed size is allocated.
std::uint32_t crc32(const std::uint8_t* p, size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0u - (c & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // applied without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}
// High byte first, as PNG stores its numbers; the two helpers below write low byte first, for BMP
// and GIF.
void be32(std::uint8_t* p, std::uint32_t v) {
    p[0] = v >> 24, p[1] = v >> 16, p[2] = v >> 8, p[3] = static_cast<std::uint8_t>(v);
}
void le32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v), p[1] = v >> 8, p[2] = v >> 16, p[3] = v >> 24;
}
void le16(std::uint8_t* p, unsigned v) {
    p[0] = static_cast<std::uint8_t>(v), p[1] = static_cast<std::uint8_t>(v >> 8);
}

// damage changes the bytes of a sound picture in place and may shorten them.
struct HostileCase {
    const char* name;
    const char* file;
    std::string command;
    void (*damage)(std::vector<std::uint8_t>&);
};

class HostileImage : public ::testing::TestWithParam<HostileCase> {};

// The undamaged picture is made under a src_ name, so the damaged copy never replaces its source.
// Process memory is measured before and after the check to show that the claimed size was not
// kept.
TEST_P(HostileImage, IsRefusedWithoutDecoding) {
    const HostileCase& c = GetParam();
    const std::string made = make(std::string("src_") + c.file, kConvert + c.command);
    ASSERT_FALSE(made.empty());
    std::vector<std::uint8_t> bytes = readBytes(made);
    c.damage(bytes);
    const std::string path = pathOf(c.file);
    ASSERT_TRUE(writeBytes(path, bytes));
    const testsupport::ProcessCounts before = testsupport::countProcess();
    {
        MessageBoxes boxes;
        EXPECT_FALSE(ufnCheckImageFile(nullptr, path.c_str(), TRUE));
        EXPECT_EQ(std::vector<std::string>{sharedString(CORSTR_IMAGE_READ)}, boxes.texts());
    }
    const testsupport::ProcessCounts after = testsupport::countProcess();
    EXPECT_EQ(0, corBufCount());
    // 60000 x 60000 pixels at 3 bytes would take 10.8 GB, far above this limit of 64 MiB, which
    // leaves room for what the codecs load.
    EXPECT_LT(after.privateBytes - before.privateBytes, 64ll << 20) << "nothing of the claimed size was taken";
}

// Each damage function relies on the fixed layout of its format, so the offsets hold only for
// files of that kind. The cut to 20 bytes ends a PNG right after the width: 8 bytes of signature,
// 8 of chunk length and type, 4 of width.
INSTANTIATE_TEST_SUITE_P(
    , HostileImage,
    ::testing::Values(
        HostileCase{"Png60000", "huge.png", "rose: PNG24:{out}",
                    [](std::vector<std::uint8_t>& b) {
                        be32(&b[16], 60000);
                        be32(&b[20], 60000);
                        // The CRC covers the chunk type and its 13 bytes of data, 17 bytes from
                        // offset 12, and is stored right behind them at 29.
                        be32(&b[29], crc32(&b[12], 17));
                    }},
        HostileCase{"Bmp60000", "huge.bmp", "rose: -type TrueColor BMP3:{out}",
                    [](std::vector<std::uint8_t>& b) {
                        // Width and height follow the 14-byte file header and the 4-byte size of
                        // the info header.
                        le32(&b[18], 60000);
                        le32(&b[22], 60000);
                    }},
        HostileCase{"Gif60000", "huge.gif", "rose: GIF:{out}",
                    [](std::vector<std::uint8_t>& b) {
                        // Changes the size of the logical screen only; the frame keeps its own.
                        le16(&b[6], 60000);
                        le16(&b[8], 60000);
                    }},
        HostileCase{"Jpeg60000", "huge.jpg", "rose: JPEG:{out}",
                    [](std::vector<std::uint8_t>& b) {
                        // Looks for the frame header, baseline (C0) or progressive (C2), starting
                        // after the two bytes of the start marker. The bound keeps i + 8, the last
                        // byte written, inside the vector.
                        for (size_t i = 2; i + 9 < b.size(); ++i)
                            if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) {
                                // Height and then width, behind the marker, the length and the
                                // precision byte. 60000 is stored as 234 and 96: 234 * 256 + 96.
                                b[i + 5] = 60000 >> 8, b[i + 6] = 60000 & 0xFF;
                                b[i + 7] = 60000 >> 8, b[i + 8] = 60000 & 0xFF;
                                break;
                            }
                    }},
        HostileCase{"PngZeroWidth", "zero.png", "rose: PNG24:{out}",
                    [](std::vector<std::uint8_t>& b) {
                        // A width of 0 with a correct CRC, so the zero itself is what is wrong
                        // with the header.
                        be32(&b[16], 0);
                        be32(&b[29], crc32(&b[12], 17));
                    }},
        // The header holds, the pixels do not: the codec fails, the check says so.
        HostileCase{"PngCutInHalf", "half.png", "rose: PNG24:{out}",
                    [](std::vector<std::uint8_t>& b) { b.resize(b.size() / 2); }},
        HostileCase{"JpegCutInHalf", "half.jpg", "rose: JPEG:{out}",
                    [](std::vector<std::uint8_t>& b) { b.resize(b.size() / 2); }},
        HostileCase{"PngCutInHeader", "head.png", "rose: PNG24:{out}",
                    [](std::vector<std::uint8_t>& b) { b.resize(20); }},
        HostileCase{"PngGarbledData", "garbled.png", "rose: PNG24:{out}",
                    [](std::vector<std::uint8_t>& b) {
                        for (size_t i = 8; i + 8 < b.size(); ++i)
                            if (std::memcmp(&b[i], "IDAT", 4) == 0) {
                                // i is at the chunk type, so the data starts at i + 4 and its
                                // first 36 bytes stay whole. The decoder gets a valid start before
                                // it meets the garbage.
                                for (size_t k = i + 40; k + 8 < b.size(); ++k) b[k] = static_cast<std::uint8_t>(k * 37);
                                break;
                            }
                    }},
        HostileCase{"GifGarbledData", "garbled.gif", "rose: GIF:{out}",
                    [](std::vector<std::uint8_t>& b) {
                        // The header, the palette and the last byte stay as they were; only the
                        // second half is overwritten.
                        for (size_t i = b.size() / 2; i < b.size() - 1; ++i) b[i] = static_cast<std::uint8_t>(i * 37);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// A metafile has no pixels of its own (kind 1): refused.
TEST(MetafileCheck, RefusesAMetafile) {
    const std::string path = pathOf("drawing.emf");
    HDC dc = CreateEnhMetaFileA(nullptr, path.c_str(), nullptr, nullptr);
    ASSERT_NE(nullptr, dc);
    Rectangle(dc, 10, 10, 200, 100);
    // Closing writes the file. Deleting the handle of a metafile on disk leaves the file there for
    // the check.
    DeleteEnhMetaFile(CloseEnhMetaFile(dc));
    const Decoded p = decode(path);
    ASSERT_TRUE(p.described);
    EXPECT_EQ(static_cast<DWORD>(CORFILE_KIND_METAFILE), p.d.dwKind);
    MessageBoxes boxes;
    EXPECT_FALSE(ufnCheckImageFile(nullptr, path.c_str(), TRUE));
    EXPECT_EQ(std::vector<std::string>{sharedString(CORSTR_IMAGE_READ)}, boxes.texts());
}

// A file that changed after it was described is not read as if it had not.
TEST(FileRead, RefusesAFileChangedSinceItWasDescribed) {
    const std::string path = make("changing.png", kConvert + "rose: PNG24:{out}");
    ASSERT_FALSE(path.empty());
    HGLOBAL h = corFileGetFileData(path.c_str(), 0);
    ASSERT_NE(nullptr, h);
    std::vector<std::uint8_t> bytes = readBytes(path);
    // A byte behind the end of the PNG leaves the picture itself intact, so the refusal must come
    // from comparing the file with its description.
    bytes.push_back(0);
    ASSERT_TRUE(writeBytes(path, bytes));
    CORFILEJOB job = {};
    // Four bytes a pixel are more than the 24-bit rows need: 70 * 3 = 210, padded to 212, times 46
    // is 9752 of the 12880 bytes.
    std::vector<std::uint8_t> pixels(70 * 46 * 4);
    job.dwWidth = 70, job.dwHeight = 46, job.dwBitDepth = 24, job.dwBytesPerPixel = 3;
    job.dwColor = CORFILE_COLOR_RGB, job.dwJobVersion = 1, job.pPixels = pixels.data();
    job.request.dwKind = CORFILE_REQ_IN_JOB, job.request.dwLayout = CORFILE_LAYOUT_DIB;
    EXPECT_EQ(CORFILE_READ_FAILED, corFileRead(h, &job.request, nullptr));
    // The handle still has to be freed after a failed read.
    EXPECT_NE(0, corFileFreeFileData(h));
}

TEST(PixelBuffers, RefuseWhatTheyCannotHoldAndStaleIds) {
    // Starts at a value other than 0, so the check below shows that a failed allocation clears the
    // id.
    CORBUF b = 123;
    // 180000 bytes a row times 60000 rows is 10.8 billion, more than 32 bits can hold.
    EXPECT_EQ(0, corBufAlloc(&b, 24, 60000, 60000, 0, 0));
    EXPECT_EQ(0u, b);
    // 1.2 billion bytes fit in 32 bits, so here it is the limit on the size that refuses.
    EXPECT_EQ(0, corBufAlloc(&b, 24, 20000, 20000, 0, 0)) << "over 256 MiB";
    EXPECT_EQ(0, corBufAlloc(&b, 12, 10, 10, 0, 0));
    EXPECT_EQ(0, corBufAlloc(&b, 24, 0, 10, 0, 0));
    ASSERT_NE(0, corBufAlloc(&b, 1, 33, 2, 0, 0));
    CORBUFINFO info = {};
    info.dwSize = sizeof info;
    ASSERT_NE(0, corBufGetInfo(b, &info));
    // 33 bits need 5 bytes, rounded up to a multiple of 4.
    EXPECT_EQ(8u, info.dwStride) << "33 bits padded to 4 bytes";
    void* p = nullptr;
    ASSERT_NE(0, corBufLock(b, CORBUF_LOCK_WRITE, &p));
    EXPECT_EQ(0, corBufFree(b)) << "not while it is locked";
    EXPECT_NE(0, corBufUnlock(b));
    // One lock allows one unlock; the second is refused.
    EXPECT_EQ(0, corBufUnlock(b));
    EXPECT_NE(0, corBufFree(b));
    EXPECT_EQ(0, corBufFree(b)) << "a stale id";
    // p still holds the address from the first lock, so the check for null shows that a failed
    // lock clears it.
    EXPECT_EQ(0, corBufLock(b, CORBUF_LOCK_READ, &p));
    EXPECT_EQ(nullptr, p);
}

} // namespace

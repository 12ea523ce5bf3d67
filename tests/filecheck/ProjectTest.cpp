// Project files: read and rendered by the document library, described and
// read by the file library, checked like a picture. The cover pictures are
// made by ImageMagick.
#include "FileCheckFixtures.h"
#include "FileChecks.h"
#include "corbase.h"
#include "corcomm.h"
#include "cordoc.h"
#include "corfile.h"
#include <gtest/gtest.h>
#include <array>
#include <cstring>

namespace {

using namespace filecheck;

// Writes small text projects and checks how three routes treat them: rendering through ICorDoc,
// reading through the file library, and the image check. For the pixel tests, render copies the
// library's buffer into a Preview and frees the buffer, and the tests then sample colours or count
// letter pixels in that copy. Damaged projects must be refused on opening and reported with one
// message. Several tests end by expecting corBufCount to be zero, so a helper that kept a buffer
// would make them fail.
const std::string kConvert = "/usr/bin/convert ";

// The text goes out byte for byte, so the line endings in the literal are the ones the parser
// meets. Projects and pictures share one folder because a picture= name is resolved against it.
std::string writeProject(const std::string& name, const std::string& text) {
    const std::string path = pathOf(name);
    EXPECT_TRUE(writeBytes(path, std::vector<std::uint8_t>(text.begin(), text.end())));
    return path;
}

// A rendered preview: 24-bit bottom-up rows of a corbase buffer.
struct Preview {
    int width = 0, height = 0;
    // Bytes from one row to the next, taken from the buffer's own description and not computed
    // from the width, as rows may carry padding.
    DWORD stride = 0;
    std::vector<std::uint8_t> rows;
    std::array<int, 3> at(int x, int y) const { // red, green, blue
        // Callers count y from the top while memory starts with the bottom row: in a 200-row
        // preview, y = 10 is found at row 189.
        const std::uint8_t* p = rows.data() + static_cast<size_t>(height - 1 - y) * stride + 3 * x;
        return {p[2], p[1], p[0]};
    }
};

bool render(const std::string& path, int width, int height, Preview& out) {
    ICorDoc doc;
    if (!doc.Open(path.c_str(), CORDOC_OPEN_PREVIEW)) return false;
    CORBUF buffer = 0;
    if (!doc.RenderPreviewImage(&buffer, width, height, CORDOC_PREVIEW_STANDARD)) return false;
    CORBUFINFO info = {};
    info.dwSize = sizeof info;
    void* p = nullptr;
    // The order matters: the lock is tried last, so ok is true only when the buffer is locked, and
    // the unlock below always has a lock to match.
    const bool ok = corBufGetInfo(buffer, &info) && info.nBits == 24 && corBufLock(buffer, CORBUF_LOCK_READ, &p);
    if (ok) {
        out.width = info.nWidth;
        out.height = info.nHeight;
        out.stride = info.dwStride;
        // A full copy, so the Preview stays usable after the buffer is unlocked and freed.
        out.rows.assign(static_cast<std::uint8_t*>(p), static_cast<std::uint8_t*>(p) + info.dwBytes);
        corBufUnlock(buffer);
    }
    // Reached whether or not the copy was made, so a buffer of an unexpected depth is released
    // too.
    corBufFree(buffer);
    return ok;
}

std::array<int, 3> rgb(int r, int g, int b) { return {r, g, b}; }

// Pixels of the title's letters: near white, in the band at the canvas' foot.
int lettersIn(const Preview& p, int top, int bottom) {
    // Rows run from top up to but not including bottom, counted from the top of the picture.
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < p.width; ++x) {
            const auto c = p.at(x, y);
            // Adds 1 when all three channels are bright. The cover's E01010 has a red of 224 but a
            // green of 16, so it never counts as a letter.
            n += c[0] > 200 && c[1] > 200 && c[2] > 200;
        }
    return n;
}

class ProjectPreview : public ::testing::Test {
protected:
    void SetUp() override {
        cover = make("cover.png", kConvert + "-size 90x90 xc:'#e01010' PNG24:{out}");
        // A fatal failure in SetUp makes googletest skip the test body, so no pixel is compared
        // without a proper cover.
        ASSERT_FALSE(cover.empty());
        ASSERT_EQ("90 90 E01010", identify(cover, "%w %h %[hex:p{10,10}]"));
    }
    std::string cover;
};

// A 640 x 360 canvas in a 200 x 200 preview (the check's square): 112
// rows of canvas between two margins; the 90 x 90 cover fitted to 112 x
// 112 in its middle; the title in the band along the foot (18 rows).
TEST_F(ProjectPreview, DrawsTheCanvasTheCoverAndTheTitle) {
    const std::string path = writeProject("summer.upx", "KORVANE PROJECT 1\r\nkind=upx\r\ntitle=Summer in Lisbon\r\n"
                                                        "canvas=640x360\r\nbackground=2040A0\r\npicture=cover.png\r\n");
    Preview p;
    ASSERT_TRUE(render(path, 200, 200, p));
    ASSERT_EQ(200, p.width);
    ASSERT_EQ(200, p.height);
    // The scale is 200 / 640 = 0.3125, so 360 rows become 112 and the margins are (200 - 112) / 2
    // = 44 each. The canvas covers rows 44 to 155.
    EXPECT_EQ(rgb(32, 32, 32), p.at(100, 10)) << "margin above the canvas";
    EXPECT_EQ(rgb(32, 32, 32), p.at(100, 190)) << "margin below it";
    EXPECT_EQ(rgb(0x20, 0x40, 0xA0), p.at(20, 80)) << "the canvas colour beside the cover";
    EXPECT_EQ(rgb(0xE0, 0x10, 0x10), p.at(100, 80)) << "the cover, as ImageMagick made it";
    EXPECT_EQ(rgb(0xE0, 0x10, 0x10), p.at(50, 50));
    // The fitted cover spans columns 44 to 155, so x = 50 lies just inside it and x = 41 just
    // outside.
    EXPECT_EQ(rgb(0x20, 0x40, 0xA0), p.at(41, 50));
    EXPECT_EQ(rgb(16, 16, 16), p.at(2, 150)) << "the title band";
    // The band is the last 18 canvas rows, 138 to 155. The background, band and margins are all
    // too dark to count, so bright pixels here can only be letters.
    EXPECT_GT(lettersIn(p, 138, 156), 40) << "the title's letters";
    EXPECT_EQ(0, lettersIn(p, 0, 138));

    // Another title, other letters; none, no band.
    const std::string other = writeProject("other.upx", "KORVANE PROJECT 1\ntitle=W\ncanvas=640x360\n"
                                                        "background=2040A0\npicture=cover.png\n");
    Preview q;
    ASSERT_TRUE(render(other, 200, 200, q));
    EXPECT_NE(p.rows, q.rows);
    EXPECT_LT(lettersIn(q, 138, 156), lettersIn(p, 138, 156));
    const std::string plain = writeProject("plain.upx", "KORVANE PROJECT 1\ncanvas=640x360\nbackground=2040A0\n"
                                                        "picture=cover.png\n");
    Preview r;
    ASSERT_TRUE(render(plain, 200, 200, r));
    // The same spot that was band colour above now shows the canvas, and the cover reaches down
    // into those rows.
    EXPECT_EQ(rgb(0x20, 0x40, 0xA0), r.at(2, 150));
    EXPECT_EQ(rgb(0xE0, 0x10, 0x10), r.at(100, 150));
}

TEST_F(ProjectPreview, LeavesOutACoverThatIsMissing) {
    const std::string path =
        writeProject("lost.tpx", "KORVANE PROJECT 1\nkind=tpx\ncanvas=320x320\nbackground=108020\npicture=gone.png\n");
    ICorDoc doc;
    ASSERT_TRUE(doc.Open(path.c_str(), CORDOC_OPEN_HEADER));
    EXPECT_EQ(1, doc.GetVersion());
    EXPECT_STREQ("tpx", doc.GetKind());
    // The stored name is relative; the library returns it joined to the project's folder, even
    // though no such file exists.
    EXPECT_EQ(folder() + "gone.png", doc.GetPicture(0));
    CORBUF b = 0;
    EXPECT_EQ(0, doc.RenderPreviewImage(&b, 64, 64, CORDOC_PREVIEW_STANDARD)) << "opened for its lines only";
    Preview p;
    ASSERT_TRUE(render(path, 64, 64, p));
    // A square canvas fills the square preview without margins, so the centre would be cover if
    // there were one; 108020 is what remains.
    EXPECT_EQ(rgb(0x10, 0x80, 0x20), p.at(32, 32));
    EXPECT_EQ(0, corBufCount());
}

// The file library reads a project as the picture of its canvas: the same
// rows as the document library's rendering at that size.
TEST_F(ProjectPreview, ReadsAsAPictureOfItsCanvas) {
    const std::string path = writeProject("read.upx", "KORVANE PROJECT 1\ntitle=Read\ncanvas=96x64\n"
                                                      "background=2040A0\npicture=cover.png\n");
    HGLOBAL h = corFileGetFileData(path.c_str(), 0);
    ASSERT_NE(nullptr, h);
    CORFILEDATA d;
    // The description is copied out so that the handle can be unlocked at once; the handle itself
    // is still needed for the read below.
    std::memcpy(&d, GlobalLock(h), sizeof d);
    GlobalUnlock(h);
    EXPECT_TRUE(d.dwValid);
    EXPECT_EQ(static_cast<DWORD>(CORFILE_FMT_PROJECT), d.dwFormat);
    EXPECT_EQ(96u, d.dwWidth);
    EXPECT_EQ(64u, d.dwHeight);
    EXPECT_EQ(24u, d.dwBitDepth);
    CORFILEJOB job = {};
    // A row is 96 * 3 = 288 bytes, already a multiple of four, so no padding is needed and the
    // 18,432 bytes can be compared directly with the preview's rows.
    std::vector<std::uint8_t> pixels(96 * 3 * 64);
    job.dwWidth = 96, job.dwHeight = 64, job.dwBitDepth = 24, job.dwBytesPerPixel = 3;
    job.dwColor = d.dwColor, job.dwJobVersion = 1, job.pPixels = pixels.data();
    job.request.dwKind = CORFILE_REQ_IN_JOB, job.request.dwLayout = CORFILE_LAYOUT_DIB;
    // Only the embedded request is passed, yet the pixels land in the buffer named by the
    // surrounding job, so the job must outlive this call.
    EXPECT_EQ(CORFILE_READ_OK, corFileRead(h, &job.request, nullptr));
    corFileFreeFileData(h);
    Preview p;
    ASSERT_TRUE(render(path, 96, 64, p));
    EXPECT_EQ(p.rows, pixels);
}

TEST_F(ProjectPreview, PassesTheImageCheckAndFreesItsPreview) {
    const std::string path = writeProject("checked.TPX", "KORVANE PROJECT 1\nkind=tpx\ntitle=Checked\n"
                                                         "canvas=320x180\npicture=cover.png\n");
    MessageBoxes boxes;
    EXPECT_TRUE(ufnCheckImageFile(nullptr, path.c_str(), TRUE));
    EXPECT_TRUE(boxes.texts().empty());
    EXPECT_EQ(0, corBufCount()) << "the rendered preview is freed too";
}

struct DamagedCase {
    // Used for both the test name and the file name, which gives each case its own file.
    const char* name;
    const char* text;
};

class DamagedProject : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedProject, IsRefusedWith4019) {
    const DamagedCase& c = GetParam();
    const std::string path = writeProject(std::string("damaged_") + c.name + ".upx", c.text);
    ICorDoc doc;
    EXPECT_EQ(0, doc.Open(path.c_str(), CORDOC_OPEN_PREVIEW));
    MessageBoxes boxes;
    EXPECT_FALSE(ufnCheckImageFile(nullptr, path.c_str(), TRUE));
    // Every kind of damage gives the same single message, and a second box would fail the
    // comparison.
    EXPECT_EQ(std::vector<std::string>{sharedString(CORSTR_IMAGE_READ)}, boxes.texts());
    EXPECT_EQ(0, corBufCount());
}

// Most rows spoil one thing in an otherwise acceptable project. CutInAKey has a valid canvas, so
// it is the unfinished last line that must cause the refusal. HugeCanvas at 24 bits would need
// 60000 * 60000 * 3 = 10.8 billion bytes, more than a 32-bit size can hold.
INSTANTIATE_TEST_SUITE_P(
    , DamagedProject,
    ::testing::Values(DamagedCase{"NotAProject", "KORVANE PICTURE 1\ncanvas=640x360\n"},
                      DamagedCase{"LaterVersion", "KORVANE PROJECT 2\ncanvas=640x360\n"},
                      DamagedCase{"NoVersion", "KORVANE PROJECT \ncanvas=640x360\n"},
                      DamagedCase{"NoCanvas", "KORVANE PROJECT 1\ntitle=Nothing to draw on\n"},
                      DamagedCase{"HugeCanvas", "KORVANE PROJECT 1\ncanvas=60000x60000\n"},
                      DamagedCase{"CanvasJustTooWide", "KORVANE PROJECT 1\ncanvas=4097x16\n"},
                      DamagedCase{"TinyCanvas", "KORVANE PROJECT 1\ncanvas=0x360\n"},
                      DamagedCase{"CutInAKey", "KORVANE PROJECT 1\ncanvas=640x360\npictu"},
                      DamagedCase{"CutInTheCanvas", "KORVANE PROJECT 1\ncanv"},
                      DamagedCase{"BadColour", "KORVANE PROJECT 1\ncanvas=640x360\nbackground=blue\n"},
                      DamagedCase{"UnknownKind", "KORVANE PROJECT 1\nkind=zpx\ncanvas=640x360\n"},
                      DamagedCase{"Empty", ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

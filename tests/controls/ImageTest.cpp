// Image objects against real GDI+ and GDI under Wine: PNG fixtures made by
// code, drawn into memory DCs and read back pixel by pixel.
#include <gtest/gtest.h>
#include <string>
#include "CuGdiplusRef.h"
#include "DrawHelpers.h"
#include "ImageFixture.h"
#include "IuImage.h"

using fixture::Canvas;
using fixture::hex;

namespace {
// Ground of most canvases here, so a pixel that still equals it was not painted. colourOf further
// down also returns it for a load that failed, so no picture drawn there may be this blue.
constexpr COLORREF kBlue = RGB(0, 0, 255);

// An image object released at the end of the scope.
struct Image {
    // Creating the object already takes a GDI+ reference, before anything is loaded: two of these
    // alive make CuGdiplusRef::fnGetCount() 2.
    IuImage* p = ufnCreateImage();
    ~Image() {
        // The implicit copy would hold the same p and release it a second time, so helpers take an
        // Image by reference.
        if (p) p->fnRelease();
    }
    IuImage* operator->() const { return p; }
};

// Column k of a 10-pixel cell gets red 20 * k, so a pixel says which column
// of the cell drew it.
DWORD columns(int x, int) {
    // The value is laid out as 0xAARRGGBB: x 13 gives column 3 and red 60, and the largest red,
    // 180 for column 9, still fits its byte. The alpha byte is full, so the same function serves
    // opaque and alpha pictures.
    return 0xFF000000 | (static_cast<DWORD>(20 * (x % 10)) << 16) | 0x0000A0;
}

// Fills rc with a colour through the DC the object lends; false when it lends
// none or does not take it back.
bool fillThroughLentDc(const Image& img, const RECT& rc, COLORREF colour) {
    // Each DC that is lent must go back through fnReleaseDC; only a null one leaves early, since
    // there is nothing to return.
    HDC dc = img->fnGetDC();
    if (!dc) return false;
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rc, brush);
    // FillRect takes the brush as an argument and never selects it into the DC, so the brush can
    // go while the DC is still out.
    DeleteObject(brush);
    return img->fnReleaseDC(dc) != FALSE;
}

// gtest builds a new fixture object for each test, so folder and the pictures in it belong to one
// test and nothing is handed on to the next.
class ImageTest : public ::testing::Test {
protected:
    fixture::Folder folder;
    // Writes a w x h picture whose pixel (x, y) is px(x, y) and returns its full path. Red sits in
    // bits 16 to 23 of that value, unlike a COLORREF, which keeps red in the lowest byte.
    std::string png(const std::string& name, int w, int h, bool alpha, const fixture::Pixel& px) {
        std::string path = folder.file(name);
        // An ASSERT needs a function that returns void, so a failed write is only recorded here
        // and the path is returned all the same; the load that follows then fails too.
        EXPECT_TRUE(fixture::writePng(path, w, h, alpha, px)) << path;
        return path;
    }
};

TEST_F(ImageTest, OpaquePngIsOneBlockCopyOfItsPixels) {
    // No channel carries into the next one: the last pixel, x 3 and y 2, has red 0x10 + 0x80 =
    // 0x90 and blue 0x30 + 0xC0 = 0xF0.
    std::string path =
        png("opaque.png", 4, 3, false, [](int x, int y) { return 0x102030u + x * 0x40 + y * 0x400000; });
    Image img;
    // The arguments after the path are a mask path and the x, y, width and height of the cell to
    // cut out; null and zeros take the whole picture without a mask.
    ASSERT_TRUE(img->fnLoadFromFile(path.c_str(), nullptr, 0, 0, 0, 0));
    EXPECT_EQ(img->fnGetSize().cx, 4);
    EXPECT_EQ(img->fnGetSize().cy, 3);
    // An opaque object lends its own memory DC: the GDI bitmap it blits from.
    HDC own = img->fnGetDC();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(GetObjectType(own), static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_TRUE(img->fnReleaseDC(own));
    Canvas canvas(8, 8, kBlue);
    // Drawn at (2, 2), the 4 x 3 picture covers x 2 to 5 and y 2 to 4. The checks below read its
    // first and last pixel and the neighbours just left and right of it.
    ASSERT_TRUE(img->fnDraw(canvas.dc(), 2, 2, 0, 0));
    EXPECT_EQ(canvas.at(2, 2), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(canvas.at(5, 4), RGB(0x10 + 0x80, 0x20, 0x30 + 0xC0));
    EXPECT_EQ(canvas.at(1, 2), kBlue);
    EXPECT_EQ(canvas.at(6, 2), kBlue);
}

TEST_F(ImageTest, AlphaPngBlendsWithWhatTheDcHeld) {
    // Red at half alpha over blue; an opaque green column; a transparent one.
    std::string path = png("alpha.png", 3, 2, true, [](int x, int) -> DWORD {
        // The transparent column is white, not black, so a draw that ignored its alpha, or added
        // its colour without scaling it by alpha, would show up as white on the blue.
        return x == 0 ? 0x80FF0000 : x == 1 ? 0xFF00FF00 : 0x00FFFFFF;
    });
    Image img;
    ASSERT_TRUE(img->fnLoadFromFile(path.c_str(), nullptr, 0, 0, 0, 0));
    Canvas canvas(6, 4, kBlue);
    ASSERT_TRUE(img->fnDraw(canvas.dc(), 1, 1, 0, 0));
    // Alpha 0x80 is 128 of 255: red becomes 128 and the blue beneath keeps 255 - 128 = 127.
    // Rounding may differ by a little, hence similar() and not an exact comparison.
    EXPECT_TRUE(fixture::similar(canvas.at(1, 1), RGB(128, 0, 127))) << hex(canvas.at(1, 1));
    EXPECT_EQ(canvas.at(2, 1), RGB(0, 255, 0));
    EXPECT_EQ(canvas.at(3, 1), kBlue);
    EXPECT_EQ(canvas.at(0, 1), kBlue);
}

TEST_F(ImageTest, AlphaPictureDrawsBeyondTheScreensSize) {
    // an off-screen bitmap wider and taller than the 1024 x 768 screen
    std::string path = png("far.png", 4, 4, true, [](int, int) { return 0xFF00FF00u; });
    Image img;
    ASSERT_TRUE(img->fnLoadFromFile(path.c_str(), nullptr, 0, 0, 0, 0));
    Canvas canvas(1300, 900, kBlue);
    ASSERT_TRUE(img->fnDraw(canvas.dc(), 10, 10, 0, 0));
    // The far corner lands at (1200 + 3, 850 + 3), past the screen's size in both directions; x
    // 1204 is the first column outside the picture.
    ASSERT_TRUE(img->fnDraw(canvas.dc(), 1200, 850, 0, 0));
    EXPECT_EQ(canvas.at(1203, 853), RGB(0, 255, 0));
    EXPECT_EQ(canvas.at(1204, 853), kBlue);
    // 190 x 90 pixels hold 47 whole cells of 4 and a rest of 2 across, 22 and a rest of 2 down.
    // The pixel read below, (1289, 889), therefore lies in a cell cut on both sides.
    RECT beyond = {1100, 800, 1290, 890};
    ASSERT_TRUE(img->fnTile(canvas.dc(), &beyond, 0, 0, 0, 0));
    EXPECT_EQ(canvas.at(1289, 889), RGB(0, 255, 0));
}

TEST_F(ImageTest, MaskRedChannelLimitsTheAlpha) {
    std::string main = png("main.png", 3, 1, false, [](int, int) { return 0x00FF00u; });
    // red 0, 255 and 128; the mask's green and blue do not count
    std::string mask = png("main-M.png", 3, 1, false, [](int x, int) -> DWORD {
        // The pixel with red 0 has full green and blue, so a mask read by its brightness instead
        // of its red would leave something of the picture there.
        return x == 0 ? 0x00FFFF : x == 1 ? 0xFF0000 : 0x80FFFF;
    });
    Image img;
    ASSERT_TRUE(img->fnLoadFromFile(main.c_str(), mask.c_str(), 0, 0, 0, 0));
    Canvas canvas(3, 1, kBlue);
    ASSERT_TRUE(img->fnDraw(canvas.dc(), 0, 0, 0, 0));
    EXPECT_EQ(canvas.at(0, 0), kBlue);
    EXPECT_EQ(canvas.at(1, 0), RGB(0, 255, 0));
    // Mask red 0x80 acts as alpha 128: green 255 * 128 / 255 = 128, and 127 is left of the blue
    // ground.
    EXPECT_TRUE(fixture::similar(canvas.at(2, 0), RGB(0, 128, 127))) << hex(canvas.at(2, 0));
}

TEST_F(ImageTest, CellIsCutOutOfAStrip) {
    // four 2 x 2 cells stacked: cell s has blue 40 * (s + 1)
    std::string path = png("strip.png", 2, 8, false, [](int, int y) { return 40u * (y / 2 + 1); });
    Image img;
    // y 4 with height 2 cuts out cell 2, whose blue is 40 * 3 = 120. From here on the object knows
    // only the cell, so its size is 2 high and its own origin is the cell's corner.
    ASSERT_TRUE(img->fnLoadFromFolder(folder.path().c_str(), "strip.png", nullptr, 0, 4, 2, 2));
    EXPECT_EQ(img->fnGetSize().cy, 2);
    Canvas canvas(2, 2, RGB(0, 0, 0));
    img->fnDraw(canvas.dc(), 0, 0, 0, 0);
    EXPECT_EQ(canvas.at(1, 1), RGB(0, 0, 120));
    // h 0: the rest of the picture below y
    ASSERT_TRUE(img->fnLoadFromFile(path.c_str(), nullptr, 0, 2, 0, 0));
    // Of 8 rows, those from y 2 on remain: 8 - 2 = 6.
    EXPECT_EQ(img->fnGetSize().cy, 6);
}

TEST_F(ImageTest, DrawPartWithoutSizeDrawsTheWholePictureFromTheSource) {
    std::string path = png("part.png", 10, 1, false, columns);
    Image img;
    ASSERT_TRUE(img->fnLoadFromFile(path.c_str(), nullptr, 0, 0, 0, 0));
    Canvas canvas(12, 1, kBlue);
    // Source x is 3 and the size is 0 x 0. Canvas x 0 then shows picture column 3, red 60, and
    // canvas x 6 shows column 9, red 180, the last one the picture has.
    ASSERT_TRUE(img->fnDrawPart(canvas.dc(), 0, 0, 3, 0, 0, 0));
    EXPECT_EQ(GetRValue(canvas.at(0, 0)), 60);
    EXPECT_EQ(GetRValue(canvas.at(6, 0)), 180);
}

// One run of every TileTest: alpha chooses the format of the PNG that is written, and name becomes
// the end of the test's name, so it must be unique and made of letters, digits or underscores.
struct TileCase {
    const char* name;
    bool alpha;
};
// Inherits folder and png() from ImageTest and adds GetParam(), so each TEST_P below runs once per
// TileCase with the same expectations for both formats.
class TileTest : public ImageTest, public ::testing::WithParamInterface<TileCase> {};

TEST_P(TileTest, TwentyFiveWideWithATenPixelCellDrawsThreeColumnsTheLastFiveWide) {
    std::string path = png("tile.png", 10, 4, GetParam().alpha, columns);
    Image img;
    ASSERT_TRUE(img->fnLoadFromFile(path.c_str(), nullptr, 0, 0, 0, 0));
    Canvas canvas(40, 10, RGB(0, 255, 0));
    // Right and bottom are exclusive: the rectangle covers x 5 to 29 and y 2 to 5, which is two
    // whole cells and half of a third.
    RECT rc = {5, 2, 30, 6};
    ASSERT_TRUE(img->fnTile(canvas.dc(), &rc, 0, 0, 10, 4));
    // These are the first and last columns of the three tiles. At x 29 the cell column is (29 - 5)
    // % 10 = 4, so red is 80: the last tile is cut, not squeezed into the 5 pixels left.
    for (int x : {5, 14, 15, 24, 25, 29})
        EXPECT_EQ(GetRValue(canvas.at(x, 3)), 20 * ((x - 5) % 10)) << x;
    EXPECT_EQ(canvas.at(30, 3), RGB(0, 255, 0));
    EXPECT_EQ(canvas.at(4, 3), RGB(0, 255, 0));
    EXPECT_EQ(canvas.at(10, 6), RGB(0, 255, 0));
}

TEST_P(TileTest, EveryPixelOfTheRectangleComesFromItsPlaceInTheCellAndNoneOutside) {
    // red tells the cell column, blue the cell row
    std::string path = png("grid.png", 10, 4, GetParam().alpha, [](int x, int y) -> DWORD {
        // Blue runs from 20 to 140 and green stays 0, so no pixel of the picture can be mistaken
        // for the green ground.
        return 0xFF000000 | (static_cast<DWORD>(20 * x) << 16) | static_cast<DWORD>(40 * y + 20);
    });
    Image img;
    ASSERT_TRUE(img->fnLoadFromFile(path.c_str(), nullptr, 0, 0, 0, 0));
    // Exactly one cell; a cut in width only; 47 x 23, which cuts both ways with rests of 7 and 3;
    // and 57 x 37, with rests of 7 and 1.
    const RECT cases[] = {{0, 0, 10, 4}, {5, 2, 30, 6}, {3, 1, 50, 24}, {1, 1, 58, 38}};
    for (const RECT& rc : cases) {
        // A new canvas for each rectangle, or pixels painted for an earlier one would count as
        // drawn outside this one.
        Canvas canvas(60, 40, RGB(0, 255, 0));
        ASSERT_TRUE(img->fnTile(canvas.dc(), &rc, 0, 0, 10, 4));
        int wrong = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                const bool inside = x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
                // For the rectangle {5, 2, 30, 6}, pixel (17, 3) is cell column 12 % 10 = 2 and
                // cell row 1, so RGB(40, 0, 60) is wanted.
                const COLORREF want =
                    inside ? RGB(20 * ((x - rc.left) % 10), 0, 40 * ((y - rc.top) % 4) + 20) : RGB(0, 255, 0);
                // The comparison adds 0 or 1, so a bad tiling gives one failure with a count
                // instead of up to 2400 messages.
                wrong += canvas.at(x, y) != want;
            }
        EXPECT_EQ(wrong, 0) << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom;
    }
}

TEST_P(TileTest, NineCellCornersAtNaturalSizeAndTheCentreTiled) {
    // 30 x 30: the nine 10 x 10 parts have blue 20 * part (row-major) and
    // red 20 * column within the part.
    std::string path = png("nine.png", 30, 30, GetParam().alpha, [](int x, int y) -> DWORD {
        // Pixel (25, 12) is in part 1 * 3 + 2 = 5 and in column 5 of that part, which gives blue
        // 100 and red 100. The largest blue, 160 for part 8, still fits the byte.
        return 0xFF000000 | (static_cast<DWORD>(20 * (x % 10)) << 16) | (20 * ((y / 10) * 3 + x / 10));
    });
    Image img;
    ASSERT_TRUE(img->fnLoadFromFile(path.c_str(), nullptr, 0, 0, 0, 0));
    Canvas canvas(100, 60, RGB(0, 255, 0));
    RECT rc = {0, 0, 100, 60};
    // The picture is split into thirds of 10. In a 100 x 60 rectangle the corners keep 10 x 10,
    // which leaves 80 x 40 in the middle for the tiled parts.
    ASSERT_TRUE(img->fnPaint9CellAll(canvas.dc(), &rc));
    struct {
        // x and y are a canvas pixel; part and column say which pixel of the picture must be
        // there. For {19, 49, 4, 9} the centre's tiles start at x 10, so the column is (19 - 10) %
        // 10 = 9.
        int x, y, part, column;
    } expect[] = {
        {0, 0, 0, 0},   {9, 9, 0, 9},   {90, 0, 2, 0},  {99, 59, 8, 9}, {0, 50, 6, 0},
        {10, 0, 1, 0},  {89, 5, 1, 9},  {50, 55, 7, 0}, {5, 30, 3, 5},  {95, 30, 5, 5},
        {10, 10, 4, 0}, {19, 49, 4, 9}, {20, 10, 4, 0}, {89, 49, 4, 9},
    };
    for (auto& e : expect) {
        COLORREF c = canvas.at(e.x, e.y);
        EXPECT_EQ(GetBValue(c), 20 * e.part) << e.x << "," << e.y;
        EXPECT_EQ(GetRValue(c), 20 * e.column) << e.x << "," << e.y;
    }
}

// Each TileTest runs under names ending in Opaque and Alpha; the lambda supplies that ending from
// TileCase::name.
INSTANTIATE_TEST_SUITE_P(Roads, TileTest,
                         ::testing::Values(TileCase{"Opaque", false}, TileCase{"Alpha", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageTest, NineCellsFollowTheRectangleAndWhatIsDrawnOnThePicture) {
    // corners blue, everything else red, in ARGB: the road that composes once
    std::string path = png("ninea.png", 30, 30, true, [](int x, int y) -> DWORD {
        return (x / 10 != 1 && y / 10 != 1) ? 0xFF0000FFu : 0xFFFF0000u;
    });
    Image img;
    ASSERT_TRUE(img->fnLoadFromFile(path.c_str(), nullptr, 0, 0, 0, 0));
    // Smaller and then back to the first width: a result kept from the previous size would put the
    // corner in the wrong place or leave the outside painted.
    for (int width : {100, 40, 100}) {
        Canvas canvas(120, 50, RGB(0, 255, 0));
        RECT rc = {0, 0, width, 40};
        ASSERT_TRUE(img->fnPaint9CellAll(canvas.dc(), &rc));
        EXPECT_EQ(canvas.at(width - 1, 39), RGB(0, 0, 255)) << width;
        // One pixel left of the 10-wide corner, where the edge part must begin; the next check
        // reads the first column outside the rectangle.
        EXPECT_EQ(canvas.at(width - 11, 39), RGB(255, 0, 0)) << width;
        EXPECT_EQ(canvas.at(width, 39), RGB(0, 255, 0)) << width;
    }
    // Whitens the centre part of the loaded picture itself, through its own DC and without another
    // load.
    ASSERT_TRUE(fillThroughLentDc(img, RECT{10, 10, 20, 20}, RGB(255, 255, 255)));
    Canvas canvas(120, 50, RGB(0, 255, 0));
    // The same size as the last round of the loop, so a composition kept from that round would
    // still show red at (50, 20).
    RECT rc = {0, 0, 100, 40};
    ASSERT_TRUE(img->fnPaint9CellAll(canvas.dc(), &rc));
    EXPECT_EQ(canvas.at(50, 20), RGB(255, 255, 255));
}

TEST_F(ImageTest, ACellClampedToNothingNeverLoops) {
    std::string path = png("clamp.png", 10, 10, false, columns);
    Image img;
    ASSERT_TRUE(img->fnLoadFromFile(path.c_str(), nullptr, 0, 0, 0, 0));
    Canvas canvas(50, 50, kBlue);
    RECT rc = {0, 0, 50, 50};
    // The picture is 10 wide, so a cell at x 10 has no columns left, and a tile step of 0 would
    // never reach the right edge. The next line does the same for rows, and the 2 x 2 cell after
    // it has thirds of 0 pixels.
    EXPECT_FALSE(img->fnTile(canvas.dc(), &rc, 10, 0, 5, 5));
    EXPECT_FALSE(img->fnTile(canvas.dc(), &rc, 0, 10, 0, 0));
    EXPECT_FALSE(img->fnPaint9Cell(canvas.dc(), &rc, 0, 0, 2, 2));
}

TEST_F(ImageTest, SameFileTwiceIsReadOnceAndAnotherPathReplacesTheCache) {
    std::string a = png("a.png", 2, 2, false, [](int, int) { return 0x112233u; });
    std::string b = png("b.png", 2, 2, false, [](int, int) { return 0x445566u; });
    Image img;
    ASSERT_TRUE(img->fnLoadFromFolder(folder.path().c_str(), "a.png", nullptr, 0, 0, 0, 0));
    // GDI+ keeps a picture's file open while the picture lives, so the cached
    // file may refuse to go; either way the second load must not need it.
    DeleteFileA(a.c_str());
    // The name differs only in case and must still find the kept picture, as file names on Windows
    // do not distinguish case.
    EXPECT_TRUE(img->fnLoadFromFolder(folder.path().c_str(), "A.PNG", nullptr, 0, 0, 0, 0));
    ASSERT_TRUE(img->fnLoadFromFolder(folder.path().c_str(), "b.png", nullptr, 0, 0, 0, 0));
    // b replaced a in the cache: a is let go and is read again, now missing.
    EXPECT_TRUE(DeleteFileA(a.c_str()) || GetFileAttributesA(a.c_str()) == INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(img->fnLoadFromFolder(folder.path().c_str(), "a.png", nullptr, 0, 0, 0, 0));
    // A load that fails leaves the object empty; the picture of b.png, loaded just before, does
    // not stay in it.
    EXPECT_FALSE(img->fnIsValid());
}

TEST_F(ImageTest, ReleasingTheLastImageStopsGdiplusAndEmptiesTheCaches) {
    std::string a = png("a.png", 2, 2, false, [](int, int) { return 0x112233u; });
    // Later counts are absolute, so an image still alive from an earlier test in this process
    // would spoil them; stop here in that case.
    ASSERT_EQ(CuGdiplusRef::fnGetCount(), 0);
    {
        Image first, second;
        EXPECT_EQ(CuGdiplusRef::fnGetCount(), 2);
        ASSERT_TRUE(first->fnLoadFromFile(a.c_str(), nullptr, 0, 0, 0, 0));
    }
    EXPECT_EQ(CuGdiplusRef::fnGetCount(), 0);
    // The deletion can only work if nothing holds the file open any more. With the file gone, the
    // load below would succeed only from a picture that outlived the last release.
    ASSERT_TRUE(DeleteFileA(a.c_str()));
    Image again;
    EXPECT_EQ(CuGdiplusRef::fnGetCount(), 1);
    EXPECT_FALSE(again->fnLoadFromFile(a.c_str(), nullptr, 0, 0, 0, 0));
}

// Pictures decoded once are kept for the process (a dialog opened again
// decodes nothing); a file written anew since is read anew.
TEST_F(ImageTest, AFileWrittenAgainIsReadAgainAfterEveryImageWasReleased) {
    const std::string a = png("again.png", 3, 2, false, [](int, int) { return 0x112233u; });
    // Loads and draws with an object of its own and releases it on return, so between two calls no
    // image made here is alive. A failed load gives kBlue; otherwise the result is the last pixel
    // of the 3 x 2 picture.
    auto colourOf = [&] {
        Image img;
        if (!img->fnLoadFromFile(a.c_str(), nullptr, 0, 0, 0, 0)) return kBlue;
        Canvas canvas(4, 4, kBlue);
        img->fnDraw(canvas.dc(), 0, 0, 0, 0);
        return canvas.at(2, 1);
    };
    EXPECT_EQ(colourOf(), RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(colourOf(), RGB(0x11, 0x22, 0x33)) << "kept pixels drawn as the file's";
    // Same size, other pixels, a later time of writing.
    FILETIME written = {};
    {
        // The time of writing is read before the file is replaced, as the new time is built from
        // it.
        HANDLE f = CreateFileA(a.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        GetFileTime(f, nullptr, nullptr, &written);
        CloseHandle(f);
    }
    png("again.png", 3, 2, false, [](int, int) { return 0x445566u; });
    // SetFileTime needs a handle with the right to write attributes; the contents are not opened
    // for writing.
    HANDLE f = CreateFileA(a.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // A FILETIME is a 64-bit count of 100 ns steps in two halves. Joining them lets the addition
    // carry from the low half into the high one.
    ULARGE_INTEGER later = {{written.dwLowDateTime, written.dwHighDateTime}};
    later.QuadPart += 20000000; // two seconds
    FILETIME moved = {later.LowPart, later.HighPart};
    // Set by hand because two writes this close together could bear the same time, and the size is
    // the same too, which would leave nothing to tell the files apart by.
    SetFileTime(f, nullptr, nullptr, &moved);
    CloseHandle(f);
    EXPECT_EQ(colourOf(), RGB(0x44, 0x55, 0x66));
    ASSERT_TRUE(DeleteFileA(a.c_str()));
    EXPECT_EQ(colourOf(), kBlue) << "a file that is gone is not drawn from memory";
}

TEST_F(ImageTest, FreeEmptiesTheObjectButKeepsItsSize) {
    std::string a = png("a.png", 5, 7, true, [](int, int) { return 0xFF112233u; });
    Image img;
    ASSERT_TRUE(img->fnLoadFromFile(a.c_str(), nullptr, 0, 0, 0, 0));
    EXPECT_TRUE(img->fnIsValid());
    // Drops the pixels, not the object: it can still be asked for its size, while fnDraw must
    // return false and leave the canvas alone.
    img->fnFree();
    EXPECT_FALSE(img->fnIsValid());
    EXPECT_EQ(img->fnGetSize().cx, 5);
    EXPECT_EQ(img->fnGetSize().cy, 7);
    Canvas canvas(8, 8, kBlue);
    EXPECT_FALSE(img->fnDraw(canvas.dc(), 0, 0, 0, 0));
    EXPECT_EQ(canvas.at(0, 0), kBlue);
}

struct BadFileCase {
    const char* name;
    const char* bytes; // null: no file at all
};
// Adds the bad-file cases to ImageTest. Both ways of loading, through an image object and through
// ufnLoadBitmapFile, must report failure for each of them.
class BadFileTest : public ImageTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFileTest, GivesNothingAndNeverFaults) {
    std::string path = folder.file("bad.png");
    if (GetParam().bytes) {
        ASSERT_TRUE(fixture::writeBytes(path, GetParam().bytes));
    }
    Image img;
    EXPECT_FALSE(img->fnLoadFromFile(path.c_str(), nullptr, 0, 0, 0, 0));
    EXPECT_FALSE(img->fnIsValid());
    EXPECT_EQ(ufnLoadBitmapFile(folder.path().c_str(), "bad.png"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, BadFileTest,
                         ::testing::Values(BadFileCase{"Missing", nullptr}, BadFileCase{"Empty", ""},
                                           BadFileCase{"NotAPicture", "this is not a picture at all"},
                                           BadFileCase{"TruncatedPng",
                                                       "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageTest, PathsThatDoNotFitAreRefusedNeverCut) {
    // A real file whose path is cut at 259 characters must not be what loads.
    std::string folderPath = folder.path();
    // Makes folder and name 300 characters together. The folder's own path must be well below 259
    // characters, or there would be no name left to cut.
    std::string longName(300 - folderPath.size(), 'n');
    // 259 characters and the closing null fill a buffer of MAX_PATH, 260. With a folder path of 60
    // characters, longName has 240 and shortName the first 199 of them.
    std::string cutTo = (folderPath + longName).substr(0, 259);
    std::string shortName = cutTo.substr(folderPath.size());
    // The picture stands exactly where a cut path would point, so a loader that shortened the path
    // would succeed and be noticed.
    png(shortName, 2, 2, false, [](int, int) { return 0x112233u; });
    Image img;
    EXPECT_FALSE(img->fnLoadFromFolder(folderPath.c_str(), longName.c_str(), nullptr, 0, 0, 0, 0));
    EXPECT_FALSE(img->fnLoadFromFile((folderPath + longName).c_str(), nullptr, 0, 0, 0, 0));
    EXPECT_EQ(ufnLoadBitmapFile(folderPath.c_str(), longName.c_str()), nullptr);
    // The longest path that fits still loads.
    EXPECT_TRUE(img->fnLoadFromFile(cutTo.c_str(), nullptr, 0, 0, 0, 0));
    // A mask path that does not fit fails the load too.
    EXPECT_FALSE(img->fnLoadFromFolder(folderPath.c_str(), shortName.c_str(), longName.c_str(), 0, 0, 0, 0));
}

TEST_F(ImageTest, LoadBitmapFileGivesAGdiBitmapFromTheImageFolderByDefault) {
    // A null folder means the module's image folder, so this test needs the skin files in place.
    HBITMAP bmp = ufnLoadBitmapFile(nullptr, "dEDUUser\\CuButtonEx\\Button.png");
    ASSERT_NE(bmp, nullptr);
    SIZE size = {};
    EXPECT_TRUE(ufnGetBitmapSize(bmp, &size));
    EXPECT_GT(size.cx, 0);
    EXPECT_EQ(size.cy % 4, 0);
    DeleteObject(bmp);
    // The bitmap is a plain GDI object that belongs to the caller; the GDI+ reference used to
    // decode it has already been given back.
    EXPECT_EQ(CuGdiplusRef::fnGetCount(), 0);
}

TEST_F(ImageTest, BlankPictureTakesDrawingThroughItsLentDc) {
    Image img;
    ASSERT_TRUE(img->fnCreateBlank(6, 4));
    ASSERT_TRUE(fillThroughLentDc(img, RECT{0, 0, 6, 4}, RGB(255, 0, 0)));
    Canvas canvas(6, 4, kBlue);
    ASSERT_TRUE(img->fnDraw(canvas.dc(), 0, 0, 0, 0));
    EXPECT_EQ(canvas.at(5, 3), RGB(255, 0, 0));
    HBITMAP copy = nullptr;
    // The copy belongs to the caller and is deleted below, apart from the picture, which img
    // releases itself.
    ASSERT_TRUE(img->fnCreateDibSection(24, &copy));
    SIZE size = {};
    ufnGetBitmapSize(copy, &size);
    EXPECT_EQ(size.cx, 6);
    DeleteObject(copy);
}

TEST_F(ImageTest, ResourceBitmapLoadsAsAnAlphaPictureWithItsMaskCell) {
    // the system's own check-box bitmap stands in for a resource module's
    HBITMAP system = static_cast<HBITMAP>(LoadImageA(nullptr, MAKEINTRESOURCEA(32759 /* OBM_CHECKBOXES */),
                                                     IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(system, nullptr);
    SIZE natural = {};
    ufnGetBitmapSize(system, &natural);
    DeleteObject(system);
    Image img;
    // The arguments are module, bitmap id, mask id and the cell; a null module means the system's
    // own bitmaps, and mask id 0 means no mask.
    ASSERT_TRUE(img->fnLoadFromResource(nullptr, 32759, 0, 0, 0, 0, 0));
    EXPECT_EQ(img->fnGetSize().cx, natural.cx);
    EXPECT_EQ(img->fnGetSize().cy, natural.cy);
    HBITMAP copy = nullptr;
    ASSERT_TRUE(img->fnCreateHBitmap(&copy));
    SIZE size = {};
    ufnGetBitmapSize(copy, &size);
    EXPECT_EQ(size.cx, natural.cx);
    DeleteObject(copy);
    // a cell of it, masked by itself: only what has red stays
    ASSERT_TRUE(img->fnLoadFromResource(nullptr, 32759, 32759, 0, 0, 4, 4));
    EXPECT_EQ(img->fnGetSize().cx, 4);
    // The test program has no bitmap with this id. The load must fail and also drop the cell that
    // was loaded just before.
    EXPECT_FALSE(img->fnLoadFromResource(GetModuleHandleA(nullptr), 31999, 0, 0, 0, 0, 0));
    EXPECT_FALSE(img->fnIsValid());
}

TEST_F(ImageTest, AttachedBitmapIsCopiedSoTheCallerMayDeleteIt) {
    Canvas source(3, 3, RGB(10, 200, 30));
    HBITMAP bmp = static_cast<HBITMAP>(GetCurrentObject(source.dc(), OBJ_BITMAP));
    // The canvas's bitmap is still selected into its DC and belongs to the canvas, so a copy is
    // made that this test may delete itself.
    HBITMAP own = static_cast<HBITMAP>(CopyImage(bmp, IMAGE_BITMAP, 0, 0, 0));
    Image img;
    ASSERT_TRUE(img->fnAttachBitmap(own, nullptr));
    // Deleted before the draw, so the pixels read below can only come from the object's own copy.
    DeleteObject(own);
    Canvas canvas(3, 3, kBlue);
    ASSERT_TRUE(img->fnDraw(canvas.dc(), 0, 0, 0, 0));
    EXPECT_EQ(canvas.at(2, 2), RGB(10, 200, 30));
}

TEST_F(ImageTest, PaletteOfAnIndexedPictureIsReadAndReplaced) {
    // BITMAPINFO declares a single colour, so this struct places all four directly behind the
    // header, where the palette is read.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colors[4];
    } info = {};
    info.h.biSize = sizeof info.h;
    // Rows of a DIB are padded to 4 bytes; four 8-bit pixels fill one row exactly, so bits needs
    // no padding.
    info.h.biWidth = 4;
    info.h.biHeight = 1;
    info.h.biPlanes = 1;
    info.h.biBitCount = 8;
    // A 0 here would mean the full 256 colours of an 8-bit picture and lead reads past the end of
    // the struct.
    info.h.biClrUsed = 4;
    for (int i = 0; i < 4; ++i)
        info.colors[i] = RGBQUAD{BYTE(i * 10), BYTE(i * 20), BYTE(i * 30), 0};
    BYTE bits[4] = {0, 1, 2, 3};
    Image img;
    ASSERT_TRUE(img->fnAttachDib(reinterpret_cast<BITMAPINFO*>(&info), bits));
    MVX_ARGB read[4] = {};
    ASSERT_TRUE(img->fnGetPalette(read, 4));
    // RGBQUAD lists blue first: entry 2 is blue 20, green 40 and red 60, which reads as 0x3C2814
    // in ARGB order. The alpha byte is masked off because the source leaves it 0.
    EXPECT_EQ(read[2] & 0xFFFFFF, 0x3C2814u);
    const COLORREF colors[4] = {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), RGB(10, 11, 12)};
    ASSERT_TRUE(img->fnSetPaletteRGB(colors, 4));
    // Changes only the alpha of entry 1; its colour stays as fnSetPaletteRGB set it, and entry 0
    // keeps the full alpha that call gives.
    ASSERT_TRUE(img->fnSetPaletteAlpha(1, 0x40));
    ASSERT_TRUE(img->fnGetPalette(read, 4));
    EXPECT_EQ(read[0], 0xFF010203u);
    EXPECT_EQ(read[1], 0x40040506u);
    // Valid entries are 0 to 3; the two calls try the first index past either end.
    EXPECT_FALSE(img->fnSetPaletteEntry(4, 0));
    EXPECT_FALSE(img->fnSetPaletteEntry(-1, 0));
}
} // namespace

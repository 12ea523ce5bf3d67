// The renderer's tables, and the skin's glyphs where the tables put them.
#include <gtest/gtest.h>
#include "CTimeCodeDigits.h"
#include "afxhandles.h"

// Comparisons for the checks (the types are the platform's and the renderer's).
static bool operator==(const TimeCodeCell& a, const TimeCodeCell& b) {
    return a.x == b.x && a.y == b.y && a.cx == b.cx && a.cy == b.cy;
}
// Lets a failed check print the cell readably, for example 88,-3 13x9 for the normal up arrow.
static std::ostream& operator<<(std::ostream& os, const TimeCodeCell& c) {
    return os << c.x << ',' << c.y << ' ' << c.cx << 'x' << c.cy;
}
static bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
static std::ostream& operator<<(std::ostream& os, const RECT& r) {
    return os << '{' << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << '}';
}

namespace {
// Asks the DC for its selected bitmap, so the tests can identify a loaded image by its size
// without needing its handle.
SIZE selectedBitmapSize(HDC dc) {
    BITMAP bm = {};
    ::GetObjectA(::GetCurrentObject(dc, OBJ_BITMAP), sizeof bm, &bm);
    return {bm.bmWidth, bm.bmHeight};
}

// The skin's lit-segment colour is a light blue; unlit ones are dark.
bool lit(COLORREF c) {
    // Both channels must pass. Probes have to stay inside the bitmap: GetPixel returns CLR_INVALID
    // outside it, and its bytes all read as 255.
    return GetBValue(c) > 200 && GetGValue(c) > 150;
}
} // namespace

TEST(TimeCodeDigits, CellTablesOfBothVariants) {
    // Cells 0 to 5 are the big digits, 6 and 7 the small ones, 8 and 9 the arrows. The up arrow's
    // y of -3 is possible because cells are measured from the digits' origin, which lies inside
    // the background.
    const TimeCodeCell normal[10] = {{0, 0, 8, 13},   {8, 0, 8, 13},  {24, 0, 8, 13}, {32, 0, 8, 13},
                                     {48, 0, 8, 13},  {56, 0, 8, 13}, {69, 0, 7, 13}, {76, 0, 7, 13},
                                     {88, -3, 13, 9}, {88, 7, 13, 9}};
    // Here the gap between pairs is 4 instead of 8, and the arrows start at 74, directly where the
    // last digit ends (67 + 7).
    const TimeCodeCell small[10] = {{0, 0, 8, 13},  {8, 0, 8, 13},  {20, 0, 8, 13}, {28, 0, 8, 13},
                                    {40, 0, 8, 13}, {48, 0, 8, 13}, {60, 0, 7, 13}, {67, 0, 7, 13},
                                    {74, 2, 7, 5},  {74, 8, 7, 5}};
    CTimeCodeDigits r;
    // One object is switched back and forth, so the table must be chosen from m_bSmall on each
    // call and not remembered from the first.
    for (int cell = 0; cell < 10; ++cell) {
        r.m_bSmall = FALSE;
        EXPECT_EQ(r.fnGetCellRect(cell), normal[cell]) << "normal " << cell;
        r.m_bSmall = TRUE;
        EXPECT_EQ(r.fnGetCellRect(cell), small[cell]) << "small " << cell;
    }
    // An index just past either end gives an empty cell.
    EXPECT_EQ(r.fnGetCellRect(10), (TimeCodeCell{0, 0, 0, 0}));
    EXPECT_EQ(r.fnGetCellRect(-1), (TimeCodeCell{0, 0, 0, 0}));
}

// In both variants the six big and two small digit cells run left to right
// without overlapping, each the size of the glyph it shows, inside the
// background; the arrows' column ends inside it too.
TEST(TimeCodeDigits, CellsRunLeftToRightInsideTheBackground) {
    for (BOOL small : {FALSE, TRUE}) {
        SCOPED_TRACE(small ? "small" : "normal");
        CTimeCodeDigits r;
        r.m_bSmall = small;
        r.m_bEditable = TRUE;
        const RECT bg = r.fnGetBackgroundRect();
        // Right edge of the previous cell. Touching is allowed: cell 0 ends at 8 and cell 1 starts
        // there.
        int right = 0;
        for (int cell = 0; cell < 8; ++cell) {
            const TimeCodeCell c = r.fnGetCellRect(cell);
            // The cell argument picks the big or the small glyph, so the glyph's size must follow
            // the cell's: 8 wide for cells 0 to 5, 7 wide for 6 and 7.
            const TimeCodeCell glyph = r.fnGetGlyphRect(8, cell);
            EXPECT_GE(c.x, right) << cell;
            EXPECT_EQ(c.cx, glyph.cx) << cell;
            EXPECT_EQ(c.cy, glyph.cy) << cell;
            EXPECT_GE(c.y, bg.top) << cell;
            EXPECT_LE(c.y + c.cy, bg.bottom) << cell;
            right = c.x + c.cx;
        }
        EXPECT_LE(right, bg.right);
        // The two arrows share a column, so both are held against the last digit's edge and not
        // against each other. In the normal size they span 88 to 101 of 105.
        for (int cell : {8, 9}) {
            const TimeCodeCell c = r.fnGetCellRect(cell);
            EXPECT_GE(c.x, right) << "arrows after the digits";
            EXPECT_LE(c.x + c.cx, bg.right) << cell;
        }
    }
}

TEST(TimeCodeDigits, GlyphSourcePositions) {
    CTimeCodeDigits r;
    for (int g = 0; g <= 9; ++g) {
        for (int cell = 0; cell < 6; ++cell) {
            TimeCodeCell p = r.fnGetGlyphRect(g, cell);
            // Big glyphs are 8 wide with a dark column between them, hence the pitch of 9. Digit 9
            // starts at 82 and ends at 90, inside the 91-pixel strip.
            EXPECT_EQ(p.x, 9 * g + 1);
            EXPECT_EQ(p.y, 1);
        }
        for (int cell : {6, 7}) {
            TimeCodeCell p = r.fnGetGlyphRect(g, cell);
            // Small glyphs are 7 wide, so the pitch is 8. Their row starts at 15, below the 13
            // rows of big glyphs that begin at 1.
            EXPECT_EQ(p.x, 8 * g + 1);
            EXPECT_EQ(p.y, 15);
        }
    }
    // Arrow pictures lie to the right of the editable background, from x 105 or 85. Odd glyphs
    // take the left column and even ones the next, 13 or 7 further on. Glyph numbers do not follow
    // the rows: 19 and 20 sit above 17 and 18.
    struct Arrow {
        int glyph;
        int normalX, normalY, smallX, smallY;
    } arrows[] = {
        {13, 105, 0, 85, 0},   {14, 118, 0, 92, 0},   {15, 105, 9, 85, 5},   {16, 118, 9, 92, 5},
        {19, 105, 18, 85, 10}, {20, 118, 18, 92, 10}, {17, 105, 27, 85, 15}, {18, 118, 27, 92, 15},
    };
    for (const Arrow& a : arrows) {
        r.m_bSmall = FALSE;
        TimeCodeCell n = r.fnGetGlyphRect(a.glyph, 8);
        EXPECT_EQ(n.x, a.normalX) << a.glyph;
        EXPECT_EQ(n.y, a.normalY) << a.glyph;
        r.m_bSmall = TRUE;
        TimeCodeCell s = r.fnGetGlyphRect(a.glyph, 8);
        EXPECT_EQ(s.x, a.smallX) << a.glyph;
        EXPECT_EQ(s.y, a.smallY) << a.glyph;
    }
    // A glyph number without a picture gives an empty rectangle.
    EXPECT_EQ(r.fnGetGlyphRect(11, 0), (TimeCodeCell{0, 0, 0, 0}));
}

TEST(TimeCodeDigits, BackgroundsOfEveryVariant) {
    // src is the place in the frame image and dst the place in the window, at the origin and of
    // equal size, so the copy is unscaled. For editable variants the second background lies below
    // the four arrow rows: 27 + 9 = 36 normal, 15 + 5 = 20 small. Without arrows it follows the
    // first directly, at 21 or 16.
    struct Case {
        BOOL small, editable, primary;
        RECT src, dst;
    } cases[] = {
        {FALSE, TRUE, TRUE, {0, 0, 105, 21}, {0, 0, 105, 21}},
        {FALSE, TRUE, FALSE, {0, 36, 105, 57}, {0, 0, 105, 21}},
        {FALSE, FALSE, TRUE, {0, 0, 90, 21}, {0, 0, 90, 21}},
        {FALSE, FALSE, FALSE, {0, 21, 90, 42}, {0, 0, 90, 21}},
        {TRUE, TRUE, TRUE, {0, 0, 85, 16}, {0, 0, 85, 16}},
        {TRUE, TRUE, FALSE, {0, 20, 85, 36}, {0, 0, 85, 16}},
        {TRUE, FALSE, TRUE, {0, 0, 78, 16}, {0, 0, 78, 16}},
        {TRUE, FALSE, FALSE, {0, 16, 78, 32}, {0, 0, 78, 16}},
    };
    for (const Case& c : cases) {
        CTimeCodeDigits r;
        r.m_bSmall = c.small;
        r.m_bEditable = c.editable;
        r.m_bPrimaryBackground = c.primary;
        EXPECT_EQ(r.fnGetBackgroundSrcRect(), c.src);
        EXPECT_EQ(r.fnGetBackgroundRect(), c.dst);
    }
}

TEST(TimeCodeDigits, LendsTheDigitStripOnceAtATime) {
    afx::unique_hdc_window screen = afx::unique_hdc_window::get(nullptr);
    CTimeCodeDigits r;
    EXPECT_FALSE(r.fnBeginDigits(screen.get())) << "nothing loaded yet";
    EXPECT_EQ(r.fnGetDigitsDC(), nullptr);
    ASSERT_TRUE(r.fnLoadDigits());
    // Loading again is harmless and still reports success.
    EXPECT_TRUE(r.fnLoadDigits());
    ASSERT_TRUE(r.fnBeginDigits(screen.get()));
    HDC dc = r.fnGetDigitsDC();
    ASSERT_NE(dc, nullptr);
    // The size follows from the glyph tables: ten pitches of 9 plus a margin make 91, and the
    // small row's 15 + 13 plus a margin make 29.
    SIZE size = selectedBitmapSize(dc);
    EXPECT_EQ(size.cx, 91);
    EXPECT_EQ(size.cy, 29);
    EXPECT_FALSE(r.fnBeginDigits(screen.get())) << "a second begin closes the open DC";
    EXPECT_EQ(r.fnGetDigitsDC(), nullptr);
    // The refused begin left nothing open, so the next one succeeds. Callers must pair each
    // successful begin with an end.
    EXPECT_TRUE(r.fnBeginDigits(screen.get()));
    r.fnEndDigits();
    EXPECT_EQ(r.fnGetDigitsDC(), nullptr);
}

TEST(TimeCodeDigits, FrameImageOfTheFirstVariantStays) {
    afx::unique_hdc_window screen = afx::unique_hdc_window::get(nullptr);
    CTimeCodeDigits r;
    // The flags must be set before the first fnBeginTag, since that call settles which image is
    // used.
    r.m_bSmall = TRUE;
    r.m_bEditable = TRUE;
    ASSERT_TRUE(r.fnBeginTag(screen.get()));
    SIZE size = selectedBitmapSize(r.fnGetTagDC());
    // The small editable image: 85 of background plus two arrow columns of 7 is 99, and the second
    // background's 20 + 16 is 36.
    EXPECT_EQ(size.cx, 99);
    EXPECT_EQ(size.cy, 36);
    EXPECT_FALSE(r.fnBeginTag(screen.get()));
    EXPECT_EQ(r.fnGetTagDC(), nullptr);
    // The normal editable tables reach down to row 57, so a height of 36 afterwards proves the
    // image was not swapped.
    r.m_bSmall = FALSE;
    ASSERT_TRUE(r.fnBeginTag(screen.get()));
    EXPECT_EQ(selectedBitmapSize(r.fnGetTagDC()).cy, 36) << "still TimeTag2";
    r.fnEndTag();
}

// Every digit glyph sits where the tables say: its top bar (segment a) is lit
// exactly for the digits that have one, its middle bar for those with g.
TEST(TimeCodeDigits, SkinGlyphsSitWhereTheTablesPutThem) {
    afx::unique_hdc_window screen = afx::unique_hdc_window::get(nullptr);
    CTimeCodeDigits r;
    ASSERT_TRUE(r.fnLoadDigits());
    ASSERT_TRUE(r.fnBeginDigits(screen.get()));
    HDC dc = r.fnGetDigitsDC();
    // Indexed by digit. Only 1 and 4 lack the top bar, and only 0, 1 and 7 the middle one.
    const bool topBar[10] = {true, false, true, true, false, true, true, true, true, true};
    const bool middleBar[10] = {false, false, true, true, true, true, true, false, true, true};
    for (int g = 0; g <= 9; ++g) {
        // Cell 0 samples the row of big glyphs and cell 7 the row of small ones.
        for (int cell : {0, 7}) {
            TimeCodeCell p = r.fnGetGlyphRect(g, cell);
            int cx = p.x + (cell == 7 ? 3 : 3);
            // Row 1 of a glyph crosses the top bar and row 6 the middle bar, in both sizes.
            EXPECT_EQ(lit(::GetPixel(dc, cx, p.y + 1)), topBar[g]) << "digit " << g << " cell " << cell;
            EXPECT_EQ(lit(::GetPixel(dc, cx, p.y + 6)), middleBar[g]) << "digit " << g << " cell " << cell;
            // For digit 0 this is column 0 of the strip, its left margin, so the probe stays
            // inside the bitmap.
            EXPECT_FALSE(lit(::GetPixel(dc, p.x - 1, p.y + 6))) << "the column between glyphs is dark";
        }
    }
    r.fnEndDigits();
}

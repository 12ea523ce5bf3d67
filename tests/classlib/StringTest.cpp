/*
 * Checks CString by value: construction, appending, comparing, searching, editing, formatting and
 * direct buffer access. Many cases are tables whose rows hold the input and the expected result,
 * with SCOPED_TRACE naming the failing row. Recurring edge cases are indexes out of range, null or
 * empty input, and arguments that point into the string being changed.
 */
#include <afx.h>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(CString, ConstructsAndCopiesIndependently) {
    CString a("hello");
    CString b(a);
    // The write must not show through in a, even if the copy shared its characters until now.
    b.SetAt(0, 'j');
    EXPECT_STREQ("hello", (LPCSTR)a);
    EXPECT_STREQ("jello", (LPCSTR)b);
    EXPECT_EQ(5, b.GetLength());
    EXPECT_STREQ("", (LPCSTR)CString((LPCSTR) nullptr));
    EXPECT_STREQ("---", (LPCSTR)CString('-', 3));
    // The length 5 counts the NUL at index 2, so 'c' is at index 3; stopping at the NUL would give
    // -1.
    EXPECT_EQ(3, CString("ab\0cd", 5).Find('c')); // counted constructor keeps embedded NULs
    CString moved(std::move(b));
    EXPECT_STREQ("jello", (LPCSTR)moved);
    EXPECT_TRUE(b.IsEmpty());
    // The object is one pointer wide, so length and capacity have to be kept elsewhere.
    EXPECT_EQ(sizeof(void*), sizeof(CString));
}

TEST(CString, AssignsAndAppendsIncludingFromItself) {
    CString s("abc");
    // Growing may move the characters, and here the source is the same buffer that moves.
    s += s;
    EXPECT_STREQ("abcabc", (LPCSTR)s);
    s = (LPCSTR)s + 3; // source inside the target
    EXPECT_STREQ("abc", (LPCSTR)s);
    s += 'd';
    s += "ef";
    EXPECT_STREQ("abcdef", (LPCSTR)s);
    EXPECT_STREQ("<abcdef>", (LPCSTR)("<" + s + '>'));
    EXPECT_STREQ("xabcdef", (LPCSTR)('x' + s));
    s = 'z';
    EXPECT_STREQ("z", (LPCSTR)s);
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
    std::string big;
    // Grows to 100000 characters in steps of ten, so the text has to survive many reallocations.
    for (int i = 0; i < 10000; ++i) {
        s += "0123456789";
        big += "0123456789";
    }
    EXPECT_EQ(big, (LPCSTR)s);
}

TEST(CString, IndexingOutsideTheStringIsHarmless) {
    CString s("ab");
    EXPECT_EQ('b', s[1]);
    // Index 2 equals the length and reads the terminator; reads further out give NUL and writes
    // there are ignored.
    EXPECT_EQ('\0', s[2]);
    EXPECT_EQ('\0', s.GetAt(-1));
    s.SetAt(5, 'x');
    EXPECT_STREQ("ab", (LPCSTR)s);
}

struct CompareCase {
    const char* a;
    const char* b;
    int sign;       // of Compare
    int signNoCase; // of CompareNoCase
};

// Reduces a comparison result to -1, 0 or 1, since only its sign is fixed: for -32 it gives 0 - 1
// = -1.
int sign(int v) {
    return (v > 0) - (v < 0);
}

TEST(CString, ComparesLikeStrcmpAndStricmp) {
    // "Zeta" against "alpha" separates the two comparisons: 'Z' (90) is below 'a' (97), but with
    // case ignored z comes after a.
    const CompareCase cases[] = {
        {"abc", "abc", 0, 0}, {"abc", "abd", -1, -1}, {"b", "abc", 1, 1}, {"ABC", "abc", -1, 0},
        {"", "", 0, 0},       {"", "a", -1, -1},      {"a", "", 1, 1},    {"Zeta", "alpha", -1, 1},
    };
    for (const auto& c : cases) {
        CString a(c.a), b(c.b);
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(c.sign, sign(a.Compare(c.b)));
        EXPECT_EQ(c.signNoCase, sign(a.CompareNoCase(c.b)));
        EXPECT_EQ(c.sign == 0, a == b);
        EXPECT_EQ(c.sign == 0, a == c.b);
        EXPECT_EQ(c.sign == 0, c.a == b);
        EXPECT_EQ(c.sign != 0, a != b);
        EXPECT_EQ(c.sign != 0, a != c.b);
        EXPECT_EQ(c.sign < 0, a < b);
        EXPECT_EQ(c.sign < 0, a < c.b);
        EXPECT_EQ(c.sign < 0, c.a < b);
        EXPECT_EQ(c.sign > 0, a > b);
        EXPECT_EQ(c.sign <= 0, a <= c.b);
        EXPECT_EQ(c.sign >= 0, c.a >= b);
    }
    // A null pointer compares as an empty string.
    EXPECT_EQ(0, CString().Compare(nullptr));
}

struct MidCase {
    int first;
    int count; // -100: the one-argument form
    const char* mid;
};

TEST(CString, MidLeftRightClampToTheString) {
    const CString s("abcdef");
    // A negative start becomes 0 without shortening the count, so -3,2 gives "ab". A count past
    // the end is cut: 4,10 leaves "ef". A start past the end or a negative count gives an empty
    // string.
    const MidCase cases[] = {
        {0, 3, "abc"},
        {2, 2, "cd"},
        {4, 10, "ef"},
        {6, 1, ""},
        {7, 1, ""},
        {-3, 2, "ab"},
        {1, -1, ""},
        {3, -100, "def"},
        {-1, -100, "abcdef"},
        {99, -100, ""},
        {0, 0x7fffffff, "abcdef"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << "," << c.count);
        // -100 only selects the overload here and is never passed as a count.
        EXPECT_STREQ(c.mid, (LPCSTR)(c.count == -100 ? s.Mid(c.first) : s.Mid(c.first, c.count)));
    }
    EXPECT_STREQ("ab", (LPCSTR)s.Left(2));
    EXPECT_STREQ("", (LPCSTR)s.Left(-2));
    EXPECT_STREQ("abcdef", (LPCSTR)s.Left(20));
    EXPECT_STREQ("ef", (LPCSTR)s.Right(2));
    EXPECT_STREQ("", (LPCSTR)s.Right(-1));
    EXPECT_STREQ("abcdef", (LPCSTR)s.Right(20));
}

struct FindCase {
    const char* text;
    const char* sub;
    int start;
    int found;
};

TEST(CString, FindsAndReverseFinds) {
    // An empty search text is found at the start position, even at the very end (3 in "abc"). A
    // start past the end gives -1, and a negative one searches from 0.
    const FindCase cases[] = {
        {"C:\\a\\b.wav", "\\", 0, 2},
        {"C:\\a\\b.wav", "\\", 3, 4},
        {"C:\\a\\b.wav", ".wav", 0, 6},
        {"abc", "", 0, 0},
        {"abc", "", 3, 3},
        {"abc", "c", 4, -1},
        {"abc", "x", 0, -1},
        {"abc", "a", -5, 0},
        {"", "a", 0, -1},
        {"aaa", "aa", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " / " << c.sub << " @" << c.start);
        EXPECT_EQ(c.found, CString(c.text).Find(c.sub, c.start));
        // Search texts of exactly one character also go through the char overload, which must
        // agree.
        if (c.sub[0] && !c.sub[1]) {
            EXPECT_EQ(c.found, CString(c.text).Find(c.sub[0], c.start));
        }
    }
    CString path("C:\\Suite\\Melvox.dll");
    EXPECT_EQ(8, path.ReverseFind('\\'));
    EXPECT_EQ(-1, path.ReverseFind('/'));
    // The terminator is not part of the text, so searching for it finds nothing.
    EXPECT_EQ(-1, path.Find('\0'));
    EXPECT_EQ(1, path.FindOneOf(":\\"));
    // The + 1 keeps the backslash: index 8 means 9 characters.
    EXPECT_STREQ("C:\\Suite\\", (LPCSTR)path.Left(path.ReverseFind('\\') + 1));
}

TEST(CString, ChangesCaseAndTrims) {
    CString s("  Mixed Case\t\r\n");
    s.TrimLeft();
    s.TrimRight();
    EXPECT_STREQ("Mixed Case", (LPCSTR)s);
    s.MakeUpper();
    EXPECT_STREQ("MIXED CASE", (LPCSTR)s);
    s.MakeLower();
    EXPECT_STREQ("mixed case", (LPCSTR)s);
    CString t("xxabcxx");
    t.TrimLeft('x');
    // The argument is a set of characters, not a suffix: from "abcxx" both x and then c go,
    // leaving "ab".
    t.TrimRight("cx");
    EXPECT_STREQ("ab", (LPCSTR)t);
    CString blank("   ");
    blank.TrimRight();
    EXPECT_TRUE(blank.IsEmpty());
}

TEST(CString, EditsInPlace) {
    CString s("a-b-c");
    // Returns the number of replacements. Inserted text is not searched again, or "--" would keep
    // matching "-".
    EXPECT_EQ(2, s.Replace("-", "--"));
    EXPECT_STREQ("a--b--c", (LPCSTR)s);
    EXPECT_EQ(4, s.Remove('-'));
    EXPECT_STREQ("abc", (LPCSTR)s);
    s.Insert(1, "XY");
    EXPECT_STREQ("aXYbc", (LPCSTR)s);
    // Only 4 characters follow index 1, so the count of 10 is cut to those.
    s.Delete(1, 10);
    EXPECT_STREQ("a", (LPCSTR)s);
    // A position past the end appends.
    s.Insert(99, 'z');
    EXPECT_STREQ("az", (LPCSTR)s);
}

struct FormatCase {
    std::string expected;
    CString actual;
};

TEST(CString, FormatsLikePrintfAtAnyLength) {
    auto fmt = [](auto... args) {
        CString s;
        s.Format(args...);
        return s;
    };
    // The last row formats 5001 characters, which shows that the length is not limited by a small
    // buffer. Its temporary std::string lives until Format has copied the text.
    const FormatCase cases[] = {
        {"42", fmt("%d", 42)},
        {"-7|  x|3.50", fmt("%d|%3s|%.2f", -7, "x", 3.5)},
        {"00ff", fmt("%04x", 255)},
        {"12345678901", fmt("%lld", 12345678901LL)},
        {"", fmt("")},
        {"100%", fmt("%d%%", 100)},
        {std::string(5000, 'q') + "!", fmt("%s!", std::string(5000, 'q').c_str())},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, (LPCSTR)c.actual);

    CString self("abc");
    // The old characters must stay readable until the new text is complete.
    self.Format("[%s]", (LPCSTR)self); // argument points into the target
    EXPECT_STREQ("[abc]", (LPCSTR)self);
}

TEST(CString, BufferRoundTrip) {
    CString s("ab");
    // Gives room for 260 characters and keeps the present text; p is valid only until the string
    // is next changed.
    LPSTR p = s.GetBuffer(260);
    EXPECT_STREQ("ab", p);
    lstrcpyA(p, "C:\\longer path");
    // Without an argument the length is measured up to the NUL, here 14.
    s.ReleaseBuffer();
    EXPECT_EQ(14, s.GetLength());
    EXPECT_STREQ("C:\\longer path", (LPCSTR)s);

    p = s.GetBuffer(0);
    // An explicit length cuts the text without looking for a NUL.
    s.ReleaseBuffer(3);
    EXPECT_STREQ("C:\\", (LPCSTR)s);

    // Sets the length to 4 at once, so no ReleaseBuffer follows; index 3 is the new character
    // after "C:\".
    p = s.GetBufferSetLength(4);
    p[3] = 'x';
    EXPECT_EQ(4, s.GetLength());
    EXPECT_STREQ("C:\\x", (LPCSTR)s);

    CString unterminated;
    p = unterminated.GetBuffer(4);
    memset(p, 'k', 5); // fills capacity and the terminator slot
    // With no NUL left, measuring has to stop at the capacity of 4 instead of reading on.
    unterminated.ReleaseBuffer();
    EXPECT_EQ(4, unterminated.GetLength());

    CString empty;
    empty.GetBuffer(0)[0] = '\0';
    empty.ReleaseBuffer();
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(CString().IsEmpty()); // the shared empty string stayed empty
}

} // namespace

/*
 * Looks up shared texts by id with corGetString and checks three things: that the known ids exist
 * and take the printf arguments their callers pass, that unknown ids give an empty text, and that
 * the buffer size is respected. The conversions helper reduces a format to its conversion letters,
 * which are compared with the table. A text whose letters change would make printf read wrong
 * arguments, so table, text and callers have to change together.
 */
#include <gtest/gtest.h>
#include "corcomm.h"
#include <cstring>
#include <string>

namespace {

// Every shared string the suite's modules show, with the printf arguments
// its text takes ("s" for a path, "d" for a number).
struct SharedCase {
    int id;
    const char* arguments;
};

const SharedCase kShared[] = {
    {CORSTR_SUITE_NAME, ""},
    {CORSTR_ERROR_UNKNOWN, "d"},
    {1001, ""},
    {2003, ""},
    {2005, ""},
    {3001, ""},
    {3200, ""},
    {4000, ""},
    {4001, ""},
    {4002, ""},
    {4008, "s"},
    {4019, ""},
    {4027, "s"},
};

// The conversions of a printf format, in order ("%%" is none).
std::string conversions(const std::string& format) {
    // "Take %s, 100%% of %-5.1ld" gives "sd": the double percent is passed over, and so are the
    // flags, width, precision and 'l' before the 'd'.
    std::string found;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < format.size() && strchr("-+ #0123456789.l", format[j]))
            ++j;
        // A percent sign with no letter after it gives '?', which matches no row of the table.
        found += j < format.size() ? format[j] : '?';
        i = j;
    }
    return found;
}

void PrintTo(const SharedCase& c, std::ostream* os) {
    *os << "id " << c.id;
}

class SharedStrings : public ::testing::TestWithParam<SharedCase> {};

TEST_P(SharedStrings, ExistAndTakeTheirArguments) {
    char text[520];
    // No terminator in the fill, so the length check below depends on the one corGetString writes.
    memset(text, 'x', sizeof text);
    ASSERT_NE(0, corGetString(GetParam().id, text, sizeof text));
    ASSERT_LT(strlen(text), sizeof text);
    EXPECT_GT(strlen(text), 3u);
    EXPECT_EQ(GetParam().arguments, conversions(text)) << text;
}

INSTANTIATE_TEST_SUITE_P(Ids, SharedStrings, ::testing::ValuesIn(kShared));

TEST(SharedStringTexts, FileCreateFormatsWithThePath) {
    char format[260];
    ASSERT_NE(0, corGetString(4008, format, sizeof format));
    char text[520];
    snprintf(text, sizeof text, format, "C:\\take.wav");
    EXPECT_STREQ("Cannot create the file \"C:\\take.wav\".", text);
}

TEST(SharedStringTexts, UnknownIdsAreNotFoundAndLeaveAnEmptyText) {
    const int unknown[] = {0, -1, 4999, 19999, 40801, 70000};
    for (int id : unknown) {
        char text[260];
        // A failed lookup must still overwrite this fill with an empty text, so that a caller
        // ignoring the result shows nothing.
        memset(text, 'x', sizeof text);
        EXPECT_EQ(0, corGetString(id, text, sizeof text)) << id;
        EXPECT_STREQ("", text) << id;
    }
}

// An expectedLength of size_t(-1) stands for the whole text, whose length is known only at run
// time.
struct LimitCase {
    int size;
    size_t expectedLength;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << "size " << c.size;
}

class SharedStringLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(SharedStringLimits, NeverWritePastTheSize) {
    std::string whole(520, '\0');
    ASSERT_NE(0, corGetString(4000, &whole[0], 520));
    whole.resize(strlen(whole.c_str()));
    // Makes sure that sizes 1, 2 and 10 really cut the text.
    ASSERT_GT(whole.size(), 40u);

    const LimitCase& c = GetParam();
    // Larger than the largest size tried, 520, so at least 80 bytes remain to reveal an overrun.
    char buffer[600];
    memset(buffer, '#', sizeof buffer);
    // Cutting counts as success: size 10 gives 9 characters and the terminator, size 1 the
    // terminator alone.
    EXPECT_NE(0, corGetString(4000, buffer, c.size));
    size_t expected = c.expectedLength == size_t(-1) ? whole.size() : c.expectedLength;
    EXPECT_EQ(whole.substr(0, expected), std::string(buffer));
    for (size_t i = c.size; i < sizeof buffer; ++i)
        ASSERT_EQ('#', buffer[i]) << "byte " << i;
}

// The row for 260 expects the whole text, so text 4000 has to stay below 260 characters.
INSTANTIATE_TEST_SUITE_P(Sizes, SharedStringLimits,
                         ::testing::Values(LimitCase{1, 0}, LimitCase{2, 1}, LimitCase{10, 9},
                                           LimitCase{260, size_t(-1)}, LimitCase{520, size_t(-1)}));

// A size of 0 or less leaves no room even for a terminator, so here, unlike with an unknown id,
// the buffer stays untouched.
TEST(SharedStringLimits, NoBufferNothingWritten) {
    char buffer[8];
    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(0, corGetString(4000, nullptr, 260));
    EXPECT_EQ(0, corGetString(4000, buffer, 0));
    EXPECT_EQ(0, corGetString(4000, buffer, -5));
    EXPECT_EQ('#', buffer[0]);
}

} // namespace

// Every skin file a control loads exists at the size its code relies on, so
// a missing or mis-sized file fails here rather than in a dialog.
#include <gtest/gtest.h>
#include "DrawHelpers.h"
#include "ImageFixture.h"
#include "SkinTable.h"

namespace skintable {
std::vector<Row>& rows() {
    static std::vector<Row> all;
    return all;
}
} // namespace skintable

namespace {
TEST(SkinFiles, EveryFileExistsAtItsSize) {
    ASSERT_FALSE(skintable::rows().empty());
    const std::string folder = ufnGetImageFolder();
    for (const skintable::Row& row : skintable::rows()) {
        SIZE size = fixture::pngSize(folder + row.file.path);
        SCOPED_TRACE(row.family + ": " + row.file.path);
        ASSERT_GT(size.cx, 0) << "missing or unreadable";
        ASSERT_GT(size.cy, 0);
        EXPECT_TRUE(row.file.width == 0 || size.cx == row.file.width) << "width " << size.cx;
        EXPECT_TRUE(row.file.height == 0 || size.cy == row.file.height) << "height " << size.cy;
    }
}
} // namespace

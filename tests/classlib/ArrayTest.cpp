/*
 * Checks the class library's array templates and ready-made array classes through plain calls,
 * without a window. The tests edit, resize and copy arrays, feed an array its own elements, and
 * provoke failures; joined flattens a string array into one comma-separated text, so that a whole
 * state is compared at once. Failures arrive as thrown exception pointers, which the handlers
 * release with Delete.
 */
#include <afx.h>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string joined(const CArray<CString, CString>& a) {
    std::string s;
    for (int i = 0; i < a.GetSize(); ++i)
        s += std::string(i ? "," : "") + (LPCSTR)a[i];
    return s;
}

TEST(CArray, AddsInsertsAndRemoves) {
    CArray<CString, CString> a;
    EXPECT_EQ(0, a.Add("b"));
    a.Add("d");
    a.InsertAt(0, "a");
    a.InsertAt(2, "c");
    a.InsertAt(6, "g"); // past the end grows with empty elements
    EXPECT_EQ("a,b,c,d,,,g", joined(a));
    // Drops the two empty elements at 4 and 5 that the insert at 6 created.
    a.RemoveAt(4, 2);
    EXPECT_EQ("a,b,c,d,g", joined(a));
    a.SetAt(4, "e");
    a[0] = "A";
    a.ElementAt(1) += "!";
    EXPECT_EQ("A,b!,c,d,e", joined(a));
    EXPECT_EQ(4, a.GetUpperBound());
    a.RemoveAll();
    EXPECT_EQ(0, a.GetSize());
}

TEST(CArray, SetSizeGrowsAndShrinks) {
    CArray<int, int> a;
    a.SetSize(3);
    EXPECT_EQ(3, a.GetSize());
    EXPECT_EQ(0, a[2]); // value-initialised
    a[2] = 7;
    a.SetSize(1);
    // The regrown slot must read 0 again, not the 7 stored there before the shrink.
    a.SetSize(3);
    EXPECT_EQ(0, a[2]);
    a.SetSize(100000, 16);
    EXPECT_EQ(100000, a.GetSize());
    a.FreeExtra();
    EXPECT_EQ(100000, a.GetSize());
}

TEST(CArray, AddOfOwnElementSurvivesGrowth) {
    CArray<CString, const CString&> a;
    a.Add("first");
    // With a const reference as argument type, a[0] refers into the array's own storage, which
    // growth may replace while the argument is still needed.
    for (int i = 0; i < 100; ++i)
        a.Add(a[0]);
    EXPECT_STREQ("first", (LPCSTR)a[100]);
}

TEST(CArray, CopiesAndAppends) {
    CStringArray a, b;
    a.Add("1");
    a.Add("2");
    b.Copy(a);
    // Appending to itself must take the length once: 1,2 becomes 1,2,1,2, and a then brings it to
    // six.
    b.Append(b);
    b.Append(a);
    ASSERT_EQ(6, b.GetSize());
    EXPECT_STREQ("2", (LPCSTR)b[5]);
    // Inserts the whole of a after the first element: 1,1,2,2,1,2,1,2.
    b.InsertAt(1, &a);
    EXPECT_EQ(8, b.GetSize());
    EXPECT_STREQ("1", (LPCSTR)b[1]);
    EXPECT_STREQ("2", (LPCSTR)b[2]);
    EXPECT_STREQ("2", (LPCSTR)b[3]);
    b.Copy(b);
    EXPECT_EQ(8, b.GetSize());
}

TEST(CArray, BadIndexThrowsAndChangesNothing) {
    CDWordArray a;
    a.Add(5);
    auto expectInvalid = [](auto&& f) {
        try {
            f();
            ADD_FAILURE() << "no exception";
        } catch (CInvalidArgException* e) {
            e->Delete();
        }
    };
    expectInvalid([&] { a.GetAt(1); });
    expectInvalid([&] { a.SetAt(-1, 1); });
    // The start is valid, but two elements from 0 reach past the only one.
    expectInvalid([&] { a.RemoveAt(0, 2); });
    expectInvalid([&] { a.InsertAt(-1, 1); });
    expectInvalid([&] { a.SetSize(-1); });
    ASSERT_EQ(1, a.GetSize());
    EXPECT_EQ(5u, a[0]);
}

TEST(CArray, HugeSizeThrowsMemoryException) {
    CArray<double, double> a;
    try {
        // At 8 bytes each this asks for almost 16 GiB; the failure must leave the array empty.
        a.SetSize(0x7fffffff);
        ADD_FAILURE() << "no exception";
    } catch (CMemoryException* e) {
        char text[64];
        EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
        e->Delete(); // the shared instance survives Delete
    }
    EXPECT_EQ(0, a.GetSize());
}

TEST(CArray, PointerArraysKeepOrder) {
    int x = 1, y = 2;
    CPtrArray p;
    p.Add(&x);
    p.Add(&y);
    p.RemoveAt(0);
    EXPECT_EQ(&y, p[0]);
    EXPECT_EQ(p.GetData()[0], &y);
}

} // namespace

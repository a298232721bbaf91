#include "framework/AfxString.h"

#include <gtest/gtest.h>

TEST(CString, NullAndEmpty)
{
    CString s(static_cast<const char*>(nullptr));
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_STREQ("", s.GetString());
    s = nullptr;
    EXPECT_EQ(0, s.GetLength());
    s += static_cast<const char*>(nullptr);
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, PathSearches)
{
    struct Case {
        const char* text;
        char ch;
        int first;
        int last;
    } cases[] = {
        {"C:\\data\\meas.orb6", '\\', 2, 7},
        {"C:\\data\\meas.orb6", '.', 12, 12},
        {"a.b.c", '.', 1, 3},
        {"noext", '.', -1, -1},
        {"", '\\', -1, -1},
        {"abc", '\0', -1, -1}, // the terminator is not a character of the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CString s(c.text);
        EXPECT_EQ(c.first, s.Find(c.ch));
        EXPECT_EQ(c.last, s.ReverseFind(c.ch));
    }
    EXPECT_EQ(3, CString("a.b.c").Find('.', 2));
    EXPECT_EQ(-1, CString("a.b.c").Find('.', 6));
    EXPECT_EQ(-1, CString("a.b.c").Find('.', -1));
}

TEST(CString, ExtractsWithinBounds)
{
    CString s("QAORB600");
    EXPECT_EQ("QAO", s.Left(3));
    EXPECT_EQ("", s.Left(-1));
    EXPECT_EQ("QAORB600", s.Left(99));
    EXPECT_EQ("RB600", s.Mid(3));
    EXPECT_EQ("RB", s.Mid(3, 2));
    EXPECT_EQ("", s.Mid(8));
    EXPECT_EQ("", s.Mid(20, 2));
    EXPECT_EQ("QAO", s.Mid(-4, 3));
    EXPECT_EQ("600", s.Right(3));
    EXPECT_EQ("QAORB600", s.Right(50));
    EXPECT_EQ("", s.Right(-2));
}

TEST(CString, CompareNoCaseLowersBeforeComparing)
{
    EXPECT_EQ(0, CString("C:\\Data\\").CompareNoCase("c:\\DATA\\"));
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
    EXPECT_GT(CString("abcd").CompareNoCase("ABC"), 0);
    // Compared as lower case, so the underscore sorts before every letter.
    EXPECT_LT(CString("_c.orb6").CompareNoCase("A.orb6"), 0);
    EXPECT_LT(CString("A.orb6").CompareNoCase("b.orb6"), 0);
    EXPECT_NE(0, CString("abc").Compare("ABC"));
}

TEST(CString, Format)
{
    CString s;
    s.Format("%s%s", "QAXORB600", "QAX");
    EXPECT_EQ("QAXORB600QAX", s);
    EXPECT_EQ(12, s.GetLength());
    s.Format("-h%08X -l%d -k%d -i%d", 0x1A0B2Cu, 2, 7, -1);
    EXPECT_EQ("-h001A0B2C -l2 -k7 -i-1", s);
    CString big;
    big.Format("%s", std::string(5000, 'x').c_str());
    EXPECT_EQ(5000, big.GetLength());
}

TEST(CString, Concatenation)
{
    CString name("QAXORB600_ITA.DLL");
    CString text = name + " WARNING! Language DLL not found.";
    EXPECT_EQ("QAXORB600_ITA.DLL WARNING! Language DLL not found.", text);
    EXPECT_EQ("ab", "a" + CString("b"));
    CString s("x");
    s += 'y';
    s += CString("z");
    EXPECT_EQ("xyz", s);
}

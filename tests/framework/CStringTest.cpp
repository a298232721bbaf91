/*
 * Checks how CString treats null, searches, cuts, compares, formats and joins text, with the
 * weight on double-byte characters and on letter case. Two replaceable functions outside the
 * strings steer the results: one tells lead bytes, the other folds a byte to lower case. Scoped
 * objects install them for a block and put the previous ones back, so a test does not change the
 * next. The double-byte tables run twice, with Shift-JIS lead bytes and with none, and hold an
 * expected result for each run.
 */
#include "framework/AfxString.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Lead bytes of Shift-JIS; its trail bytes include '\\' and letters.
bool IsShiftJisLead(unsigned char ch)
{
    // Bytes from 0xA0 to 0xDF lie between the two ranges and stand alone; 0xB1 serves as such a
    // single byte in a comparison below.
    return (ch >= 0x81 && ch <= 0x9F) || (ch >= 0xE0 && ch <= 0xFC);
}

class ScopedLeadByteTest {
public:
    // Installing returns the function that was active, which the destructor needs. Null is a valid
    // argument here and makes every byte a character of its own.
    explicit ScopedLeadByteTest(AfxLeadByteTest pfn) : m_pfnPrevious(AfxSetLeadByteTest(pfn)) {}
    ~ScopedLeadByteTest() { AfxSetLeadByteTest(m_pfnPrevious); }

private:
    AfxLeadByteTest m_pfnPrevious;
};

class ScopedCaseFold {
public:
    explicit ScopedCaseFold(AfxCaseFold pfn) : m_pfnPrevious(AfxSetCaseFold(pfn)) {}
    ~ScopedCaseFold() { AfxSetCaseFold(m_pfnPrevious); }

private:
    AfxCaseFold m_pfnPrevious;
};

// The capitals of a Latin code page such as 1252: À to Þ fold 0x20 up,
// except the multiplication sign.
unsigned char FoldLatin(unsigned char ch)
{
    // 0xC4 becomes 0xE4. Folding 0xD7 as well would give 0xF7, and the two signs would compare
    // equal.
    if (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7)
        return static_cast<unsigned char>(ch + 0x20);
    return AfxFoldAscii(ch);
}

// Reduces a comparison result to -1, 0 or 1, so that the tables depend on its sign and not on its
// size.
int Sign(int n)
{
    return (n > 0) - (n < 0);
}

} // namespace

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
    EXPECT_EQ(3, CString("a.b.c").Find('.', 3)); // the start itself counts
    // A start past the end or below zero finds nothing; it is not moved back into the text.
    EXPECT_EQ(-1, CString("a.b.c").Find('.', 6));
    EXPECT_EQ(-1, CString("a.b.c").Find('.', -1));
}

// Each text searched as double-byte text and as single-byte text.
TEST(CString, SearchesStepOverDoubleByteCharacters)
{
    // Positions count bytes, also in double-byte text. In "C:\\\x95\\" the bytes 3 and 4 form one
    // character, so the last backslash is at 2; read as single bytes it is at 4. A lead byte at
    // the very end has no partner and is found like a single byte.
    struct Case {
        const char* name;
        const char* text;
        char ch;
        int first, last;             // double-byte
        int firstSingle, lastSingle; // single-byte
    } cases[] = {
        {"trail byte '\\'", "\x95\\", '\\', -1, -1, 1, 1},
        {"folder name ending in a trail byte '\\'", "C:\\\x95\\", '\\', 2, 2, 2, 4},
        {"trail byte '.'", "name\xE0.", '.', -1, -1, 5, 5},
        {"dot before a trail byte '.'", "x.\xE0.", '.', 1, 1, 1, 3},
        {"trail byte 'Z'", "\x83ZZ", 'Z', 2, 2, 1, 2},
        {"trail byte that is a lead byte too", "\x81\x81\\\\", '\\', 2, 3, 2, 3},
        {"lead byte at the end", "\\\x81", '\x81', 1, 1, 1, 1},
        {"lead byte of a double-byte character", "\x81\\x", '\x81', -1, -1, 0, 0},
    };
    // The cast is needed: a bare nullptr has another type than the function pointer, and the
    // list's element type could not be deduced.
    for (AfxLeadByteTest pfn : {IsShiftJisLead, AfxLeadByteTest(nullptr)}) {
        ScopedLeadByteTest lead(pfn);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (pfn ? ", double-byte" : ", single-byte"));
            CString s(c.text);
            EXPECT_EQ(pfn ? c.first : c.firstSingle, s.Find(c.ch));
            EXPECT_EQ(pfn ? c.last : c.lastSingle, s.ReverseFind(c.ch));
        }
    }
    // A start inside a double-byte character does not make its trail byte one.
    ScopedLeadByteTest lead(IsShiftJisLead);
    // Byte 1 is the trail byte of the pair at 0 and 1, so the match is at 2. Characters have to be
    // counted from the start of the text, not from the start of the search.
    EXPECT_EQ(2, CString("\x95\\\\").Find('\\', 1));
    EXPECT_EQ(-1, CString("\x95\\").Find('\\', 1));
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
    // A negative start counts as 0 and the length stays 3; it is not shortened by the four places
    // before the text.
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

TEST(CString, CompareNoCaseFoldsTheLettersOfTheCodePage)
{
    struct Case {
        const char* name;
        AfxCaseFold pfnFold;
        const char* a;
        // Bytes compare as unsigned values: the lowered 0xE4 comes after 'z' (0x7A), which a
        // signed char would put the other way round.
        const char* b;
        int sign;
    } cases[] = {
        {"accented capital", FoldLatin, "D:\\Messungen M\xE4rz\\", "d:\\MESSUNGEN M\xC4RZ\\", 0},
        // Lowered first, then by byte: "ä" after "z".
        {"lowered, then by byte", FoldLatin, "\xC4rger", "Zebra", 1},
        {"a sign is no letter", FoldLatin, "\xD7", "\xF7", -1},
        {"ASCII letters only", AfxFoldAscii, "\xC4rger", "\xE4rger", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedCaseFold fold(c.pfnFold);
        EXPECT_EQ(c.sign, Sign(CString(c.a).CompareNoCase(c.b)));
        // Swapping the operands must flip the sign, and equal texts must stay equal.
        EXPECT_EQ(-c.sign, Sign(CString(c.b).CompareNoCase(c.a)));
    }
}

// The fold the tool starts with: the system's for the active code page on
// Windows, ASCII letters elsewhere.
TEST(CString, PlatformFoldFollowsTheActiveCodePage)
{
#ifdef _WIN32
    if (::GetACP() != 1252)
        GTEST_SKIP() << "active code page " << ::GetACP();
    // 0x9A and 0x8A are only 0x10 apart and lie outside the range FoldLatin handles, so this pair
    // needs the system's own fold.
    EXPECT_EQ(0, CString("M\xE4rz \x9A").CompareNoCase("M\xC4RZ \x8A")); // with S caron
    EXPECT_NE(0, CString("\xD7").CompareNoCase("\xF7"));
#else
    EXPECT_NE(0, CString("M\xE4rz").CompareNoCase("M\xC4RZ"));
    EXPECT_EQ(0, CString("M\xE4rz").CompareNoCase("M\xE4RZ"));
#endif
}

TEST(CString, CompareNoCaseLeavesDoubleByteCharactersAsTheyAre)
{
    // A trail byte is not folded: "\x83Z" sorts before "\x83z" because 0x5A is below 0x7A, while
    // in single-byte text both fold to the same. In "\x81\x81G" the second 0x81 completes a pair;
    // taken as a lead byte it would claim the G, and the case difference would count.
    struct Case {
        const char* name;
        const char* a;
        const char* b;
        int sign;       // double-byte
        int signSingle; // single-byte
    } cases[] = {
        {"trail bytes that are letters", "\x83Z", "\x83z", -1, 0},
        {"letters after a double-byte character", "\x83ZX", "\x83Zx", 0, 0},
        {"trail byte that is a lead byte too", "\x81\x81G", "\x81\x81g", 0, 0},
        {"trail byte '\\' in a path", "C:\\\x95\\Data", "c:\\\x95\\DATA", 0, 0},
        {"lead byte at the end", "\x81", "\x81G", -1, -1},
        // Byte for byte, so a lead byte sorts before a higher single byte.
        {"double-byte against single-byte", "\x82\xA0", "\xB1", -1, -1},
    };
    for (AfxLeadByteTest pfn : {IsShiftJisLead, AfxLeadByteTest(nullptr)}) {
        ScopedLeadByteTest lead(pfn);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (pfn ? ", double-byte" : ", single-byte"));
            int expected = pfn ? c.sign : c.signSingle;
            EXPECT_EQ(expected, Sign(CString(c.a).CompareNoCase(c.b)));
            EXPECT_EQ(-expected, Sign(CString(c.b).CompareNoCase(c.a)));
        }
    }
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
    // The result must not be cut to a fixed buffer size. The temporary string lives until the call
    // has returned, so its pointer stays valid.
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

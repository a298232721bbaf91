#include "meas/ZrDateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

TEST(ZrDateTime, DatePictureFilter)
{
    struct Case {
        const char* pszIn;
        const char* pszOut;
    } cases[] = {
        {"ddd dd.MM.yyyy", "dd.MM.yyyy"},
        {"dddd, d. MMMM yyyy", "d. MMMM yyyy"},
        {"yyyy-MM-dd", "yyyy-MM-dd"},
        {"dd/MM/yyyy gg", "dd/MM/yyyy"},
        {"M/d/yyyy", "M/d/yyyy"},
        {"gg yyyy/MM/dd", "yyyy/MM/dd"},
        {"yy.MM.dd.", "yy.MM.dd"},
        {"'Day' dddd", "'Day"}, // quotes are literals like any other
        {"dddd", ""},
        {"", ""},
        {"- / .", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterDatePicture(c.pszIn), c.pszOut) << c.pszIn;
}

TEST(ZrDateTime, TimePictureFilter)
{
    struct Case {
        const char* pszIn;
        const char* pszOut;
    } cases[] = {
        {"HH:mm:ss", "HH:mm:ss"},
        {"h:mm:ss tt", "h:mm:ss tt"},
        {"HH.mm.", "HH.mm"},
        {"tt h:mm ", "tt h:mm"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterTimePicture(c.pszIn), c.pszOut) << c.pszIn;
}

// With a lead-byte test, a trail byte equal to a picture letter stays a literal.
TEST(ZrDateTime, PictureFiltersStepOverDoubleByteCharacters)
{
    auto isLead = [](unsigned char ch) {
        return (ch >= 0x81 && ch <= 0x9F) || (ch >= 0xE0 && ch <= 0xFC);
    };
    // 0x89 0x64: a literal whose trail byte is 'd'; 0x8E 0x67: trail byte 'g'.
    EXPECT_EQ(FilterDatePicture("yyyy\x89\x64M\x8E\x67", isLead), "yyyy\x89\x64M");
    EXPECT_EQ(FilterDatePicture("dd\x89\x64\x89\x64", isLead), "dd");
    EXPECT_EQ(FilterTimePicture("H\x8E\x6D", isLead), "H");
    // Without it the same bytes read as picture letters.
    EXPECT_EQ(FilterTimePicture("H\x8E\x6D"), "H\x8E\x6D");
}

// The process's time zone, set through TZ for a test and restored after it.
class TimeZone : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* psz = std::getenv("TZ");
        m_bHadTz = psz != nullptr;
        m_strOldTz = psz ? psz : "";
    }
    void TearDown() override { Set(m_bHadTz ? m_strOldTz.c_str() : ""); }

    static void Set(const char* pszTz)
    {
#ifdef _WIN32
        _putenv_s("TZ", pszTz);
        _tzset();
#else
        if (*pszTz)
            setenv("TZ", pszTz, 1);
        else
            unsetenv("TZ");
        tzset();
#endif
    }

    bool m_bHadTz = false;
    std::string m_strOldTz;
};

TEST_F(TimeZone, LastSecondOfTheDay)
{
    Set("XST5");
    // 2011-06-16 04:59:59 UTC is 23:59:59 five hours west.
    CZrTime t(1308200399);
    EXPECT_EQ(t.m_nMinutes, 1439);
    EXPECT_EQ(t.m_nMilliseconds, 59000);
    CZrDate d(1308200399);
    EXPECT_EQ(d.m_nDay, 15);
}

TEST_F(TimeZone, MidnightUtcWestOfGreenwichIsThePreviousDay)
{
    Set("XST5");
    CZrBrokenTime bt;
    ASSERT_TRUE(BreakDownTime(1293840000, bt)); // 2011-01-01 00:00 UTC
    if (bt.nHour == 0)
        GTEST_SKIP() << "the runtime does not take its time zone from TZ here";
    CZrDate d(1293840000);
    EXPECT_EQ(d.m_nYear, 2010);
    EXPECT_EQ(d.m_nMonth, 12);
    EXPECT_EQ(d.m_nDay, 31);
    CZrTime t(1293840000);
    EXPECT_EQ(t.m_nMinutes, 19 * 60);
    EXPECT_EQ(t.m_nMilliseconds, 0);
}

TEST_F(TimeZone, UtcFields)
{
    Set("UTC0");
    struct Case {
        int64_t nTime;
        int nYear, nMonth, nDay, nMinutes, nMs;
    } cases[] = {
        {0, 1970, 1, 1, 0, 0},
        {1300000000, 2011, 3, 13, 7 * 60 + 6, 40000},
        {951825600, 2000, 2, 29, 12 * 60, 0},
        {32535215999, 3000, 12, 31, 1439, 59000},
        // Beyond the runtime's range: the default date and time.
        {32535216000, 1900, 1, 1, 0, 0},
        {-1, 1900, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        CZrDate d(c.nTime);
        CZrTime t(c.nTime);
        EXPECT_EQ(d.m_nYear, c.nYear) << c.nTime;
        EXPECT_EQ(d.m_nMonth, c.nMonth) << c.nTime;
        EXPECT_EQ(d.m_nDay, c.nDay) << c.nTime;
        EXPECT_EQ(t.m_nMinutes, c.nMinutes) << c.nTime;
        EXPECT_EQ(t.m_nMilliseconds, c.nMs) << c.nTime;
    }
}

TEST(ZrDateTime, ArchiveRoundTrip)
{
    CZrDate d;
    d.m_nYear = 2011;
    d.m_nMonth = 12;
    d.m_nDay = 31;
    CZrTime t;
    t.m_nMinutes = 1439;
    t.m_nMilliseconds = 59000;
    std::vector<uint8_t> buf;
    CZrArchive out(buf, true);
    d.Serialize(out);
    t.Serialize(out);
    EXPECT_EQ(buf, (std::vector<uint8_t>{31, 12, 0xDB, 0x07, 0x78, 0xE6, 0x9F, 0x05}));

    CZrDate d2;
    CZrTime t2;
    CZrArchive in(buf, false);
    d2.Serialize(in);
    t2.Serialize(in);
    EXPECT_TRUE(in.IsGood());
    EXPECT_EQ(d2.m_nYear, 2011);
    EXPECT_EQ(d2.m_nMonth, 12);
    EXPECT_EQ(d2.m_nDay, 31);
    EXPECT_EQ(t2.m_nMinutes, 1439);
    EXPECT_EQ(t2.m_nMilliseconds, 59000);

    // A short archive reads as far as it goes and says so.
    std::vector<uint8_t> shortBuf = {5, 6, 0xDB};
    CZrDate d3;
    CZrArchive in3(shortBuf, false);
    d3.Serialize(in3);
    EXPECT_FALSE(in3.IsGood());
    EXPECT_EQ(d3.m_nDay, 5);
    EXPECT_EQ(d3.m_nMonth, 6);
    EXPECT_EQ(d3.m_nYear, 0);
}

TEST(ZrDateTime, Defaults)
{
    CZrDate d;
    CZrTime t;
    EXPECT_EQ(d.m_nYear, 1900);
    EXPECT_EQ(d.m_nMonth, 1);
    EXPECT_EQ(d.m_nDay, 1);
    EXPECT_EQ(t.m_nMinutes, 0);
    EXPECT_EQ(t.m_nMilliseconds, 0);
}

#ifdef _WIN32
// The user's formats come from the locale; whatever they are, the text
// carries the date's and the time's numbers.
TEST(ZrDateTime, FormatWithTheUserLocale)
{
    CZrDate d;
    d.m_nYear = 2011;
    d.m_nMonth = 6;
    d.m_nDay = 15;
    CString s = d.Format();
    EXPECT_NE(s.str().find("2011"), std::string::npos) << s.GetString();
    EXPECT_NE(s.str().find("15"), std::string::npos) << s.GetString();
    CZrTime t;
    t.m_nMinutes = 17 * 60 + 42;
    t.m_nMilliseconds = 37000;
    s = t.Format();
    EXPECT_NE(s.str().find("42"), std::string::npos) << s.GetString();
    EXPECT_NE(s.str().find("37"), std::string::npos) << s.GetString();
}
#else
TEST(ZrDateTime, FormatOffWindowsIsIso)
{
    CZrDate d;
    d.m_nYear = 2011;
    d.m_nMonth = 6;
    d.m_nDay = 5;
    CZrTime t;
    t.m_nMinutes = 7 * 60 + 4;
    t.m_nMilliseconds = 3000;
    EXPECT_EQ(d.Format(), "2011-06-05");
    EXPECT_EQ(t.Format(), "07:04:03");
}
#endif

} // namespace

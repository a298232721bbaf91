#include "meas/ZrDateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

TEST(ZrDateTime, PictureFilters)
{
    const auto date = [](const CString& s) { return FilterDatePicture(s); };
    const auto time = [](const CString& s) { return FilterTimePicture(s); };
    struct Case {
        CString (*filter)(const CString&);
        const char* pszIn;
        const char* pszOut;
    } cases[] = {
        {date, "ddd dd.MM.yyyy", "dd.MM.yyyy"},
        {date, "dddd, d. MMMM yyyy", "d. MMMM yyyy"},
        {date, "yyyy-MM-dd", "yyyy-MM-dd"},
        {date, "dd/MM/yyyy gg", "dd/MM/yyyy"},
        {date, "M/d/yyyy", "M/d/yyyy"},
        {date, "gg yyyy/MM/dd", "yyyy/MM/dd"},
        {date, "yy.MM.dd.", "yy.MM.dd"},
        {date, "'Day' dddd", "'Day"}, // quotes are literals like any other
        {date, "dddd", ""},
        {date, "", ""},
        {date, "- / .", ""},
        {time, "HH:mm:ss", "HH:mm:ss"},
        {time, "h:mm:ss tt", "h:mm:ss tt"},
        {time, "HH.mm.", "HH.mm"},
        {time, "tt h:mm ", "tt h:mm"},
        {time, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.filter(c.pszIn), c.pszOut)
            << (c.filter == +date ? "date " : "time ") << c.pszIn;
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
    // Without one the same bytes read as picture letters; the default test
    // would be the machine's, and 0x8E is a lead byte in some code pages.
    EXPECT_EQ(FilterTimePicture("H\x8E\x6D", nullptr), "H\x8E\x6D");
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

TEST_F(TimeZone, LocalFields)
{
    struct Case {
        const char* pszTz;
        int64_t nTime;
        int nYear, nMonth, nDay, nMinutes, nMs;
    } cases[] = {
        // 2011-06-16 04:59:59 UTC is 23:59:59 five hours west.
        {"XST5", 1308200399, 2011, 6, 15, 1439, 59000},
        // Midnight UTC west of Greenwich is the previous day.
        {"XST5", 1293840000, 2010, 12, 31, 19 * 60, 0},
        // The last moment is local time too, not the UTC fields.
        {"XST5", 32535215999, 3000, 12, 31, 18 * 60 + 59, 59000},
        {"UTC0", 0, 1970, 1, 1, 0, 0},
        {"UTC0", 1300000000, 2011, 3, 13, 7 * 60 + 6, 40000},
        {"UTC0", 951825600, 2000, 2, 29, 12 * 60, 0},
        {"UTC0", 32535215999, 3000, 12, 31, 1439, 59000},
        // Past what a 32-bit time, signed or not, holds.
        {"UTC0", 2147483647, 2038, 1, 19, 3 * 60 + 14, 7000},
        {"UTC0", 2147483648, 2038, 1, 19, 3 * 60 + 14, 8000},
        {"UTC0", 4294967296, 2106, 2, 7, 6 * 60 + 28, 16000},
        // Beyond the runtime's range: the default date and time.
        {"UTC0", 32535216000, 1900, 1, 1, 0, 0},
        {"UTC0", -1, 1900, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pszTz << " " << c.nTime);
        Set(c.pszTz);
        CZrDate d(c.nTime);
        CZrTime t(c.nTime);
        EXPECT_EQ(d.m_nYear, c.nYear);
        EXPECT_EQ(d.m_nMonth, c.nMonth);
        EXPECT_EQ(d.m_nDay, c.nDay);
        EXPECT_EQ(t.m_nMinutes, c.nMinutes);
        EXPECT_EQ(t.m_nMilliseconds, c.nMs);
    }
}

// The inspector's texts: the UTC one marked Z must not move with the zone,
// the local one must. Half-hour and three-quarter offsets catch what a
// whole-hour one would not (minutes taken from the wrong fields).
TEST_F(TimeZone, UtcAndIsoTexts)
{
    struct Case {
        const char* pszTz;
        int64_t nTime;
        const char* pszUtc;
        const char* pszLocal;
    } cases[] = {
        {"NST3:30", 1800000000, "2027-01-15T08:00:00Z", "2027-01-15 04:30:00"},
        {"NPT-5:45", 1300000000, "2011-03-13T07:06:40Z", "2011-03-13 12:51:40"},
        {"NPT-5:45", 1308257999, "2011-06-16T20:59:59Z", "2011-06-17 02:44:59"},
        {"UTC0", 0, "1970-01-01T00:00:00Z", "1970-01-01 00:00:00"},
        {"UTC0", 32535215999, "3000-12-31T23:59:59Z", "3000-12-31 23:59:59"},
        // Beyond the runtime's range: no UTC text at all.
        {"UTC0", 32535216000, "", "1900-01-01 00:00:00"},
        {"NST3:30", -1, "", "1900-01-01 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pszTz << " " << c.nTime);
        Set(c.pszTz);
        EXPECT_EQ(FormatUtcDateTime(c.nTime), c.pszUtc);
        EXPECT_EQ(FormatIsoDateTime(c.nTime), c.pszLocal);
    }
}

// In whatever zone the test runs (its CTest entries run it in more than
// one): the UTC text stays, the local one follows the runtime's local time.
TEST(ZrDateTime, TextsInTheProcessZone)
{
    const std::time_t t = 1800000000;
    char local[32] = "";
    std::strftime(local, sizeof(local), "%Y-%m-%d %H:%M:%S", std::localtime(&t));
    EXPECT_EQ(FormatUtcDateTime(t), "2027-01-15T08:00:00Z");
    EXPECT_EQ(FormatIsoDateTime(t), local);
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
// The user's date and time pictures, set for the life of the object and put
// back afterwards.
class UserPictures {
public:
    UserPictures() : m_strDate(Get(LOCALE_SSHORTDATE)), m_strTime(Get(LOCALE_STIMEFORMAT)) {}
    ~UserPictures()
    {
        if (!m_strDate.empty())
            ::SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, m_strDate.c_str());
        if (!m_strTime.empty())
            ::SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, m_strTime.c_str());
    }
    UserPictures(const UserPictures&) = delete;
    UserPictures& operator=(const UserPictures&) = delete;

    bool Saved() const { return !m_strDate.empty() && !m_strTime.empty(); }
    static bool Set(const char* pszDate, const char* pszTime)
    {
        return ::SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, pszDate) &&
               ::SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, pszTime) &&
               Get(LOCALE_SSHORTDATE) == pszDate && Get(LOCALE_STIMEFORMAT) == pszTime;
    }

private:
    static std::string Get(LCTYPE type)
    {
        char buf[128] = "";
        ::GetLocaleInfoA(::GetUserDefaultLCID(), type, buf, sizeof(buf));
        return buf;
    }

    std::string m_strDate;
    std::string m_strTime;
};

// Numeric pictures only, so the texts do not depend on the locale's names.
TEST(ZrDateTime, FormatWithTheUserLocale)
{
    UserPictures pictures;
    ASSERT_TRUE(pictures.Saved());
    CZrDate d;
    d.m_nYear = 2011;
    d.m_nMonth = 6;
    d.m_nDay = 5;
    CZrTime t;
    t.m_nMinutes = 17 * 60 + 4;
    t.m_nMilliseconds = 7000;
    struct Case {
        const char* pszDatePicture;
        const char* pszTimePicture;
        const char* pszDate;
        const char* pszTime;
    } cases[] = {
        // Weekday, era and trailing literals are left out.
        {"ddd dd.MM.yyyy gg", "HH-mm-ss .", "05.06.2011", "17-04-07"},
        {"yyyy/M/d", "h:m:s", "2011/6/5", "5:4:7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pszDatePicture << " / " << c.pszTimePicture);
        ASSERT_TRUE(UserPictures::Set(c.pszDatePicture, c.pszTimePicture));
        EXPECT_EQ(d.Format(), c.pszDate);
        EXPECT_EQ(t.Format(), c.pszTime);
    }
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

#include "ZrDateTime.h"

#include <ctime>

#ifndef _WIN32
// A 32-bit time_t ends in January 2038: later times would wrap to 1901 on.
static_assert(sizeof(time_t) == 8, "build with _TIME_BITS=64");
#endif

namespace {

// 3000-12-31 23:59:59 UTC, the last moment the Windows runtime breaks down.
constexpr int64_t kMaxTime = 32535215999;

// Each runtime's reentrant conversions, in one form: true when tm is filled.
#ifdef _WIN32
using TimeValue = __time64_t;
bool ToUtc(const TimeValue& t, std::tm& tm)
{
    return _gmtime64_s(&tm, &t) == 0;
}
bool ToLocal(const TimeValue& t, std::tm& tm)
{
    return _localtime64_s(&tm, &t) == 0;
}
#else
using TimeValue = time_t;
bool ToUtc(const TimeValue& t, std::tm& tm)
{
    return gmtime_r(&t, &tm) != nullptr;
}
bool ToLocal(const TimeValue& t, std::tm& tm)
{
    return localtime_r(&t, &tm) != nullptr;
}
#endif

bool CalendarFields(int64_t nTime, bool (*pfnConvert)(const TimeValue&, std::tm&), std::tm& tm)
{
    // Checked before the cast and the runtime call, so both platforms refuse the same values: -1
    // and 32535216000 return false and leave tm as it was.
    if (nTime < 0 || nTime > kMaxTime)
        return false;
    return pfnConvert(static_cast<TimeValue>(nTime), tm);
}

bool IsDatePictureLetter(char ch)
{
    return ch == 'g' || ch == 'y' || ch == 'M' || ch == 'd';
}

bool IsTimePictureLetter(char ch)
{
    return ch == 'h' || ch == 'H' || ch == 'm' || ch == 's' || ch == 't';
}

// Length in bytes of the character at str[nPos].
size_t CharLength(const std::string& str, size_t nPos, AfxLeadByteTest pfnIsLead)
{
    // A lead byte at the very end counts as one byte, so a caller stepping by the result never
    // runs past the string.
    if (pfnIsLead && nPos + 1 < str.size() && pfnIsLead(static_cast<unsigned char>(str[nPos])))
        return 2;
    return 1;
}

// Drops literals from the end until a picture letter ends the text. Walks
// forward so a double-byte literal is never split.
std::string TrimTrailingLiterals(const std::string& str, bool (*pfnIsLetter)(char),
                                 AfxLeadByteTest pfnIsLead)
{
    size_t nKeep = 0;
    for (size_t i = 0; i < str.size();) {
        size_t n = CharLength(str, i, pfnIsLead);
        // With "yyyy. MM. dd." the last letter is at index 11, so nKeep ends at 12 and the final
        // dot goes. Without a letter the result is empty.
        if (n == 1 && pfnIsLetter(str[i]))
            nKeep = i + 1;
        i += n;
    }
    return str.substr(0, nKeep);
}

CString IsoDate(unsigned nYear, unsigned nMonth, unsigned nDay)
{
    CString s;
    s.Format("%04u-%02u-%02u", nYear, nMonth, nDay);
    return s;
}

CString IsoTime(unsigned nHour, unsigned nMinute, unsigned nSecond)
{
    CString s;
    s.Format("%02u:%02u:%02u", nHour, nMinute, nSecond);
    return s;
}

CString IsoDate(const CZrDate& date)
{
    return IsoDate(date.m_nYear, date.m_nMonth, date.m_nDay);
}

CString IsoTime(const CZrTime& time)
{
    return IsoTime(time.m_nMinutes / 60u, time.m_nMinutes % 60u, time.m_nMilliseconds / 1000u);
}

} // namespace

bool BreakDownTime(int64_t nTime, CZrBrokenTime& brokenTime)
{
    std::tm tm{};
    bool bDone = CalendarFields(nTime, ToUtc, tm);
    std::tm local{};
    // Converted into its own struct, so a failed local conversion leaves the UTC fields in place.
    if (CalendarFields(nTime, ToLocal, local)) {
        tm = local;
        bDone = true;
    }
    if (!bDone)
        return false;
    // tm counts years from 1900 and months from 0: 124 and 2 mean March 2024.
    brokenTime.nYear = tm.tm_year + 1900;
    brokenTime.nMonth = tm.tm_mon + 1;
    brokenTime.nDay = tm.tm_mday;
    brokenTime.nHour = tm.tm_hour;
    brokenTime.nMinute = tm.tm_min;
    brokenTime.nSecond = tm.tm_sec;
    return true;
}

CString FilterDatePicture(const CString& strPicture, AfxLeadByteTest pfnIsLead)
{
    const std::string& s = strPicture.str();
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        size_t n = CharLength(s, i, pfnIsLead);
        char c = s[i];
        if (n == 2 || !IsDatePictureLetter(c)) {
            out.append(s, i, n);
            i += n;
            continue;
        }
        size_t nRun = 1;
        while (i + nRun < s.size() && s[i + nRun] == c)
            ++nRun;
        i += nRun;
        // One or two d are the day of the month and stay. In "dddd, d. MMMM yyyy" the run of four
        // takes ", " with it, leaving "d. MMMM yyyy".
        if (c == 'g' || (c == 'd' && nRun >= 3)) {
            // Era or weekday: it goes with the literals that follow it.
            while (i < s.size()) {
                size_t m = CharLength(s, i, pfnIsLead);
                if (m == 1 && IsDatePictureLetter(s[i]))
                    break;
                i += m;
            }
        } else {
            out.append(nRun, c);
        }
    }
    return CString(TrimTrailingLiterals(out, IsDatePictureLetter, pfnIsLead));
}

CString FilterTimePicture(const CString& strPicture, AfxLeadByteTest pfnIsLead)
{
    return CString(TrimTrailingLiterals(strPicture.str(), IsTimePictureLetter, pfnIsLead));
}

CZrArchive& CZrArchive::operator<<(uint8_t n)
{
    m_arrBytes.push_back(n);
    return *this;
}

CZrArchive& CZrArchive::operator<<(uint16_t n)
{
    // Low byte first: 2024 is 0x07E8 and is stored as E8 07.
    m_arrBytes.push_back(static_cast<uint8_t>(n & 0xFF));
    m_arrBytes.push_back(static_cast<uint8_t>(n >> 8));
    return *this;
}

CZrArchive& CZrArchive::operator>>(uint8_t& n)
{
    n = 0;
    if (m_nPos + 1 > m_arrBytes.size()) {
        m_bGood = false;
        return *this;
    }
    n = m_arrBytes[m_nPos++];
    return *this;
}

CZrArchive& CZrArchive::operator>>(uint16_t& n)
{
    n = 0;
    // Both bytes must be there; otherwise m_nPos stays put and n remains 0.
    if (m_nPos + 2 > m_arrBytes.size()) {
        m_bGood = false;
        return *this;
    }
    n = static_cast<uint16_t>(m_arrBytes[m_nPos] | (m_arrBytes[m_nPos + 1] << 8));
    m_nPos += 2;
    return *this;
}

CZrDate::CZrDate(int64_t nTime)
{
    CZrBrokenTime bt;
    // On failure bt keeps its defaults, which gives 1900-01-01.
    BreakDownTime(nTime, bt);
    m_nYear = static_cast<uint16_t>(bt.nYear);
    m_nMonth = static_cast<uint8_t>(bt.nMonth);
    m_nDay = static_cast<uint8_t>(bt.nDay);
}

void CZrDate::Serialize(CZrArchive& ar)
{
    if (ar.IsStoring())
        ar << m_nDay << m_nMonth << m_nYear;
    else
        ar >> m_nDay >> m_nMonth >> m_nYear;
}

CZrTime::CZrTime(int64_t nTime)
{
    CZrBrokenTime bt;
    BreakDownTime(nTime, bt);
    m_nMinutes = static_cast<uint16_t>(bt.nHour * 60 + bt.nMinute);
    // Even a leap second fits: 60 gives 60000, below 65535.
    m_nMilliseconds = static_cast<uint16_t>(bt.nSecond * 1000);
}

void CZrTime::Serialize(CZrArchive& ar)
{
    if (ar.IsStoring())
        ar << m_nMilliseconds << m_nMinutes;
    else
        ar >> m_nMilliseconds >> m_nMinutes;
}

#ifndef _WIN32
// No locale pictures off Windows: a fixed, sortable form.
CString CZrDate::Format() const
{
    return IsoDate(*this);
}

CString CZrTime::Format() const
{
    return IsoTime(*this);
}
#endif

CString FormatDateTime(int64_t nTime)
{
    return CZrDate(nTime).Format() + " " + CZrTime(nTime).Format();
}

CString FormatIsoDateTime(int64_t nTime)
{
    return IsoDate(CZrDate(nTime)) + " " + IsoTime(CZrTime(nTime));
}

CString FormatUtcDateTime(int64_t nTime)
{
    std::tm tm{};
    if (!CalendarFields(nTime, ToUtc, tm))
        return CString();
    return IsoDate(tm.tm_year + 1900u, tm.tm_mon + 1u, tm.tm_mday + 0u) + "T" +
           IsoTime(tm.tm_hour + 0u, tm.tm_min + 0u, tm.tm_sec + 0u) + "Z";
}

// Texts of dates and times in the user's regional formats.
#include "ZrDateTime.h"

#include <windows.h>

namespace {

// The locale's picture, read anew each time so a change shows at once.
CString LocalePicture(LCTYPE type)
{
    char buf[127];
    if (::GetLocaleInfoA(::GetUserDefaultLCID(), type, buf, sizeof buf) <= 0)
        return CString();
    return CString(buf);
}

} // namespace

CString CZrDate::Format() const
{
    CString strPicture = FilterDatePicture(LocalePicture(LOCALE_SSHORTDATE));
    SYSTEMTIME st = {};
    st.wYear = m_nYear;
    st.wMonth = m_nMonth;
    st.wDay = m_nDay;
    char buf[127];
    if (::GetDateFormatA(::GetUserDefaultLCID(), 0, &st, strPicture, buf, sizeof buf) <= 0)
        return CString();
    return CString(buf);
}

CString CZrTime::Format() const
{
    CString strPicture = FilterTimePicture(LocalePicture(LOCALE_STIMEFORMAT));
    SYSTEMTIME st = {};
    st.wHour = static_cast<WORD>(m_nMinutes / 60);
    st.wMinute = static_cast<WORD>(m_nMinutes % 60);
    st.wSecond = static_cast<WORD>(m_nMilliseconds / 1000);
    st.wMilliseconds = static_cast<WORD>(m_nMilliseconds % 1000);
    char buf[127];
    if (::GetTimeFormatA(::GetUserDefaultLCID(), 0, &st, strPicture, buf, sizeof buf) <= 0)
        return CString();
    return CString(buf);
}

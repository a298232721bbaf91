// CZrDate, CZrTime: local calendar date and time of day of a 64-bit time
// value (seconds since 1970-01-01 00:00:00 UTC), and their texts.
#pragma once

#include "framework/AfxString.h"
#include "framework/Object.h"

#include <cstdint>
#include <vector>

// Calendar fields of a moment; 1900-01-01 00:00:00 when it cannot be broken down.
struct CZrBrokenTime {
    int nYear = 1900;
    int nMonth = 1;
    int nDay = 1;
    int nHour = 0;
    int nMinute = 0;
    int nSecond = 0;
};

// UTC first, then local time over it. The runtime's range is 1970 to the end
// of 3000 (UTC); false when neither conversion worked.
bool BreakDownTime(int64_t nTime, CZrBrokenTime& brokenTime);

// The pictures step with the strings' lead-byte test, so a trail byte is
// never taken for a picture letter.
// Short-date picture without era and weekday, and without trailing literals.
CString FilterDatePicture(const CString& strPicture,
                          AfxLeadByteTest pfnIsLead = AfxGetLeadByteTest());
// Time picture without trailing literals.
CString FilterTimePicture(const CString& strPicture,
                          AfxLeadByteTest pfnIsLead = AfxGetLeadByteTest());

// A byte archive of little-endian fields, storing or loading.
class CZrArchive {
public:
    // Storing appends to arrBytes; loading reads from its start. Not owned.
    CZrArchive(std::vector<uint8_t>& arrBytes, bool bStoring)
        : m_arrBytes(arrBytes), m_bStoring(bStoring)
    {
    }
    bool IsStoring() const { return m_bStoring; }
    // False once a load ran past the end; such fields read as 0.
    bool IsGood() const { return m_bGood; }

    CZrArchive& operator<<(uint8_t n);
    CZrArchive& operator<<(uint16_t n);
    CZrArchive& operator>>(uint8_t& n);
    CZrArchive& operator>>(uint16_t& n);

private:
    std::vector<uint8_t>& m_arrBytes;
    size_t m_nPos = 0;
    bool m_bStoring;
    bool m_bGood = true;
};

class CZrDate : public CObject {
public:
    CZrDate() = default;
    explicit CZrDate(int64_t nTime);

    // The user's short date format, without era and weekday.
    CString Format() const;
    // Day (1 byte), month (1 byte), year (2 bytes).
    virtual void Serialize(CZrArchive& ar);

    uint16_t m_nYear = 1900;
    uint8_t m_nMonth = 1;
    uint8_t m_nDay = 1;
};

class CZrTime : public CObject {
public:
    CZrTime() = default;
    explicit CZrTime(int64_t nTime);

    // The user's time format.
    CString Format() const;
    // Milliseconds (2 bytes), then minutes (2 bytes).
    virtual void Serialize(CZrArchive& ar);

    uint16_t m_nMinutes = 0;      // hour * 60 + minute
    uint16_t m_nMilliseconds = 0; // second * 1000
};

// A time value as the list shows it: the local date, a blank, the local time.
CString FormatDateTime(int64_t nTime);
// The local date and time as "YYYY-MM-DD HH:MM:SS" on every platform, for
// text that scripts read; the user's formats differ from machine to machine.
CString FormatIsoDateTime(int64_t nTime);
// The time in UTC as "YYYY-MM-DDTHH:MM:SSZ", whatever the time zone; empty
// outside the runtime's range (BreakDownTime).
CString FormatUtcDateTime(int64_t nTime);

/*
 * Fills the four entry lists that describe a measurement record to the host. Each filler has
 * BeginList write the entry count, then sets the fixed-size entries behind it by position, cutting
 * texts to their fields. The values come from the record and its settings. No state is kept
 * between calls, so the fillers may run in any order, each on its own buffer.
 */
#include "HeaderRecords.h"

#include "framework/FixedText.h"
#include "meas/ORB600Json.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// At most size - 2 characters: the host's limit of 254 (or 510) characters
// of a text, 30 of an identifier.
template <size_t N> void CopyHostText(char (&arrField)[N], const char* pszText)
{
    CopyFixedText(arrField, pszText, N - 2);
}

// Writes the count and returns the address right behind it, where the first entry starts. The
// count is fixed from here on, so the caller must fill exactly that many entries.
template <typename Entry> Entry* BeginList(void* pBuffer, uint32_t nCount)
{
    std::memcpy(pBuffer, &nCount, sizeof(nCount));
    return reinterpret_cast<Entry*>(static_cast<uint8_t*>(pBuffer) + sizeof(nCount));
}

// Indexed by axis, 0 to 2. The sum axis has no setting, so Weighting must not be called with 3.
const ORB600Setting kWeightingSettings[3] = {ORB600Setting::WeightingX, ORB600Setting::WeightingY,
                                             ORB600Setting::WeightingZ};

const char* Weighting(const CORB600Json& record, int nAxis)
{
    return WeightingName(record.GetSettingInt(kWeightingSettings[nAxis]));
}

// An entry named by the setting's label.
template <typename Entry> void SetSettingId(Entry& entry, ORB600Setting setting)
{
    CopyHostText(entry.Id, ORB600SettingLabel(setting).c_str());
}

// Appends the same field nTimes times.
void Repeat(std::string& strList, const char* pszField, int nTimes)
{
    for (int i = 0; i < nTimes; ++i)
        strList += pszField;
}

} // namespace

size_t FillNameList(void* pBuffer, const CORB600Json& record)
{
    host::TextEntry* e = BeginList<host::TextEntry>(pBuffer, host::kNameEntries);

    // The texts are held as strings by value, so the temporaries made here live until they are
    // copied below.
    const std::pair<const char*, std::string> fixed[] = {
        {"NAME", record.m_strFileName.str()},
        {"ANLZ", "ORB600 " + record.m_strSerialNum.str()},
        {"NOTE", record.GetSettingText(ORB600Setting::ReportHeader0).str()},
        {"NOT1", record.GetSettingText(ORB600Setting::ReportHeader1).str()},
        {"NOT2", record.GetSettingText(ORB600Setting::ReportHeader2).str()},
        {"CALB", std::string()},
    };
    // Runs on through all three groups: six fixed entries at 0 to 5, the operating mode at 6, the
    // weightings at 7 to 9. These ten must agree with kNameEntries, which is already in the
    // buffer.
    int i = 0;
    for (const auto& f : fixed) {
        CopyHostText(e[i].Id, f.first);
        CopyHostText(e[i].Text, f.second.c_str());
        ++i;
    }

    SetSettingId(e[i], ORB600Setting::OperatingMode);
    CopyHostText(e[i].Text, OperatingModeName(record.GetSettingInt(ORB600Setting::OperatingMode)));
    ++i;
    for (int axis = 0; axis < 3; ++axis, ++i) {
        SetSettingId(e[i], kWeightingSettings[axis]);
        CopyHostText(e[i].Text, Weighting(record, axis));
    }
    return host::kNameListSize;
}

size_t FillTimeList(void* pBuffer, const CORB600Json& record)
{
    // The host keeps 32-bit times: the low half of the start time.
    uint32_t start = static_cast<uint32_t>(record.m_nStartTime);
    // The value field is signed, so a start time whose low half is 2^31 or more is stored as a
    // negative number with the same 32 bits.
    const std::pair<const char*, int32_t> entries[host::kTimeEntries] = {
        {"TIME", static_cast<int32_t>(start)}, {"TYPE", 0}, {"SQNC", 0}, {"BLCK", 1}, {"ANLD", 15},
    };
    host::ValueEntry* e = BeginList<host::ValueEntry>(pBuffer, host::kTimeEntries);
    for (int i = 0; i < host::kTimeEntries; ++i) {
        CopyHostText(e[i].Id, entries[i].first);
        e[i].nValue = entries[i].second;
    }
    return host::kTimeListSize;
}

size_t FillRtimList(void* pBuffer, const CORB600Json& record)
{
    // The order here is the order in the file: setting i goes to entry i + 1, behind RTIM, which
    // makes 13 entries.
    static const ORB600Setting kSettings[12] = {
        ORB600Setting::GainX,        ORB600Setting::GainY,         ORB600Setting::GainZ,
        ORB600Setting::SumFactorKx,  ORB600Setting::SumFactorKy,   ORB600Setting::SumFactorKz,
        ORB600Setting::SensitivityX, ORB600Setting::SensitivityY,  ORB600Setting::SensitivityZ,
        ORB600Setting::DbReference,  ORB600Setting::ExposureLimit, ORB600Setting::ExposureAction,
    };
    host::ValueEntry* e = BeginList<host::ValueEntry>(pBuffer, host::kRtimEntries);
    CopyHostText(e[0].Id, "RTIM");
    // A float holds whole numbers exactly up to 16,777,216; a higher row count may be rounded.
    e[0].fValue = static_cast<float>(record.GetRowCount());
    for (int i = 0; i < 12; ++i) {
        host::ValueEntry& entry = e[i + 1];
        // The reference has a fixed identifier and its own getter, where the other settings use
        // their label and number.
        if (kSettings[i] == ORB600Setting::DbReference) {
            CopyHostText(entry.Id, "#50");
            entry.fValue = static_cast<float>(record.GetDbReference());
        } else {
            SetSettingId(entry, kSettings[i]);
            entry.fValue = static_cast<float>(record.GetSettingNumber(kSettings[i]));
        }
    }
    return host::kRtimListSize;
}

size_t FillChannelList(void* pBuffer, const CORB600Json& record)
{
    // These texts are parallel columns, one field per channel-axis: four for the time history,
    // then eight for each spectrum present, so 12 with one spectrum and 20 with both. Whatever is
    // appended to one must be appended to all, or the columns no longer line up.
    std::string names = "X,Y,Z,SUM";
    std::string filters = "0,0,0,0";
    std::string bands = "0,0,0,0";
    std::string bandCounts = "0,0,0,0";
    std::string octaves = "0,0,0,0";
    const char* wx = Weighting(record, 0);
    const char* wy = Weighting(record, 1);
    const char* wz = Weighting(record, 2);
    // The SUM axis has no weighting: its field is a single space.
    std::string weightings = std::string(wx) + "," + wy + "," + wz + ", ";

    for (ORB600Spectrum which : kORB600Spectra) {
        const CORB600SpectrumInfo s = record.GetSpectrum(which);
        // ChannelCount leaves out an absent spectrum too, so names and descriptors stay in step.
        if (!s.bPresent)
            continue;
        const std::string prefix = "1/" + std::to_string(s.nFraction);
        // The detector is the outer loop, so four rms names come before four peak names, matching
        // the channel order in FillAxisDescriptor. A fraction of 3 starts with "1/3 X rms" and
        // ends with "1/3 SUM peak".
        for (const char* detector : {"rms", "peak"})
            for (const char* axis : {"X", "Y", "Z", "SUM"})
                names += "," + prefix + " " + axis + " " + detector;
        Repeat(filters, ",1", 8);
        // The host's band flag: 0 for whole octaves, 1 for thirds.
        Repeat(bands, s.nFraction == 1 ? ",0" : ",1", 8);
        // Room for a comma, the longest 32-bit number with its sign and the terminator, 13 bytes.
        char field[16];
        std::snprintf(field, sizeof(field), ",%d", s.nBands);
        Repeat(bandCounts, field, 8);
        // The fraction is written negated: thirds give -3, whole octaves -1.
        std::snprintf(field, sizeof(field), ",-%d", s.nFraction);
        Repeat(octaves, field, 8);
        // Once for rms and once for peak, four fields each, to make the same eight as the other
        // columns.
        for (int detector = 0; detector < 2; ++detector)
            weightings += std::string(",") + wx + "," + wy + "," + wz + ", ";
    }
    // Only this column ends with a comma, after the single space of the last sum axis.
    weightings += ",";

    const std::pair<const char*, const std::string*> entries[host::kChnmEntries] = {
        {"CHNM", &names},      {"FILT", &filters},    {"BAND", &bands},
        {"WGHT", &weightings}, {"FTNM", &bandCounts}, {"STOC", &octaves},
    };
    host::LongTextEntry* e = BeginList<host::LongTextEntry>(pBuffer, host::kChnmEntries);
    // The table fills entries 0 to 5; the two constant ones follow at 6 and 7. The longest name
    // text, with both spectra, has 185 characters and is not cut.
    for (int i = 0; i < 6; ++i) {
        CopyHostText(e[i].Id, entries[i].first);
        CopyHostText(e[i].Text, entries[i].second->c_str());
    }
    CopyHostText(e[6].Id, "LINA");
    CopyHostText(e[6].Text, "0");
    CopyHostText(e[7].Id, "CALB");
    CopyHostText(e[7].Text, "0");
    return host::kChnmListSize;
}

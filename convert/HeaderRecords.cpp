#include "HeaderRecords.h"

#include "AxisDescriptor.h"
#include "meas/ORB600Json.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Copies at most size - 2 characters, so the text keeps its terminator and
// the host's limit of 254 (or 510) characters.
template <size_t N> void CopyText(char (&arrField)[N], const char* pszText)
{
    std::strncpy(arrField, pszText, N - 2);
}

template <size_t N> void SetId(char (&arrId)[N], const char* pszText)
{
    std::strncpy(arrId, pszText, N - 2);
}

template <typename Entry> Entry* BeginList(void* pBuffer, uint32_t nCount)
{
    std::memcpy(pBuffer, &nCount, sizeof(nCount));
    return reinterpret_cast<Entry*>(static_cast<uint8_t*>(pBuffer) + sizeof(nCount));
}

const char* const kWeightingSettings[3] = {"TAG_WEIGHTING_X_37", "TAG_WEIGHTING_Y_38",
                                           "TAG_WEIGHTING_Z_39"};

const char* Weighting(const CORB600Json& record, int nAxis)
{
    return WeightingName(JsonInt(JsonMember(record.GetSettings(), kWeightingSettings[nAxis])));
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
    const JsonValue& settings = record.GetSettings();
    host::TextEntry* e = BeginList<host::TextEntry>(pBuffer, host::kNameEntries);

    std::string anlz = "ORB600 " + JsonText(JsonMember(record.GetHeader(), "SerialNum")).str();
    const std::pair<const char*, std::string> fixed[] = {
        {"NAME", record.m_strFileName.str()},
        {"ANLZ", anlz},
        {"NOTE", JsonText(JsonMember(settings, "TAG_REPORT_HEADER_0_6")).str()},
        {"NOT1", JsonText(JsonMember(settings, "TAG_REPORT_HEADER_1_7")).str()},
        {"NOT2", JsonText(JsonMember(settings, "TAG_REPORT_HEADER_2_8")).str()},
        {"CALB", std::string()},
    };
    int i = 0;
    for (const auto& f : fixed) {
        SetId(e[i].Id, f.first);
        CopyText(e[i].Text, f.second.c_str());
        ++i;
    }

    const char* mode = "TAG_OPERATING_MODE_20";
    SetId(e[i].Id, TagLabel(mode).c_str());
    CopyText(e[i].Text, OperatingModeName(JsonInt(JsonMember(settings, mode))));
    ++i;
    for (int axis = 0; axis < 3; ++axis, ++i) {
        SetId(e[i].Id, TagLabel(kWeightingSettings[axis]).c_str());
        CopyText(e[i].Text, Weighting(record, axis));
    }
    return host::kNameListSize;
}

size_t FillTimeList(void* pBuffer, const CORB600Json& record)
{
    // The host keeps 32-bit times: the low half of the start time.
    uint32_t start =
        static_cast<uint32_t>(JsonInt64(JsonMember(record.GetHeader(), "StartDateTime")));
    const std::pair<const char*, int32_t> entries[host::kTimeEntries] = {
        {"TIME", static_cast<int32_t>(start)}, {"TYPE", 0}, {"SQNC", 0}, {"BLCK", 1}, {"ANLD", 15},
    };
    host::ValueEntry* e = BeginList<host::ValueEntry>(pBuffer, host::kTimeEntries);
    for (int i = 0; i < host::kTimeEntries; ++i) {
        SetId(e[i].Id, entries[i].first);
        e[i].nValue = entries[i].second;
    }
    return host::kTimeListSize;
}

size_t FillRtimList(void* pBuffer, const CORB600Json& record)
{
    static const char* const kSettings[12] = {
        "TAG_GAIN_X_22",        "TAG_GAIN_Y_23",        "TAG_GAIN_Z_24",
        "TAG_SUM_FACTOR_KX_34", "TAG_SUM_FACTOR_KY_35", "TAG_SUM_FACTOR_KZ_36",
        "TAG_SENSITIVITY_X_46", "TAG_SENSITIVITY_Y_47", "TAG_SENSITIVITY_Z_48",
        "TAG_DB_REFERENCE_51",  "TAG_EXPOSURELIMIT_65", "TAG_EXPOSUREACTION_66",
    };
    const JsonValue& settings = record.GetSettings();
    host::ValueEntry* e = BeginList<host::ValueEntry>(pBuffer, host::kRtimEntries);
    SetId(e[0].Id, "RTIM");
    e[0].fValue = static_cast<float>(JsonArraySize(record.GetTimeHistory()));
    for (int i = 0; i < 12; ++i) {
        host::ValueEntry& entry = e[i + 1];
        if (!std::strcmp(kSettings[i], "TAG_DB_REFERENCE_51")) {
            SetId(entry.Id, "#50");
            entry.fValue = static_cast<float>(record.GetDbReference());
        } else {
            SetId(entry.Id, TagLabel(kSettings[i]).c_str());
            entry.fValue = static_cast<float>(JsonNumber(JsonMember(settings, kSettings[i])));
        }
    }
    return host::kRtimListSize;
}

size_t FillChannelList(void* pBuffer, const CORB600Json& record)
{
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

    struct CSpectrum {
        bool bPresent;
        const char* pszPrefix;
        const char* pszBandFlag;
        const char* pszCountName;
        const char* pszOctaveField;
    } spectra[2] = {
        {record.HasFullOctave(), "1/1", ",0", "OBA1_1_Count", ",-1"},
        {record.HasThirdOctave(), "1/3", ",1", "OBA1_3_Count", ",-3"},
    };
    for (const CSpectrum& s : spectra) {
        if (!s.bPresent)
            continue;
        for (const char* detector : {"rms", "peak"})
            for (const char* axis : {"X", "Y", "Z", "SUM"})
                names += std::string(",") + s.pszPrefix + " " + axis + " " + detector;
        Repeat(filters, ",1", 8);
        Repeat(bands, s.pszBandFlag, 8);
        char count[16];
        std::snprintf(count, sizeof(count), ",%d",
                      JsonInt(JsonMember(record.GetColumns(), s.pszCountName)));
        Repeat(bandCounts, count, 8);
        Repeat(octaves, s.pszOctaveField, 8);
        for (int detector = 0; detector < 2; ++detector)
            weightings += std::string(",") + wx + "," + wy + "," + wz + ", ";
    }
    weightings += ",";

    const std::pair<const char*, const std::string*> entries[host::kChnmEntries] = {
        {"CHNM", &names},      {"FILT", &filters},    {"BAND", &bands},
        {"WGHT", &weightings}, {"FTNM", &bandCounts}, {"STOC", &octaves},
    };
    host::LongTextEntry* e = BeginList<host::LongTextEntry>(pBuffer, host::kChnmEntries);
    for (int i = 0; i < 6; ++i) {
        SetId(e[i].Id, entries[i].first);
        CopyText(e[i].Text, entries[i].second->c_str());
    }
    SetId(e[6].Id, "LINA");
    CopyText(e[6].Text, "0");
    SetId(e[7].Id, "CALB");
    CopyText(e[7].Text, "0");
    return host::kChnmListSize;
}

/*
 * Checks the four lists that are filled from a meter record, comparing them as plain text pairs.
 * Each test holds a table of cases; CheckLists turns a case's JSON into a record and calls one of
 * four adapters, which run the matching fill function through Fill and convert the binary entries
 * to strings. The result is compared either whole and in order, or just for the identifiers a case
 * names. The text form lets one table type serve lists whose entries hold strings, integers or
 * floats.
 */
#include "convert/HeaderRecords.h"
#include "tests/support/MeterJson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <vector>

namespace {

// Identifier and value of each entry, the value as text.
using Entries = std::vector<std::pair<std::string, std::string>>;

// N is deduced from the array, so the read stops at the field's end even when no zero byte lies
// inside it; a field filled to its last byte yields N characters.
template <size_t N> std::string Field(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// The shortest text that reads back as the same float: equal texts, equal values.
std::string F(float value)
{
    // to_chars writes no terminating zero, so the string has to end at result.ptr. The shortest
    // form of a float needs far fewer than 32 characters.
    char buf[32];
    auto result = std::to_chars(buf, buf + sizeof(buf), value);
    return std::string(buf, result.ptr);
}

std::string I(int32_t value)
{
    return std::to_string(value);
}

// Fills a list into a buffer of its size and reads back its count and entries.
template <typename Entry, size_t Size, typename Value>
Entries Fill(size_t (*fill)(void*, const CORB600Json&), const CORB600Json& record, Value value)
{
    // The list area starts as zeros and the 64 bytes behind it as 0xAB, so a fill function that
    // writes one byte too many changes the guard byte checked below.
    std::vector<uint8_t> buffer(Size + 64, 0xAB);
    std::fill(buffer.begin(), buffer.begin() + Size, 0);
    EXPECT_EQ(Size, fill(buffer.data(), record));
    // Nothing beyond the list is touched.
    EXPECT_EQ(0xAB, buffer[Size]);
    uint32_t count;
    std::memcpy(&count, buffer.data(), 4);
    // A list is a 4-byte count followed by entries of fixed size, so Size alone gives their
    // number: 2884 bytes of names are 4 + 10 * 288. The count stored in the list must agree.
    std::vector<Entry> entries((Size - 4) / sizeof(Entry));
    std::memcpy(entries.data(), buffer.data() + 4, Size - 4);
    EXPECT_EQ(entries.size(), count);
    Entries list;
    for (const Entry& e : entries)
        list.emplace_back(Field(e.Id), value(e));
    return list;
}

// Names, Times, Rtims and Channels share one signature, so a ListCase can hold any of them as a
// plain function pointer. The lambda picks the member that carries the entry's value.
Entries Names(const CORB600Json& r)
{
    return Fill<host::TextEntry, host::kNameListSize>(
        FillNameList, r, [](const host::TextEntry& e) { return Field(e.Text); });
}
Entries Times(const CORB600Json& r)
{
    return Fill<host::ValueEntry, host::kTimeListSize>(
        FillTimeList, r, [](const host::ValueEntry& e) { return I(e.nValue); });
}
// Times reads nValue from the same entry type; the list, not the entry, decides which of the two
// members is meant.
Entries Rtims(const CORB600Json& r)
{
    return Fill<host::ValueEntry, host::kRtimListSize>(
        FillRtimList, r, [](const host::ValueEntry& e) { return F(e.fValue); });
}
Entries Channels(const CORB600Json& r)
{
    return Fill<host::LongTextEntry, host::kChnmListSize>(
        FillChannelList, r, [](const host::LongTextEntry& e) { return Field(e.Text); });
}

Entries TimeList(int32_t time)
{
    return {{"TIME", I(time)}, {"TYPE", "0"}, {"SQNC", "0"}, {"BLCK", "1"}, {"ANLD", "15"}};
}

// Each argument is a comma-separated text with its items in the same channel order. LINA and CALB
// stay "0" however many channels there are.
Entries ChannelList(const std::string& chnm, const std::string& filt, const std::string& band,
                    const std::string& wght, const std::string& ftnm, const std::string& stoc)
{
    return {{"CHNM", chnm}, {"FILT", filt}, {"BAND", band}, {"WGHT", wght},
            {"FTNM", ftnm}, {"STOC", stoc}, {"LINA", "0"},  {"CALB", "0"}};
}

} // namespace

namespace {

// The codes 8, 8 and 12 come out as Wd, Wd and Wk, both in the name list and in the WGHT entry of
// the channel list.
const std::string kWeightings =
    "\"TAG_WEIGHTING_X_37\":8,\"TAG_WEIGHTING_Y_38\":8,\"TAG_WEIGHTING_Z_39\":12";

// One list of the host file filled from a meter file: the whole list, or
// only the entries named.
struct ListCase {
    const char* name;
    Entries (*list)(const CORB600Json&);
    std::string json;
    const char* fileName;
    Entries expected;
    // When set, order and number of entries count too; otherwise the expected pairs are looked up
    // by identifier and may stand anywhere in the list.
    bool whole;
};

// A failed ASSERT leaves the function, so a record that cannot be made or an entry that is missing
// ends the whole table; a wrong value is reported and the loop goes on.
void CheckLists(const std::vector<ListCase>& cases)
{
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto record = MakeRecord(c.json, c.fileName);
        ASSERT_NE(nullptr, record) << c.json;
        const Entries list = c.list(*record);
        if (c.whole) {
            EXPECT_EQ(c.expected, list);
            continue;
        }
        for (const auto& entry : c.expected) {
            auto it = std::find_if(list.begin(), list.end(),
                                   [&](const auto& e) { return e.first == entry.first; });
            // Must stop here when the identifier is absent, because the next check dereferences
            // the iterator.
            ASSERT_NE(list.end(), it) << entry.first;
            EXPECT_EQ(entry.second, it->second) << entry.first;
        }
    }
}

} // namespace

// Codes out of range move to the nearest end: mode -3 gives Vibration and 5 gives WholeBody,
// weighting -1 gives Ws and 40 gives Wk. Texts are cut to 254 characters. For the serial number
// that limit covers the prefix too: the seven characters of "ORB600 " leave room for 247 of the
// 260 digits.
TEST(HeaderRecords, NameList)
{
    const std::string weightings = kWeightings;
    CheckLists({
        {"names",
         Names,
         MeterJson("\"TAG_REPORT_HEADER_0_6\":\"Site A\",\"TAG_REPORT_HEADER_1_7\":\"Op B\","
                   "\"TAG_REPORT_HEADER_2_8\":\"\",\"TAG_OPERATING_MODE_20\":1," +
                       weightings,
                   "", "\"SerialNum\":\"12345\""),
         "Drill_01.orb6",
         {{"NAME", "Drill_01.orb6"},
          {"ANLZ", "ORB600 12345"},
          {"NOTE", "Site A"},
          {"NOT1", "Op B"},
          {"NOT2", ""},
          {"CALB", ""},
          {"OPERATING_MODE", "HandArm"},
          {"WEIGHTING_X", "Wd"},
          {"WEIGHTING_Y", "Wd"},
          {"WEIGHTING_Z", "Wk"}},
         true},
        {"names: no serial number, the space stays",
         Names,
         MeterJson(""),
         "meas.orb6",
         {{"ANLZ", "ORB600 "}},
         false},
        {"names: mode 5 clamps",
         Names,
         MeterJson("\"TAG_OPERATING_MODE_20\":5"),
         "meas.orb6",
         {{"OPERATING_MODE", "WholeBody"}},
         false},
        {"names: mode -3 clamps",
         Names,
         MeterJson("\"TAG_OPERATING_MODE_20\":-3"),
         "meas.orb6",
         {{"OPERATING_MODE", "Vibration"}},
         false},
        {"names: weighting 40 clamps",
         Names,
         MeterJson("\"TAG_WEIGHTING_X_37\":40"),
         "meas.orb6",
         {{"WEIGHTING_X", "Wk"}},
         false},
        {"names: weighting -1 clamps",
         Names,
         MeterJson("\"TAG_WEIGHTING_Y_38\":-1"),
         "meas.orb6",
         {{"WEIGHTING_Y", "Ws"}},
         false},
        {"names: a long note is cut",
         Names,
         MeterJson("\"TAG_REPORT_HEADER_0_6\":\"" + std::string(300, 'n') + "\""),
         "meas.orb6",
         {{"NOTE", std::string(254, 'n')}},
         false},
        {"names: a long serial number is cut",
         Names,
         MeterJson("", "", "\"SerialNum\":\"" + std::string(260, '7') + "\""),
         "meas.orb6",
         {{"ANLZ", "ORB600 " + std::string(247, '7')}},
         false},
    });
}

// TIME is a signed 32-bit value, so 3000000000 comes out as 3000000000 - 2^32 = -1294967296. A
// start time that is missing or given as a quoted string yields 0, and the list is still filled.
TEST(HeaderRecords, TimeList)
{
    CheckLists({
        // The start time keeps its low 32 bits.
        {"times", Times, MeterJson("", "", "\"StartDateTime\":1700000000"), "meas.orb6",
         TimeList(1700000000), true},
        {"times: no start time", Times, MeterJson(""), "meas.orb6", TimeList(0), true},
        {"times: 2^32 + 5", Times, MeterJson("", "", "\"StartDateTime\":4294967301"), "meas.orb6",
         TimeList(5), true},
        {"times: after 2038", Times, MeterJson("", "", "\"StartDateTime\":3000000000"), "meas.orb6",
         TimeList(static_cast<int32_t>(3000000000u)), true},
        {"times: not a number", Times, MeterJson("", "", "\"StartDateTime\":\"1700000000\""),
         "meas.orb6", TimeList(0), true},
    });
}

// RTIM is the number of rows, counted even though the rows are empty. Entry #50 is derived from
// the dB reference code: 0 gives 0.00001, while both 1 and -7 give 0.000001.
TEST(HeaderRecords, RowCountSettingsAndDbReference)
{
    // The comma goes in front of each row but the first, since JSON allows none after the last.
    std::string rows3600 = "[";
    for (int i = 0; i < 3600; ++i)
        rows3600 += i ? ",[]" : "[]";
    rows3600 += "]";
    CheckLists({
        {"row count, settings and dB reference 0",
         Rtims,
         MeterJson(
             "\"TAG_GAIN_X_22\":1,\"TAG_GAIN_Y_23\":2.5,\"TAG_GAIN_Z_24\":0.1,"
             "\"TAG_SUM_FACTOR_KX_34\":1.4,\"TAG_SUM_FACTOR_KY_35\":1.4,\"TAG_SUM_FACTOR_KZ_36\":1,"
             "\"TAG_SENSITIVITY_X_46\":10.2,\"TAG_SENSITIVITY_Y_47\":10.3,"
             "\"TAG_SENSITIVITY_Z_48\":1e1,"
             "\"TAG_DB_REFERENCE_51\":0,\"TAG_EXPOSURELIMIT_65\":5,\"TAG_EXPOSUREACTION_66\":2.5",
             "", "", rows3600),
         "meas.orb6",
         {{"RTIM", F(3600.0f)},
          {"GAIN_X", F(1.0f)},
          {"GAIN_Y", F(2.5f)},
          {"GAIN_Z", F(0.1f)},
          {"SUM_FACTOR_KX", F(1.4f)},
          {"SUM_FACTOR_KY", F(1.4f)},
          {"SUM_FACTOR_KZ", F(1.0f)},
          {"SENSITIVITY_X", F(10.2f)},
          {"SENSITIVITY_Y", F(10.3f)},
          {"SENSITIVITY_Z", F(10.0f)},
          {"#50", F(0.00001f)},
          {"EXPOSURELIMIT", F(5.0f)},
          {"EXPOSUREACTION", F(2.5f)}},
         true},
        {"dB reference 1",
         Rtims,
         MeterJson("\"TAG_DB_REFERENCE_51\":1"),
         "meas.orb6",
         {{"#50", F(0.000001f)}},
         false},
        {"dB reference -7",
         Rtims,
         MeterJson("\"TAG_DB_REFERENCE_51\":-7"),
         "meas.orb6",
         {{"#50", F(0.000001f)}},
         false},
    });
}

// Columns come in groups of four: X, Y, Z and SUM. Each enabled spectrum adds an rms and a peak
// group, so the list grows from 4 to 12 to 20 columns. In the added columns FILT is 1, BAND is 0
// for 1/1 and 1 for 1/3, FTNM is the band count and STOC is -1 or -3. A flag of 2 gives the same
// list as no flag at all.
TEST(HeaderRecords, ChannelList)
{
    const std::string weightings = kWeightings;
    // Both counts are present in every case, which shows that the flags, not the counts, decide
    // whether a spectrum is listed.
    const std::string counts = "\"OBA1_1_Count\":8,\"OBA1_3_Count\":23";
    const std::string rms11 = "1/1 X rms,1/1 Y rms,1/1 Z rms,1/1 SUM rms";
    const std::string peak11 = "1/1 X peak,1/1 Y peak,1/1 Z peak,1/1 SUM peak";
    const std::string rms13 = "1/3 X rms,1/3 Y rms,1/3 Z rms,1/3 SUM rms";
    const std::string peak13 = "1/3 X peak,1/3 Y peak,1/3 Z peak,1/3 SUM peak";
    // The SUM column has a space as its weighting. The cases put a comma after each group, the
    // last one included, so WGHT ends in a comma where the other entries do not: "Wd,Wd,Wk, ,".
    const std::string w = "Wd,Wd,Wk, ";
    // Starts with a comma so that it can follow another group: eight ones for the four rms and
    // four peak columns of one spectrum.
    const std::string e8 = ",1,1,1,1,1,1,1,1";
    CheckLists({
        {"channels: no spectrum", Channels, MeterJson(weightings, counts), "meas.orb6",
         ChannelList("X,Y,Z,SUM", "0,0,0,0", "0,0,0,0", w + ",", "0,0,0,0", "0,0,0,0"), true},
        {"channels: flag 2 is absent", Channels,
         MeterJson("\"TAG_FULL_OCTAVE_54\":2," + weightings, counts), "meas.orb6",
         ChannelList("X,Y,Z,SUM", "0,0,0,0", "0,0,0,0", w + ",", "0,0,0,0", "0,0,0,0"), true},
        {"channels: 1/1 only", Channels,
         MeterJson("\"TAG_FULL_OCTAVE_54\":1," + weightings, counts), "meas.orb6",
         ChannelList("X,Y,Z,SUM," + rms11 + "," + peak11, "0,0,0,0" + e8, "0,0,0,0,0,0,0,0,0,0,0,0",
                     w + "," + w + "," + w + ",", "0,0,0,0,8,8,8,8,8,8,8,8",
                     "0,0,0,0,-1,-1,-1,-1,-1,-1,-1,-1"),
         true},
        {"channels: 1/3 only", Channels,
         MeterJson("\"TAG_THIRD_OCTAVE_55\":1," + weightings, counts), "meas.orb6",
         ChannelList("X,Y,Z,SUM," + rms13 + "," + peak13, "0,0,0,0" + e8, "0,0,0,0" + e8,
                     w + "," + w + "," + w + ",", "0,0,0,0,23,23,23,23,23,23,23,23",
                     "0,0,0,0,-3,-3,-3,-3,-3,-3,-3,-3"),
         true},
        {"channels: both", Channels,
         MeterJson("\"TAG_FULL_OCTAVE_54\":1,\"TAG_THIRD_OCTAVE_55\":1," + weightings, counts),
         "meas.orb6",
         ChannelList("X,Y,Z,SUM," + rms11 + "," + peak11 + "," + rms13 + "," + peak13,
                     "0,0,0,0" + e8 + e8, "0,0,0,0,0,0,0,0,0,0,0,0" + e8,
                     w + "," + w + "," + w + "," + w + "," + w + ",",
                     "0,0,0,0,8,8,8,8,8,8,8,8,23,23,23,23,23,23,23,23",
                     "0,0,0,0,-1,-1,-1,-1,-1,-1,-1,-1,-3,-3,-3,-3,-3,-3,-3,-3"),
         true},
    });
}

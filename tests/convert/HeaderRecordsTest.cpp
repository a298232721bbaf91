#include "convert/HeaderRecords.h"
#include "ConvertTestSupport.h"

#include <vector>

namespace {

template <typename Entry> struct List {
    uint32_t count;
    std::vector<Entry> entries;
};

template <typename Entry, size_t Size>
List<Entry> Fill(size_t (*fill)(void*, const CORB600Json&), const CORB600Json& record)
{
    std::vector<uint8_t> buffer(Size + 64, 0xAB);
    std::fill(buffer.begin(), buffer.begin() + Size, 0);
    EXPECT_EQ(Size, fill(buffer.data(), record));
    // Nothing beyond the list is touched.
    EXPECT_EQ(0xAB, buffer[Size]);
    List<Entry> list;
    std::memcpy(&list.count, buffer.data(), 4);
    list.entries.resize((Size - 4) / sizeof(Entry));
    std::memcpy(list.entries.data(), buffer.data() + 4, Size - 4);
    return list;
}

List<host::TextEntry> Names(const CORB600Json& r)
{
    return Fill<host::TextEntry, host::kNameListSize>(FillNameList, r);
}
List<host::ValueEntry> Times(const CORB600Json& r)
{
    return Fill<host::ValueEntry, host::kTimeListSize>(FillTimeList, r);
}
List<host::ValueEntry> Rtims(const CORB600Json& r)
{
    return Fill<host::ValueEntry, host::kRtimListSize>(FillRtimList, r);
}
List<host::LongTextEntry> Channels(const CORB600Json& r)
{
    return Fill<host::LongTextEntry, host::kChnmListSize>(FillChannelList, r);
}

} // namespace

TEST(NameList, IdentifiersAndTexts)
{
    auto record = MakeRecord(
        WithSettings("\"TAG_REPORT_HEADER_0_6\":\"Site A\",\"TAG_REPORT_HEADER_1_7\":\"Op B\","
                     "\"TAG_REPORT_HEADER_2_8\":\"\",\"TAG_OPERATING_MODE_20\":1,"
                     "\"TAG_WEIGHTING_X_37\":8,\"TAG_WEIGHTING_Y_38\":8,\"TAG_WEIGHTING_Z_39\":12",
                     "", "\"SerialNum\":\"12345\""),
        "Drill_01.orb6");
    List<host::TextEntry> list = Names(*record);
    ASSERT_EQ(10u, list.count);
    const std::pair<const char*, const char*> expected[] = {
        {"NAME", "Drill_01.orb6"},
        {"ANLZ", "ORB600 12345"},
        {"NOTE", "Site A"},
        {"NOT1", "Op B"},
        {"NOT2", ""},
        {"CALB", ""},
        {"OPERATING_MODE", "HandArm"},
        {"WEIGHTING_X", "Wd"},
        {"WEIGHTING_Y", "Wd"},
        {"WEIGHTING_Z", "Wk"},
    };
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_STREQ(expected[i].first, list.entries[i].Id) << i;
        EXPECT_STREQ(expected[i].second, list.entries[i].Text) << i;
    }
}

TEST(NameList, DefaultsClampsAndCuts)
{
    struct Case {
        std::string settings;
        std::string header;
        size_t entry;
        std::string text;
    } cases[] = {
        {"", "", 1, "ORB600 "}, // no serial number: the space stays
        {"\"TAG_OPERATING_MODE_20\":5", "", 6, "WholeBody"},
        {"\"TAG_OPERATING_MODE_20\":-3", "", 6, "Vibration"},
        {"\"TAG_WEIGHTING_X_37\":40", "", 7, "Wk"},
        {"\"TAG_WEIGHTING_Y_38\":-1", "", 8, "Ws"},
        {"\"TAG_REPORT_HEADER_0_6\":\"" + std::string(300, 'n') + "\"", "", 2,
         std::string(254, 'n')},
        {"", "\"SerialNum\":\"" + std::string(260, '7') + "\"", 1,
         "ORB600 " + std::string(247, '7')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings + c.header);
        auto record = MakeRecord(WithSettings(c.settings, "", c.header));
        EXPECT_EQ(c.text, Names(*record).entries[c.entry].Text);
    }
}

TEST(TimeList, StartTimeKeepsItsLow32Bits)
{
    struct Case {
        const char* header;
        int32_t time;
    } cases[] = {
        {"\"StartDateTime\":1700000000", 1700000000},
        {"", 0},
        {"\"StartDateTime\":4294967301", 5},                                 // 2^32 + 5
        {"\"StartDateTime\":3000000000", static_cast<int32_t>(3000000000u)}, // after 2038
        {"\"StartDateTime\":\"1700000000\"", 0},                             // not a number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        List<host::ValueEntry> list = Times(*MakeRecord(WithSettings("", "", c.header)));
        ASSERT_EQ(5u, list.count);
        const std::pair<const char*, int32_t> expected[] = {
            {"TIME", c.time}, {"TYPE", 0}, {"SQNC", 0}, {"BLCK", 1}, {"ANLD", 15}};
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_STREQ(expected[i].first, list.entries[i].Id);
            EXPECT_EQ(expected[i].second, list.entries[i].nValue);
        }
    }
}

TEST(RtimList, RowCountSettingsAndDecibelReference)
{
    std::string rows = "[";
    for (int i = 0; i < 3600; ++i)
        rows += i ? ",[]" : "[]";
    rows += "]";
    auto record = MakeRecord(WithSettings(
        "\"TAG_GAIN_X_22\":1,\"TAG_GAIN_Y_23\":2.5,\"TAG_GAIN_Z_24\":0.1,"
        "\"TAG_SUM_FACTOR_KX_34\":1.4,\"TAG_SUM_FACTOR_KY_35\":1.4,\"TAG_SUM_FACTOR_KZ_36\":1,"
        "\"TAG_SENSITIVITY_X_46\":10.2,\"TAG_SENSITIVITY_Y_47\":10.3,\"TAG_SENSITIVITY_Z_48\":1e1,"
        "\"TAG_DB_REFERENCE_51\":0,\"TAG_EXPOSURELIMIT_65\":5,\"TAG_EXPOSUREACTION_66\":2.5",
        "", "", rows));
    List<host::ValueEntry> list = Rtims(*record);
    ASSERT_EQ(13u, list.count);
    const std::pair<const char*, float> expected[] = {
        {"RTIM", 3600.0f},        {"GAIN_X", 1.0f},         {"GAIN_Y", 2.5f},
        {"GAIN_Z", 0.1f},         {"SUM_FACTOR_KX", 1.4f},  {"SUM_FACTOR_KY", 1.4f},
        {"SUM_FACTOR_KZ", 1.0f},  {"SENSITIVITY_X", 10.2f}, {"SENSITIVITY_Y", 10.3f},
        {"SENSITIVITY_Z", 10.0f}, {"#50", 0.00001f},        {"EXPOSURELIMIT", 5.0f},
        {"EXPOSUREACTION", 2.5f},
    };
    for (size_t i = 0; i < 13; ++i) {
        EXPECT_STREQ(expected[i].first, list.entries[i].Id) << i;
        EXPECT_EQ(expected[i].second, list.entries[i].fValue) << i;
    }

    for (const char* reference : {"1", "-7"}) {
        auto other = MakeRecord(WithSettings(std::string("\"TAG_DB_REFERENCE_51\":") + reference));
        EXPECT_EQ(0.000001f, Rtims(*other).entries[10].fValue) << reference;
    }
}

TEST(ChannelList, FieldsPerSpectrum)
{
    const std::string weightings =
        "\"TAG_WEIGHTING_X_37\":8,\"TAG_WEIGHTING_Y_38\":8,\"TAG_WEIGHTING_Z_39\":12";
    const std::string counts = "\"OBA1_1_Count\":8,\"OBA1_3_Count\":23";
    const std::string rms11 = "1/1 X rms,1/1 Y rms,1/1 Z rms,1/1 SUM rms";
    const std::string peak11 = "1/1 X peak,1/1 Y peak,1/1 Z peak,1/1 SUM peak";
    const std::string rms13 = "1/3 X rms,1/3 Y rms,1/3 Z rms,1/3 SUM rms";
    const std::string peak13 = "1/3 X peak,1/3 Y peak,1/3 Z peak,1/3 SUM peak";
    const std::string w = "Wd,Wd,Wk, ";
    const std::string e8 = ",1,1,1,1,1,1,1,1";
    struct Case {
        const char* name;
        std::string flags;
        std::string chnm, filt, band, wght, ftnm, stoc;
    } cases[] = {
        {"no spectrum", "", "X,Y,Z,SUM", "0,0,0,0", "0,0,0,0", w + ",", "0,0,0,0", "0,0,0,0"},
        {"flag 2 is absent", "\"TAG_FULL_OCTAVE_54\":2,", "X,Y,Z,SUM", "0,0,0,0", "0,0,0,0",
         w + ",", "0,0,0,0", "0,0,0,0"},
        {"1/1 only", "\"TAG_FULL_OCTAVE_54\":1,", "X,Y,Z,SUM," + rms11 + "," + peak11,
         "0,0,0,0" + e8, "0,0,0,0,0,0,0,0,0,0,0,0", w + "," + w + "," + w + ",",
         "0,0,0,0,8,8,8,8,8,8,8,8", "0,0,0,0,-1,-1,-1,-1,-1,-1,-1,-1"},
        {"1/3 only", "\"TAG_THIRD_OCTAVE_55\":1,", "X,Y,Z,SUM," + rms13 + "," + peak13,
         "0,0,0,0" + e8, "0,0,0,0" + e8, w + "," + w + "," + w + ",",
         "0,0,0,0,23,23,23,23,23,23,23,23", "0,0,0,0,-3,-3,-3,-3,-3,-3,-3,-3"},
        {"both", "\"TAG_FULL_OCTAVE_54\":1,\"TAG_THIRD_OCTAVE_55\":1,",
         "X,Y,Z,SUM," + rms11 + "," + peak11 + "," + rms13 + "," + peak13, "0,0,0,0" + e8 + e8,
         "0,0,0,0,0,0,0,0,0,0,0,0" + e8, w + "," + w + "," + w + "," + w + "," + w + ",",
         "0,0,0,0,8,8,8,8,8,8,8,8,23,23,23,23,23,23,23,23",
         "0,0,0,0,-1,-1,-1,-1,-1,-1,-1,-1,-3,-3,-3,-3,-3,-3,-3,-3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List<host::LongTextEntry> list =
            Channels(*MakeRecord(WithSettings(c.flags + weightings, counts)));
        ASSERT_EQ(8u, list.count);
        const std::pair<const char*, std::string> expected[] = {
            {"CHNM", c.chnm}, {"FILT", c.filt}, {"BAND", c.band}, {"WGHT", c.wght},
            {"FTNM", c.ftnm}, {"STOC", c.stoc}, {"LINA", "0"},    {"CALB", "0"},
        };
        for (size_t i = 0; i < 8; ++i) {
            EXPECT_STREQ(expected[i].first, list.entries[i].Id) << i;
            EXPECT_EQ(expected[i].second, list.entries[i].Text) << i;
        }
    }
}

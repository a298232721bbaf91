/*
 * Pins down how the ORB600 reader treats JSON text: what parses, what counts as a measurement,
 * which fields are filled and what each lookup yields when data is missing or of another type.
 * Most tests are tables of cases run through ParseRecord, which hands back a record even for text
 * that did not parse, so the error can be asked of it. A parsed record is then asked
 * IsMeasurement, filled with Fill, or read straight from its tree through the Json helpers. No
 * state is shared between tests. The last parts check the name tables, TagLabel and the memory
 * count.
 */
#include "meas/ORB600Json.h"
#include "tests/support/MeterJson.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

namespace {

// The reader holds to plain JSON. RapidJSON can be told by parse flags to accept comments,
// trailing commas, NaN or text after the root; turning one of these on breaks its case here. The
// zero byte case fails because the text ends at that byte, which leaves the string unclosed.
TEST(ORB600Json, ParseFailures)
{
    struct Case {
        const char* pszName;
        // A std::string and not a char pointer, since one case carries a zero byte in its middle.
        std::string text;
    } cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF{\"TimeHistoryColumns\":{}}"},
        {"empty", ""},
        {"white space only", " \t\r\n "},
        {"trailing comma", R"({"TimeHistoryColumns":{},})"},
        {"comment", "{\"TimeHistoryColumns\":{}} // note"},
        {"NaN", R"({"TimeHistoryColumns":{},"x":NaN})"},
        {"two roots", "{} {}"},
        {"control byte in a string", "{\"a\":\"x\ty\",\"TimeHistoryColumns\":{}}"},
        {"zero byte inside a string",
         std::string("{\"a\":\"x") + '\0' + "y\",\"TimeHistoryColumns\":{}}"},
        {"nesting too deep", "{\"TimeHistoryColumns\":{},\"x\":" + std::string(5000, '[') +
                                 std::string(5000, ']') + "}"},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected result, so the check passes only if ParseRecord
        // really writes the flag.
        bool bParsed = true;
        auto record = ParseRecord(c.text, &bParsed);
        EXPECT_FALSE(bParsed) << c.pszName;
        EXPECT_NE(record->GetParseError(), rapidjson::kParseErrorNone) << c.pszName;
        // A record that failed to parse must answer false here, even when the text before the
        // fault held a TimeHistoryColumns object.
        EXPECT_FALSE(record->IsMeasurement()) << c.pszName;
    }
}

TEST(ORB600Json, ErrorOffsetPointsAtTheFault)
{
    bool bParsed = true;
    auto record = ParseRecord(R"({"TimeHistoryColumns":{}, x})", &bParsed);
    ASSERT_FALSE(bParsed);
    EXPECT_EQ(record->GetParseError(), rapidjson::kParseErrorObjectMissName);
    // Offsets count from 0: the quoted name with its brace and quotes takes 0 to 20, then come the
    // colon, two braces, the comma and a space at 25, so the stray x is at 26.
    EXPECT_EQ(record->GetErrorOffset(), 26u);
}

TEST(ORB600Json, ZeroByteEndsTheText)
{
    std::string text = R"({"Header":{"SerialNum":"S1"},"TimeHistoryColumns":{}})";
    // The length 13 is given because the constructor would otherwise stop at the leading zero and
    // append nothing.
    text += std::string("\0{{{ not json", 13);
    bool bParsed = false;
    auto record = ParseRecord(text, &bParsed);
    ASSERT_TRUE(bParsed);
    ASSERT_TRUE(record->IsMeasurement());
    // The size passed in covers the bytes behind the zero too; it is the length of the whole text
    // and not of the part that was parsed.
    record->Fill("z.orb6", static_cast<uint32_t>(text.size()));
    EXPECT_EQ(record->m_strSerialNum, "S1");
}

TEST(ORB600Json, NestingUpToTheLimitParses)
{
    // The root object is the first level.
    unsigned n = kORB600MaxJsonDepth - 1;
    // The root takes one level and the n arrays the rest, so this text reaches the limit exactly.
    // With a limit of 10, n would be 9; the second text, with one more array, would need 11 levels
    // and fail.
    std::string text =
        "{\"TimeHistoryColumns\":{},\"x\":" + std::string(n, '[') + std::string(n, ']') + "}";
    bool bParsed = false;
    ParseRecord(text, &bParsed);
    EXPECT_TRUE(bParsed);
    text = "{\"TimeHistoryColumns\":{},\"x\":" + std::string(n + 1, '[') + std::string(n + 1, ']') +
           "}";
    ParseRecord(text, &bParsed);
    EXPECT_FALSE(bParsed);
}

TEST(ORB600Json, Acceptance)
{
    struct Case {
        const char* pszText;
        bool bMeasurement;
    } cases[] = {
        {R"({"TimeHistoryColumns":{}})", true},
        {R"({"Header":{},"TimeHistoryColumns":{"rms_x":1}})", true},
        {R"({"TimeHistoryColumns":[]})", false},
        {R"({"TimeHistoryColumns":"x"})", false},
        {R"({"TimeHistoryColumns":3})", false},
        {R"({"TimeHistoryColumns":null})", false},
        {R"({"timehistorycolumns":{}})", false},
        {R"({"Header":{"TimeHistoryColumns":{}}})", false},
        {R"([{"TimeHistoryColumns":{}}])", false},
        {R"("TimeHistoryColumns")", false},
        // The first of two equal names counts.
        {R"({"TimeHistoryColumns":1,"TimeHistoryColumns":{}})", false},
        {R"({"TimeHistoryColumns":{},"TimeHistoryColumns":1})", true},
    };
    for (const Case& c : cases) {
        bool bParsed = false;
        auto record = ParseRecord(c.pszText, &bParsed);
        // Parsing has to succeed first, so that a false from IsMeasurement comes from the content
        // and not from a syntax error.
        ASSERT_TRUE(bParsed) << c.pszText;
        EXPECT_EQ(record->IsMeasurement(), c.bMeasurement) << c.pszText;
    }
}

TEST(ORB600Json, Fill)
{
    struct Case {
        const char* pszName;
        std::string text;
        // 64 bits are needed: the 32535215999 below does not fit in 32.
        int64_t nStartTime;
        const char* pszSerial;
        const char* pszMode;
        int nRawState; // 0 not stored, 1 found
    } cases[] = {
        {"defaults", R"({"TimeHistoryColumns":{}})", 0, "", "Vib", 0},
        // \u escapes become UTF-8, a surrogate pair one code point.
        {"header and settings",
         R"({"Header":{"StartDateTime":32535215999,"SerialNum":"ORB\u00e9\ud83d\ude00"},)"
         R"("MeasurementProperties":{"MeasProperties":{"TAG_OPERATING_MODE_20":1,"TAG_STORE_RAW_53":1}},)"
         R"("TimeHistoryColumns":{}})",
         32535215999, "ORB\xC3\xA9\xF0\x9F\x98\x80", "HA", 1},
        {"settings in the outer object are not found",
         R"({"MeasurementProperties":{"TAG_OPERATING_MODE_20":2,"TAG_STORE_RAW_53":1},"TimeHistoryColumns":{}})",
         0, "", "Vib", 0},
        {"names are case-sensitive", R"({"Header":{"serialnum":"x"},"TimeHistoryColumns":{}})", 0,
         "", "Vib", 0},
        {"first of two serial numbers",
         R"({"Header":{"SerialNum":"first","SerialNum":"second"},"TimeHistoryColumns":{}})", 0,
         "first", "Vib", 0},
        {"mode 7 clamps to WB", MeterJson(R"("TAG_OPERATING_MODE_20":7)"), 0, "", "WB", 0},
        {"mode -1 clamps to Vib", MeterJson(R"("TAG_OPERATING_MODE_20":-1)"), 0, "", "Vib", 0},
        {"mode 2", MeterJson(R"("TAG_OPERATING_MODE_20":2)"), 0, "", "WB", 0},
        {"header of another type", R"({"Header":[1,2],"TimeHistoryColumns":{}})", 0, "", "Vib", 0},
        {"store raw 0", MeterJson(R"("TAG_STORE_RAW_53":0)"), 0, "", "Vib", 0},
        {"store raw 2 means stored", MeterJson(R"("TAG_STORE_RAW_53":2)"), 0, "", "Vib", 1},
        {"store raw -1 means stored", MeterJson(R"("TAG_STORE_RAW_53":-1)"), 0, "", "Vib", 1},
        {"store raw as text is not stored", MeterJson(R"("TAG_STORE_RAW_53":"1")"), 0, "", "Vib",
         0},
        {"store raw as 1.0 is not stored", MeterJson(R"("TAG_STORE_RAW_53":1.0)"), 0, "", "Vib", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        bool bParsed = false;
        auto record = ParseRecord(c.text, &bParsed);
        ASSERT_TRUE(bParsed);
        record->Fill("M0001.orb6", 25);
        EXPECT_EQ(record->m_strFileName, "M0001.orb6");
        // 25 matches none of the text lengths on purpose of the check: the size comes from the
        // argument and is not measured from the text.
        EXPECT_EQ(record->m_nFileSize, 25u);
        EXPECT_EQ(record->m_nStartTime, c.nStartTime);
        EXPECT_EQ(record->m_strSerialNum, c.pszSerial);
        EXPECT_EQ(record->m_strMode, c.pszMode);
        // Compared as a number, so the values 0 and 1 behind the states are fixed here as well.
        // Any integer but 0 gives 1, while "1" and 1.0 are not integers and give 0.
        EXPECT_EQ(static_cast<int>(record->m_rawState), c.nRawState);
        // None of them has a time history.
        EXPECT_EQ(JsonArraySize(record->GetTimeHistory()), 0u);
    }
}

// A member of another JSON type than its reading kind reads as the kind's
// default: never converted, never a failure.
TEST(ORB600Json, ReadingKindsAndTypeMismatch)
{
    auto record =
        ParseRecord(R"({"i":-7,"big":5000000000,"u64":18446744073709551615,"d":2.5,"e":1e2,)"
                    R"("s":"text","o":{},"a":[1,"x",3.5],"n":null,"t":true,"i1":1.0})");
    // A reference into the tree owned by the record, so the record has to outlive every value read
    // below.
    const JsonValue& doc = record->GetDocument();
    struct Case {
        const char* pszMember;
        int nInt;
        // Filled only by whole numbers that fit an int: 5000000000 is too large and reads as 0
        // here, yet in full as int64. 1e2 and 1.0 are stored as doubles, so both integer kinds
        // give 0 for them.
        int64_t nInt64;
        double dNumber;
        const char* pszText;
        uint32_t nSize;
    } cases[] = {
        {"i", -7, -7, -7.0, "", 0},
        {"big", 0, 5000000000, 5e9, "", 0},
        {"u64", 0, 0, 18446744073709551615.0, "", 0},
        {"d", 0, 0, 2.5, "", 0},
        {"e", 0, 0, 100.0, "", 0},
        {"i1", 0, 0, 1.0, "", 0},
        {"s", 0, 0, 0.0, "text", 0},
        {"o", 0, 0, 0.0, "", 0},
        {"a", 0, 0, 0.0, "", 3},
        {"n", 0, 0, 0.0, "", 0},
        {"t", 0, 0, 0.0, "", 0},
        {"missing", 0, 0, 0.0, "", 0},
    };
    for (const Case& c : cases) {
        const JsonValue& v = JsonMember(doc, c.pszMember);
        EXPECT_EQ(JsonInt(v), c.nInt) << c.pszMember;
        EXPECT_EQ(JsonInt64(v), c.nInt64) << c.pszMember;
        // Exact comparison works because both sides are the same nearest double;
        // 18446744073709551615 is rounded the same way on each.
        EXPECT_EQ(JsonNumber(v), c.dNumber) << c.pszMember;
        EXPECT_EQ(JsonText(v), c.pszText) << c.pszMember;
        EXPECT_EQ(JsonArraySize(v), c.nSize) << c.pszMember;
    }
    const JsonValue& a = JsonMember(doc, "a");
    EXPECT_EQ(JsonNumber(JsonElement(a, 0)), 1.0);
    EXPECT_EQ(JsonNumber(JsonElement(a, 1)), 0.0); // a string in a row
    EXPECT_EQ(JsonNumber(JsonElement(a, 2)), 3.5);
    EXPECT_TRUE(JsonElement(a, 3).IsNull());
    EXPECT_TRUE(JsonElement(JsonMember(doc, "o"), 0).IsNull());
    // Lookups chain through missing and wrong-typed objects.
    EXPECT_TRUE(JsonMember(JsonMember(doc, "missing"), "x").IsNull());
    // RapidJSON's own FindMember asserts on a value that is not an object, so JsonMember must look
    // at the type before it searches.
    EXPECT_TRUE(JsonMember(JsonMember(doc, "a"), "x").IsNull());
}

TEST(ORB600Json, Tables)
{
    struct Case {
        int n;
        const char* pszText;
        const char* pszName;
    } modes[] = {{-100, "Vib", "Vibration"},
                 {0, "Vib", "Vibration"},
                 {1, "HA", "HandArm"},
                 {2, "WB", "WholeBody"},
                 {3, "WB", "WholeBody"}};
    // Modes outside 0 to 2 take the nearest end: -100 reads as 0 and 3 as 2, in both the short
    // text and the long name.
    for (const Case& c : modes) {
        EXPECT_STREQ(OperatingModeText(c.n), c.pszText) << c.n;
        EXPECT_STREQ(OperatingModeName(c.n), c.pszName) << c.n;
    }
    const char* weightings[] = {"Ws", "Fa", "Fb", "Fc", "Wh", "Wm", "Wb",
                                "Wc", "Wd", "We", "Wg", "Wj", "Wk"};
    for (int i = 0; i < 13; ++i)
        EXPECT_STREQ(WeightingName(i), weightings[i]) << i;
    // 13 is the first index past the table, so this and the next two lines check both ends of the
    // clamp.
    EXPECT_STREQ(WeightingName(-1), "Ws");
    EXPECT_STREQ(WeightingName(13), "Wk");
    EXPECT_STREQ(WeightingName(1000000), "Wk");
}

TEST(ORB600Json, OctaveFlagsAndDbReference)
{
    struct Case {
        const char* pszSettings;
        bool bFull, bThird;
        double dRef;
    } cases[] = {
        {"", false, false, 0.00001},
        {R"("TAG_FULL_OCTAVE_54":1,"TAG_THIRD_OCTAVE_55":1,"TAG_DB_REFERENCE_51":0)", true, true,
         0.00001},
        {R"("TAG_FULL_OCTAVE_54":2,"TAG_THIRD_OCTAVE_55":0,"TAG_DB_REFERENCE_51":1)", false, false,
         0.000001},
        {R"("TAG_FULL_OCTAVE_54":true,"TAG_DB_REFERENCE_51":2)", false, false, 0.000001},
    };
    for (const Case& c : cases) {
        auto record = ParseRecord(MeterJson(c.pszSettings));
        // The octave flags are set by the integer 1 alone: 2 and true leave them off, unlike the
        // raw store setting, where 2 counts as stored.
        EXPECT_EQ(record->HasFullOctave(), c.bFull) << c.pszSettings;
        EXPECT_EQ(record->HasThirdOctave(), c.bThird) << c.pszSettings;
        // 0 or a missing setting gives 0.00001; 1 and 2 both give 0.000001.
        EXPECT_EQ(record->GetDbReference(), c.dRef) << c.pszSettings;
    }
}

TEST(ORB600Json, QuantityAxisNames)
{
    std::set<std::string> names(std::begin(kORB600QuantityAxisNames),
                                std::end(kORB600QuantityAxisNames));
    // A set drops duplicates, so this counts distinct names. The checks by index below fix the
    // order too: a name inserted early in the table would shift them.
    EXPECT_EQ(names.size(), 19u);
    EXPECT_EQ(names.count("vdv_sum"), 0u);
    EXPECT_STREQ(kORB600QuantityAxisNames[0], "rms_x");
    EXPECT_STREQ(kORB600QuantityAxisNames[5], "rms_y");
    EXPECT_STREQ(kORB600QuantityAxisNames[18], "max_sum");
}

TEST(TagLabel, TextBetweenFirstAndLastUnderscore)
{
    const std::pair<const char*, const char*> cases[] = {
        {"TAG_SUM_FACTOR_KX_34", "SUM_FACTOR_KX"},
        {"TAG_GAIN_X_22", "GAIN_X"},
        {"TAG_OPERATING_MODE_20", "OPERATING_MODE"},
        {"NOUNDERSCORE", ""},
        {"ONE_", ""},
        {"A__B", ""},
        {"_X_", "X"},
        {"", ""},
    };
    // In TAG_GAIN_X_22 the underscores at 3 and 10 enclose GAIN_X. With a single underscore, as in
    // ONE_, first and last are the same and nothing lies between; with none there is no label
    // either.
    for (const auto& c : cases)
        EXPECT_EQ(c.second, TagLabel(c.first)) << c.first;
}

TEST(ORB600Json, HeldMemoryCoversTextAndTree)
{
    std::string rows = "[";
    for (int r = 0; r < 200; ++r)
        rows += std::string(r ? "," : "") + "[1.5,2.5,3.5,4.5]";
    const std::string text = MeterJson("", "", "", rows + "]");
    auto record = ParseRecord(text);
    EXPECT_EQ(JsonArraySize(record->GetTimeHistory()), 200u);
    // Strictly more than the text and one further byte, so a count that left out the tree nodes
    // would fail.
    EXPECT_GT(record->GetHeldBytes(), text.size() + 1);
    // Strings stay in the text: the pool holds tree nodes only.
    EXPECT_EQ(JsonNumber(JsonElement(JsonElement(record->GetTimeHistory(), 199), 3)), 4.5);
}

} // namespace

#include "meas/ORB600HandOvers.h"
#include "tests/support/MeterJson.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<CORB600Json> Meas(const char* name, const std::string& header, int padding = 0)
{
    return MakeRecord(MeterJson("", "", header) + std::string(static_cast<size_t>(padding), ' '),
                      name);
}

const char kHeader[] = "\"StartDateTime\":1700000000,\"SerialNum\":\"S-17\"";

// Serial number and start time tell a measurement, its name checks it; a file
// without both is told by its content.
TEST(ORB600HandOvers, AMeasurementIsKnownBySerialStartAndNameOrByContent)
{
    CORB600HandOvers handOvers;
    const auto a = Meas("A.orb6", kHeader);
    handOvers.Add(*a, 1000);
    const auto noSerial = Meas("N.orb6", "\"StartDateTime\":1700000000");
    handOvers.Add(*noSerial, 2000);

    struct Case {
        const char* what;
        std::unique_ptr<CORB600Json> record;
        int64_t expected;
    } cases[] = {
        {"the same file read again", Meas("A.orb6", kHeader), 1000},
        {"the same measurement, other bytes", Meas("A.orb6", kHeader, 7), 1000},
        {"the name in another letter case is another name", Meas("a.orb6", kHeader), 0},
        {"a reused name with another start",
         Meas("A.orb6", "\"StartDateTime\":1700000001,\"SerialNum\":\"S-17\""), 0},
        {"another meter", Meas("A.orb6", "\"StartDateTime\":1700000000,\"SerialNum\":\"S-18\""), 0},
        {"no serial number: the same content", Meas("N.orb6", "\"StartDateTime\":1700000000"),
         2000},
        {"no serial number: other content", Meas("N.orb6", "\"StartDateTime\":1700000000", 1), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, handOvers.LastHandOver(*c.record)) << c.what;
}

// Only serial number and start time together identify a measurement: with
// either missing, a cleared meter's new file under an old name differs only
// in its bytes and must not pass for the old one.
TEST(ORB600HandOvers, WithoutSerialAndStartTheContentDecides)
{
    struct Case {
        const char* what;
        const char* header;
        bool bKnownByIdentity;
    } cases[] = {
        {"serial number and start time", kHeader, true},
        {"serial number only", "\"SerialNum\":\"S-17\"", false},
        {"start time only", "\"StartDateTime\":1700000000", false},
        {"neither", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CORB600HandOvers handOvers;
        handOvers.Add(*Meas("A.orb6", c.header), 1000);
        EXPECT_EQ(1000, handOvers.LastHandOver(*Meas("A.orb6", c.header)));
        EXPECT_EQ(c.bKnownByIdentity ? 1000 : 0,
                  handOvers.LastHandOver(*Meas("A.orb6", c.header, 3)));
    }
}

// The text read back gives the same answers; the latest hand-over counts;
// a line cut short at the end (a crash while appending) is passed over.
TEST(ORB600HandOvers, TextReadBackAndALineCutShort)
{
    const auto a = Meas("A.orb6", kHeader);
    const auto tab = Meas("T.orb6", "\"StartDateTime\":5,\"SerialNum\":\"x\\ty\\n%\"");
    const std::string text = CORB600HandOvers::FormatLine(*a, 1000) +
                             CORB600HandOvers::FormatLine(*tab, 3000) +
                             CORB600HandOvers::FormatLine(*a, 2000);
    const std::string cut = CORB600HandOvers::FormatLine(*a, 9000);
    CORB600HandOvers handOvers;
    ASSERT_TRUE(handOvers.Parse(text + cut.substr(0, cut.size() - 5)));
    EXPECT_EQ(2000, handOvers.LastHandOver(*a));
    EXPECT_EQ(3000, handOvers.LastHandOver(*tab));
    EXPECT_EQ(3u, handOvers.GetLineCount());

    CORB600HandOvers again;
    ASSERT_TRUE(again.Parse(handOvers.Format()));
    EXPECT_EQ(2000, again.LastHandOver(*a));
    EXPECT_EQ(3000, again.LastHandOver(*tab));
    EXPECT_EQ(2u, again.GetLineCount());
}

// Any whole line that fails its check damages the text: nothing is kept.
TEST(ORB600HandOvers, ADamagedLineDamagesTheText)
{
    const auto a = Meas("A.orb6", kHeader);
    const std::string good = CORB600HandOvers::FormatLine(*a, 1000);
    std::string flipped = good;
    flipped[3] ^= 1;
    const std::string cases[] = {
        flipped, good.substr(0, good.size() - 2) + "x\n", "not a record\n",
        "\n",    good.substr(0, good.rfind('\t')) + "\n",
    };
    for (const std::string& bad : cases) {
        CORB600HandOvers handOvers;
        EXPECT_FALSE(handOvers.Parse(good + bad + good)) << bad;
        EXPECT_EQ(0, handOvers.LastHandOver(*a)) << bad;
        EXPECT_EQ(0u, handOvers.GetLineCount()) << bad;
    }
}

// Written anew, the record keeps the newest hand-overs only.
TEST(ORB600HandOvers, WrittenAnewTheOldestFallOut)
{
    CORB600HandOvers handOvers;
    std::vector<std::unique_ptr<CORB600Json>> records;
    const size_t nCount = CORB600HandOvers::kKeptEntries + 2;
    for (size_t i = 0; i < nCount; ++i) {
        const std::string header =
            "\"StartDateTime\":" + std::to_string(1000 + i) + ",\"SerialNum\":\"S\"";
        records.push_back(Meas("M.orb6", header));
        // Added newest first: the order of the times counts, not of the adds.
        handOvers.Add(*records.back(), static_cast<int64_t>(100000 - i));
    }
    CORB600HandOvers kept;
    ASSERT_TRUE(kept.Parse(handOvers.Format()));
    EXPECT_EQ(CORB600HandOvers::kKeptEntries, kept.GetLineCount());
    EXPECT_EQ(100000, kept.LastHandOver(*records.front()));
    EXPECT_EQ(0, kept.LastHandOver(*records[nCount - 1]));
    EXPECT_EQ(0, kept.LastHandOver(*records[nCount - 2]));
    EXPECT_NE(0, kept.LastHandOver(*records[nCount - 3]));
}

} // namespace

/*
 * Checks how rows of a meter record become rows of floats in a host file. The tests write small
 * JSON records with MeterJson, parse them with MakeRecord, let CRowLayout::Build derive the layout
 * from columns and band ranges, and compare the floats that ConvertRow gives for one row. The
 * HostFileConversion tests go further: they write a file into a CMemorySink and read it back, or
 * check that its size is refused. Build has to succeed before ValuesPerRow or ConvertRow is used,
 * as both depend on the layout it makes. Floats are compared exactly, so a changed order of
 * rounding makes a test fail.
 */
#include "convert/TimeHistoryRows.h"
#include "convert/HostFileConversion.h"
#include "convert/HostFileReader.h"
#include "tests/support/MemorySink.h"
#include "tests/support/MeterJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

namespace {

// The 19 column names, each at position 0, which counts as not imported. Tests cut this text at a
// name or replace its ":0" parts, so its order and its spelling without spaces matter to them.
const std::string kNoColumns = "\"rms_x\":0,\"peak_x\":0,\"vdv_x\":0,\"min_x\":0,\"max_x\":0,"
                               "\"rms_y\":0,\"peak_y\":0,\"vdv_y\":0,\"min_y\":0,\"max_y\":0,"
                               "\"rms_z\":0,\"peak_z\":0,\"vdv_z\":0,\"min_z\":0,\"max_z\":0,"
                               "\"rms_sum\":0,\"peak_sum\":0,\"min_sum\":0,\"max_sum\":0";

// Band values with the sums the host expects. Each sum pins the rounding:
// rounding only the root, or summing in float, gives a different float.
struct CBandValues {
    // The values are kept as text so that the same digits go into the JSON, with no formatting
    // step that could change them.
    const char* pszX;
    const char* pszY;
    const char* pszZ;
    float fSum;
};
const CBandValues kBandValues[] = {
    {"1.8590627", "9.925434", "8.599465", 13.263527f},
    {"17.04076", "3.56365", "15.83619", 23.534485f},
    {"12.50279", "13.17375", "5.256802", 18.90771f},
    {"12.50613", "12.62818", "18.20846", 25.444494f},
    {"6.543598", "14.82387", "3.733153", 16.628357f},
};

// The values of a band of a row: rms and peak differ, and so do neighbouring
// bands and rows, so a sum in the wrong place shows.
const CBandValues& BandValues(int row, int band, bool peak)
{
    // Band 0 of row 0 takes entry 0 for rms and entry 2 for peak; band 1 takes 1 and 3. With five
    // entries, steps of 1 and 2 cannot land on the same entry again.
    return kBandValues[static_cast<size_t>(row + band + (peak ? 2 : 0)) % std::size(kBandValues)];
}

// Converts a single row with a layout built afresh from the record. A failed Build is reported
// with EXPECT_TRUE, since the ASSERT macros cannot be used in a function that returns a value.
std::vector<float> Convert(const CORB600Json& record, uint32_t rowIndex = 0)
{
    CRowLayout layout;
    CConversionError error;
    EXPECT_TRUE(layout.Build(record, error)) << DescribeConversionError(error);
    // ConvertRow gets a bare pointer and no length, so the buffer must have its full size
    // beforehand, and that size is known once Build has run.
    std::vector<float> out(layout.ValuesPerRow());
    layout.ConvertRow(record.GetRows().GetRow(rowIndex), out.data());
    return out;
}

// Writes one JSON row: as many zero cells as from says, then count cells rising from firstValue.
// Row(2, 3, 7) gives [0,0,7,8,9], so the first value stands in the cell whose index is from.
std::string Row(int from, int count, int firstValue)
{
    std::string row = "[";
    for (int i = 0; i < from + count; ++i) {
        if (i)
            row += ",";
        row += std::to_string(i < from ? 0 : firstValue + i - from);
    }
    return row + "]";
}

} // namespace

TEST(TimeHistoryRows, ColumnListKeepsTheImportedPositionsInOrder)
{
    struct Case {
        const char* name;
        std::string columns;
        // The order follows the column names, not the JSON or the cell numbers: max_sum at 4
        // written before rms_x at 7 still gives 7, 4.
        std::vector<int32_t> positions;
    } cases[] = {
        {"two of nineteen",
         "\"rms_x\":1,\"peak_x\":2," + kNoColumns.substr(kNoColumns.find("\"vdv_x\"")),
         {1, 2}},
        {"missing names are left out", "\"max_sum\":4,\"rms_x\":7", {7, 4}},
        {"vdv_sum is no column", "\"vdv_sum\":3,\"rms_z\":5", {5}},
        {"a position that is not an integer", "\"rms_x\":\"1\",\"peak_x\":2.5,\"min_x\":3", {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = MakeRecord(MeterJson("", c.columns));
        ASSERT_NE(nullptr, record);
        CRowLayout layout;
        CConversionError error;
        ASSERT_TRUE(layout.Build(*record, error));
        EXPECT_EQ(c.positions, layout.Columns());
        // No spectrum is switched on here, so a row holds one value per column.
        EXPECT_EQ(c.positions.size(), layout.ValuesPerRow());
    }
}

TEST(TimeHistoryRows, RowsAsTheHostGetsThem)
{
    // A 1/3 octave band from cell 3; rows with a text cell, a short one and an object.
    const std::string oddColumns =
        "\"rms_x\":1,\"peak_x\":40,\"vdv_x\":2,\"OBA1_3_Start\":3,\"OBA1_3_Count\":1";
    // The first row has nine cells, just enough for the band in cells 3 to 8. It makes Build
    // accept the range for the two other rows as well, which hold fewer cells or none.
    const std::string oddRows = "[[0,5,\"x\",1,2,2,1,1,1],[0,5],{\"a\":1}]";
    struct Case {
        const char* name;
        std::string settings, columns, rows;
        uint32_t row;
        // Columns come first, then each spectrum in runs over its bands: x, y, z and sum for rms,
        // then the same for peak. In the first case cells 20 to 25 are band 0 and 26 to 31 band 1,
        // so rms x is 1, 7 and the first sum is the root of 1 + 4 + 9, 3.7416575.
        std::vector<float> expected;
    } cases[] = {
        // 1/1 octave from cell 20 with two bands; cells 20 to 31 hold 1 to 12.
        {"spectrum runs with band sums",
         "\"TAG_FULL_OCTAVE_54\":1",
         "\"rms_x\":1,\"peak_x\":2,\"OBA1_1_Start\":20,\"OBA1_1_Count\":2",
         "[" + Row(20, 12, 1) + "]",
         0,
         {0, 0, // cells 1 and 2
          1, 7, 2, 8, 3, 9, 3.7416575f, 13.928389f, 4, 10, 5, 11, 6, 12, 8.774964f, 19.104973f}},
        {"band sums of values whose rounding order shows",
         "\"TAG_FULL_OCTAVE_54\":1",
         "\"OBA1_1_Start\":1,\"OBA1_1_Count\":1",
         "[[0,1.8590627,9.925434,8.599465,17.04076,3.56365,15.83619]]",
         0,
         {1.8590627f, 9.925434f, 8.599465f, 13.263527f, 17.04076f, 3.56365f, 15.83619f,
          23.534485f}},
        {"values become the nearest float",
         "",
         "\"rms_x\":1,\"peak_x\":2,\"vdv_x\":3,\"min_x\":4",
         "[[9,3,2.5,0.1,-1e-3]]",
         0,
         {3.0f, 2.5f, 0.1f, -1e-3f}},
        {"cells outside the row or not numbers are 0",
         "\"TAG_THIRD_OCTAVE_55\":1",
         oddColumns,
         oddRows,
         0,
         {5, 0, 0, 1, 2, 2, 3, 1, 1, 1, std::sqrt(3.0f)}},
        {"what a short row lacks is 0",
         "\"TAG_THIRD_OCTAVE_55\":1",
         oddColumns,
         oddRows,
         1,
         {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a row that is not an array is all 0", "\"TAG_THIRD_OCTAVE_55\":1", oddColumns, oddRows, 2,
         std::vector<float>(11, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = MakeRecord(MeterJson(c.settings, c.columns, "", c.rows));
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(c.expected, Convert(*record, c.row));
    }
}

TEST(TimeHistoryRows, BandCounts)
{
    struct Case {
        const char* name;
        std::string columns;
        std::string rows;
        bool accepted;
        // Checked for accepted cases; refused ones hold a 0 here that is not compared. A band
        // takes six cells and gives eight values, and start + 6 * count may not exceed the cells
        // of the longest row: start 1 with one band needs 7 cells, so a row of 6 is refused and
        // one of 7 gives 8 values.
        size_t valuesPerRow;
    } cases[] = {
        {"zero bands write nothing", "\"OBA1_1_Start\":3,\"OBA1_1_Count\":0", "[[1,2,3]]", true, 0},
        {"negative count", "\"OBA1_1_Start\":3,\"OBA1_1_Count\":-1", "[[1,2,3]]", false, 0},
        {"count far beyond every row", "\"OBA1_1_Start\":0,\"OBA1_1_Count\":2147483647",
         "[[1,2,3,4,5,6]]", false, 0},
        {"range one cell too long", "\"OBA1_1_Start\":1,\"OBA1_1_Count\":1", "[[1,2,3,4,5,6]]",
         false, 0},
        {"range fits the longest row", "\"OBA1_1_Start\":1,\"OBA1_1_Count\":1",
         "[[1],[1,2,3,4,5,6,7]]", true, 8},
        {"negative start", "\"OBA1_1_Start\":-6,\"OBA1_1_Count\":1", "[[1,2,3,4,5,6]]", false, 0},
        {"no rows: the count only goes into the channel list",
         "\"OBA1_1_Start\":0,\"OBA1_1_Count\":2147483647", "[]", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = MakeRecord(MeterJson("\"TAG_FULL_OCTAVE_54\":1", c.columns, "", c.rows));
        ASSERT_NE(nullptr, record);
        CRowLayout layout;
        CConversionError error;
        EXPECT_EQ(c.accepted, layout.Build(*record, error));
        // The return value and the error must agree: a kind other than None goes with a refusal
        // and with nothing else.
        EXPECT_EQ(c.accepted, error.kind == CConversionError::Kind::None)
            << DescribeConversionError(error);
        if (c.accepted) {
            EXPECT_EQ(c.valuesPerRow, layout.ValuesPerRow());
        }
    }
}

// The whole file read back and compared with the meter file's values.
TEST(HostFileConversion, ReadBackEqualsTheMeterValues)
{
    const int rows = 50, n1 = kRealisticFullBands, n3 = kRealisticThirdBands;
    const int start1 = kRealisticFullStart, start3 = kRealisticThirdStart;
    // The bands of both spectra follow each other from start1.
    auto cellText = [&](int r, int c) -> std::string {
        // Cells before the spectra get a number that depends on both row and column, so a value
        // taken from a neighbouring cell shows.
        if (c < start1)
            return std::to_string(r * 0.01 + c * 0.37);
        // Six cells make a band: rms x, y, z, then peak x, y, z. Cell start1 + 10 is in band 1 at
        // offset 4, which is peak y.
        const CBandValues& v = BandValues(r, (c - start1) / 6, (c - start1) % 6 >= 3);
        const char* xyz[] = {v.pszX, v.pszY, v.pszZ};
        return xyz[(c - start1) % 3];
    };
    auto record = MakeRecord(
        RealisticMeterJson(rows, cellText, "\"SerialNum\":\"A1\",\"StartDateTime\":1700000000"));
    ASSERT_NE(nullptr, record);

    // Counts the steps, which must come to one per row.
    struct Counter : IConvertProgress {
        void Start(uint32_t) override {}
        void Step() override { ++steps; }
        int steps = 0;
    } progress;
    CMemorySink sink;
    uint32_t dataOffset = 0;
    CConversionError error;
    ASSERT_TRUE(WriteHostFile(*record, sink, &progress, dataOffset, error))
        << DescribeConversionError(error);
    EXPECT_EQ(rows, progress.steps);
    EXPECT_EQ(18496u, dataOffset);

    // Each row holds 19 columns and eight values per band: six from cells and two sums. The reader
    // is given this width, and the row offsets below rely on it.
    const uint32_t width = 19 + 8 * (n1 + n3);
    CHostFileContents file;
    std::string framing;
    ASSERT_TRUE(ReadHostFile(sink.m_arrBytes.data(), sink.m_arrBytes.size(), file, framing, width))
        << framing;
    EXPECT_EQ(static_cast<uint32_t>(rows), file.header.RowCount);
    EXPECT_EQ(5, file.nChannels);
    EXPECT_STREQ("ORB600 A1", file.Text("ANLZ"));
    EXPECT_EQ(1700000000, file.Value("TIME")->nValue);
    EXPECT_EQ(static_cast<float>(rows), file.Value("RTIM")->fValue);

    const CORB600Rows history = record->GetRows();
    for (int r = 0; r < rows; ++r) {
        const CORB600Row meter = history.GetRow(static_cast<uint32_t>(r));
        auto cell = [&](int c) { return meter.GetCell(c); };
        // The rows lie one after another in a single array, so row r begins at r * width.
        const float* host = &file.arrRows[static_cast<size_t>(r) * width];
        // Host column c comes from cell c + 1; cell 0 is not among the columns.
        for (int c = 0; c < 19; ++c)
            ASSERT_EQ(cell(c + 1), host[c]) << r << "/" << c;
        const float* spectrum = host + 19;
        // The 1/1 octave must come first, as the host row stores it ahead of the 1/3 octave and
        // the spectrum pointer moves on from one to the other.
        for (auto s : {std::make_pair(start1, n1), std::make_pair(start3, n3)}) {
            const int n = s.second;
            for (int b = 0; b < n; ++b) {
                for (int k = 0; k < 6; ++k) {
                    // Run 3 holds the rms sums, so the peak cells skip over it: k = 3 is found in
                    // run 4, and k = 5 in run 6. Run 7 holds the peak sums.
                    int run = k < 3 ? k : k + 1;
                    ASSERT_EQ(cell(s.first + 6 * b + k), spectrum[run * n + b]) << r << "/" << b;
                }
                // The cell texts number the bands of both spectra from start1, so the band index
                // of the 1/3 octave has to go on counting from there too.
                const int band = (s.first - start1) / 6 + b;
                ASSERT_EQ(BandValues(r, band, false).fSum, spectrum[3 * n + b]) << r << "/" << b;
                ASSERT_EQ(BandValues(r, band, true).fSum, spectrum[7 * n + b]) << r << "/" << b;
            }
            // Steps over the eight runs of this spectrum to the start of the next.
            spectrum += 8 * n;
        }
    }
}

TEST(TimeHistoryRows, NineteenColumnsAndEightBandsMake332Bytes)
{
    std::string columns = kNoColumns;
    // Points all 19 names at cell 1. The replacement is as long as what it replaces and no longer
    // matches, so the search goes on past it. Columns that share a cell still count one by one.
    for (size_t at = columns.find(":0"); at != std::string::npos; at = columns.find(":0", at + 1))
        columns.replace(at, 2, ":1");
    auto record = MakeRecord(MeterJson("\"TAG_FULL_OCTAVE_54\":1",
                                       columns + ",\"OBA1_1_Start\":1,\"OBA1_1_Count\":8", "",
                                       "[" + Row(1, 48, 1) + "]"));
    ASSERT_NE(nullptr, record);
    CRowLayout layout;
    CConversionError error;
    ASSERT_TRUE(layout.Build(*record, error)) << DescribeConversionError(error);
    EXPECT_EQ(19u, layout.Columns().size());
    // 19 columns and 8 bands of 8 values make 83 floats of 4 bytes. The row above has 49 cells,
    // exactly 1 + 6 * 8.
    EXPECT_EQ(332u, 4 * layout.ValuesPerRow());
}

// A host file grows with the values per row, a meter file with the cells
// each row really holds: rows that leave out what a spectrum needs must not
// make a small file into a huge one.
TEST(HostFileConversion, HostFileAtMostFourTimesTheMeterFile)
{
    // 23 bands of the 1/3 octave from cell 1: rows of 139 cells.
    const std::string settings = "\"TAG_THIRD_OCTAVE_55\":1";
    // The range ends at cell 138, so one row of 139 cells is enough for Build to accept it,
    // however short the others are.
    const std::string columns = "\"OBA1_3_Start\":1,\"OBA1_3_Count\":23";
    // Spaces after the rows make the meter file fileSize bytes long.
    auto rows = [&](int n, int shortFrom, size_t fileSize = 0) {
        // A zero cell costs two characters, the least a number can take in the list. A full row is
        // then 279 characters for 736 bytes in the host file, which is still below four times as
        // much.
        std::string full = "[0";
        for (int c = 1; c < 139; ++c)
            full += ",0";
        full += "]";
        std::string text = "[";
        for (int r = 0; r < n; ++r)
            text += (r ? "," : "") + (r < shortFrom ? full : std::string("[0]"));
        // Measured with the closing bracket in place, so that the spaces added before it bring the
        // finished text to exactly fileSize.
        const size_t size = MeterJson(settings, columns, "", text + "]").size();
        if (fileSize > size)
            text += std::string(fileSize - size, ' ');
        return text + "]";
    };
    // 100 rows of 184 values take 73600 bytes, four times 18400.
    struct Case {
        const char* name;
        std::string rows;
        bool accepted;
        // This is the size of the whole file, with the 18496 bytes before the rows, although the
        // limit compares the row bytes alone: 73600 passes at 18400 bytes of meter file, while
        // 18399 allows 73596.
        uint64_t bytes; // of the host file refused
    } cases[] = {
        {"full rows of the shortest numbers", rows(200, 200), true, 0},
        {"one full row, the others short", rows(2000, 1), false, 18496u + 2000u * 23 * 8 * 4},
        {"rows of exactly four times the meter file", rows(100, 60, 18400), true, 0},
        {"rows of four times the meter file and four bytes", rows(100, 60, 18399), false,
         18496u + 100u * 23 * 8 * 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = MakeRecord(MeterJson(settings, columns, "", c.rows));
        ASSERT_NE(nullptr, record);
        CMemorySink sink;
        uint32_t dataOffset = 0;
        CConversionError error;
        EXPECT_EQ(c.accepted, WriteHostFile(*record, sink, nullptr, dataOffset, error))
            << DescribeConversionError(error);
        if (c.accepted) {
            // The part before the rows is taken off first, as a small record could not make up for
            // its fixed size.
            EXPECT_LE(sink.m_arrBytes.size() - dataOffset, 4u * record->m_nFileSize);
        } else {
            EXPECT_EQ(CConversionError::Kind::TooLarge, error.kind);
            EXPECT_EQ(c.bytes, error.nBytes);
            EXPECT_TRUE(sink.m_arrBytes.empty()); // refused before the first byte
        }
    }
}

// Row bytes counted in 32 bits would wrap to a size the limit lets through:
// 2^14 rows of 2^16 values take 2^32 bytes, one row more 2^32 + 2^18. One
// row reaches all 8192 bands; the others are short.
TEST(HostFileConversion, RowBytesBeyond32BitsAreRefused)
{
    const int bands = 8192;
    const std::string columns = "\"OBA1_1_Start\":1,\"OBA1_1_Count\":" + std::to_string(bands);
    std::string full = "[0";
    // Fills the row to 49153 cells, the fewest that hold 8192 bands from cell 1.
    for (int c = 1; c < 1 + 6 * bands; ++c)
        full += ",0";
    full += "]";
    // In 32 bits the first count would wrap to 0 bytes and the second to 262144. Both lie below
    // four times the meter file of more than 160000 bytes, so a wrapped size would be accepted.
    for (const uint32_t rows : {16384u, 16385u}) {
        SCOPED_TRACE(rows);
        std::string text = "[" + full;
        for (uint32_t r = 1; r < rows; ++r)
            text += ",[0]";
        auto record = MakeRecord(MeterJson("\"TAG_FULL_OCTAVE_54\":1", columns, "", text + "]"));
        ASSERT_NE(nullptr, record);
        CRowLayout layout;
        uint64_t bytes = 0;
        CConversionError error;
        // Planning alone gives the size, so the test needs no sink and no file of 4 GB.
        EXPECT_FALSE(PlanHostFile(*record, layout, bytes, error));
        EXPECT_EQ(CConversionError::Kind::TooLarge, error.kind);
        // The product starts with a 64-bit factor so that every multiplication after it is done in
        // 64 bits; otherwise the expected value would wrap as well.
        const uint64_t expected = kMaxHostFileHeadBytes + uint64_t{4} * 8 * bands * rows;
        // The planned size is handed out on a refusal too, and equals the one in the error.
        EXPECT_EQ(expected, bytes);
        EXPECT_EQ(expected, error.nBytes);
    }
}

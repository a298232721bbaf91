/*
 * Checks the text of each list cell of a record. Each case builds a record from small JSON pieces,
 * overwrites its file size and raw state, then compares the columns in order with the expected
 * strings. Numbers just outside the column range must give empty text.
 */
#include "meas/ORB600Cells.h"
#include "tests/support/MeterJson.h"

#include <gtest/gtest.h>

namespace {

// The formatted start time depends on the time zone: the list test of the
// inspector checks it; here only its absence.
TEST(ORB600Cells, CellTexts)
{
    struct Case {
        const char* name;
        std::string settings, header;
        uint32_t fileSize;
        ORB600RawState raw;
        // Entries follow the column order, since the loop uses one index for both.
        const char* cells[kORB600ColumnCount];
    } cases[] = {
        {"defaults",
         "",
         "",
         25,
         ORB600RawState::NotStored,
         {"M.orb6", "N/A", "", "25", "Vib", "NO"}},
        {"header and settings",
         "\"TAG_OPERATING_MODE_20\":2",
         "\"SerialNum\":\"SN-7\"",
         1073741824,
         ORB600RawState::Found,
         {"M.orb6", "N/A", "SN-7", "1073741824", "WB", "YES"}},
        {"raw file missing",
         "\"TAG_OPERATING_MODE_20\":1",
         "",
         0,
         ORB600RawState::Missing,
         {"M.orb6", "N/A", "", "0", "HA", "YES*"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = MakeRecord(MeterJson(c.settings, "", c.header), "M.orb6");
        ASSERT_NE(nullptr, record);
        // Set after MakeRecord so the case's values win: neither settings text mentions raw
        // storage, yet YES and YES* are expected.
        record->m_nFileSize = c.fileSize;
        record->m_rawState = c.raw;
        for (int i = 0; i < kORB600ColumnCount; ++i) {
            EXPECT_EQ(RecordCellText(*record, static_cast<ORB600Column>(i)), c.cells[i]) << i;
            // The plain number must give the same text as the enum value.
            EXPECT_EQ(RecordCellText(*record, i), c.cells[i]) << i;
        }
        // Numbers outside the columns give no text.
        EXPECT_EQ(RecordCellText(*record, -1), "");
        EXPECT_EQ(RecordCellText(*record, kORB600ColumnCount), "");
    }
}

} // namespace

#include "meas/ORB600ListOrder.h"
#include "tests/support/MeterJson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Meas {
    const char* name;
    const char* serial;
    int64_t start;
    uint32_t size;
};

// In the folder's order; "c" and "C" tie on their serial numbers, "B" and
// "b" on their names (a case-sensitive file system).
const Meas kFolder[] = {
    {"B.orb6", "c", 300, 20},
    {"a.orb6", "C", 0, 10},
    {"b.orb6", "a", 200, 30},
};

std::vector<std::string> Names(ORB600Column column, bool bAscending)
{
    CORB600JsonArray records;
    for (const Meas& m : kFolder) {
        const std::string header = "\"SerialNum\":\"" + std::string(m.serial) +
                                   "\",\"StartDateTime\":" + std::to_string(m.start);
        records.push_back(MakeRecord(MeterJson("", "", header), m.name));
        records.back()->m_nFileSize = m.size;
    }
    const CORB600Folder folder("F\\", std::move(records), ZrListResult::Listed);
    std::vector<std::string> names;
    for (int n : ListOrder(folder, column, bAscending))
        names.push_back(folder.GetRecord(n)->m_strFileName.str());
    return names;
}

// Ties keep the folder's order in both directions, as the dialog's list
// sorts them, so that the inspector's rows come out the same.
TEST(ORB600ListOrder, ByColumnAndDirectionTiesInTheFoldersOrder)
{
    using Order = std::vector<std::string>;
    struct Case {
        ORB600Column column;
        bool bAscending;
        Order expected;
    } cases[] = {
        {kORB600DefaultSortColumn, kORB600DefaultSortAscending, {"B.orb6", "b.orb6", "a.orb6"}},
        {ORB600Column::Name, true, {"a.orb6", "B.orb6", "b.orb6"}},
        {ORB600Column::StartTime, true, {"a.orb6", "b.orb6", "B.orb6"}},
        {ORB600Column::SerialNum, true, {"b.orb6", "B.orb6", "a.orb6"}},
        {ORB600Column::SerialNum, false, {"B.orb6", "a.orb6", "b.orb6"}},
        {ORB600Column::FileSize, false, {"b.orb6", "B.orb6", "a.orb6"}},
        {ORB600Column::RawState, true, {"a.orb6", "B.orb6", "b.orb6"}}, // by name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.column) << " " << c.bAscending);
        EXPECT_EQ(c.expected, Names(c.column, c.bAscending));
    }
}

} // namespace

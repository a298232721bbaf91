#include "app/HostCommandLine.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(HostCommandLine, ReadsTheFieldsUntilTheFirstMismatch)
{
    struct Case {
        const char* line;
        unsigned hostWnd;
        int language;
        int hostInstance;
    } cases[] = {
        {"-h001A0B2C -l2 -k7 -i1", 0x001A0B2C, 2, 1},
        {"-h001A0B2C", 0x001A0B2C, 0, -1},
        {"-h0000ABCD -l3", 0xABCD, 3, -1},
        {"-hFFFFFFFF -l-3 -k0 -i-1", 0xFFFFFFFF, -3, -1},
        // A blank in the format matches any run of white space, or none.
        {"-h00000010   -l1\t-k0\n-i2", 0x10, 1, 2},
        {"-h00000010-l1-k0-i2", 0x10, 1, 2},
        // At most eight digits belong to -h; the rest cannot match "-l".
        {"-h1234567890 -l1", 0x12345678, 0, -1},
        // Started by hand: the program's path comes first, nothing matches.
        {"\"C:\\Tools\\QAXORB600.exe\" -h001A0B2C -l2 -k0 -i1", 0, 0, -1},
        {"QAXORB600.exe -h001A0B2C", 0, 0, -1},
        {" -h001A0B2C", 0, 0, -1}, // "-" does not skip white space
        {"", 0, 0, -1},
        {"-h", 0, 0, -1},
        {"-hXYZ -l2", 0, 0, -1},
        {"-h00000001 -lfr -i1", 1, 0, -1},
        {"-h00000001 -l2 -i1", 1, 2, -1}, // -k missing: reading stops before -i
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CHostCommandLine cmd = ReadHostCommandLine(c.line);
        EXPECT_EQ(c.hostWnd, cmd.nHostWnd);
        EXPECT_EQ(c.language, cmd.nLanguage);
        EXPECT_EQ(c.hostInstance, cmd.nHostInstance);
    }
}

TEST(HostCommandLine, NullLineKeepsDefaults)
{
    CHostCommandLine cmd = ReadHostCommandLine(nullptr);
    EXPECT_EQ(0u, cmd.nHostWnd);
    EXPECT_EQ(0, cmd.nLanguage);
    EXPECT_EQ(-1, cmd.nHostInstance);
}

TEST(LanguageDllNames, MapsTheOneBasedIndex)
{
    struct Case {
        int index;
        const char* name; // null: built-in resources
    } cases[] = {
        {-3, nullptr},
        {0, nullptr},
        {1, "QAXORB600_ITA.DLL"},
        {2, "QAXORB600_FRA.DLL"},
        {3, "QAXORB600_GER.DLL"},
        {4, "QAXORB600_JAP.DLL"},
        {5, "QAXORB600_ESP.DLL"},
        {6, "QAXORB600"},
        {7, nullptr},
        {9, nullptr},
        {-2147483647 - 1, nullptr},
        {2147483647, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const char* name = LanguageDllName(c.index);
        if (!c.name)
            EXPECT_EQ(nullptr, name);
        else
            EXPECT_STREQ(c.name, name);
    }
}

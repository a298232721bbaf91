/*
 * Checks Crc32 against known CRC-32 values, from empty text to bytes above 0x7F.
 */
#include "exchange/Crc32.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Crc32, KnownValues)
{
    struct Case {
        const char* text;
        uint32_t crc;
    } cases[] = {
        {"", 0x00000000u},
        {"a", 0xE8B7BE43u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
        // Bytes above 0x7F index the upper half of the table.
        {"C:\\Programme\\M\xFC"
         "ller\\",
         0x21FA3354u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // strlen leaves the terminating zero out of the sum; the empty text passes length 0.
        EXPECT_EQ(c.crc, Crc32(c.text, std::strlen(c.text)));
    }
}

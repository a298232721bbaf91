#include "framework/FixedText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Every field starts full of stale bytes: what the copy leaves must be zero.
TEST(FixedText, BoundedTerminatedAndZeroFilled)
{
    struct Case {
        const char* name;
        const char* text;
        size_t maxChars;
        std::string field; // all eight bytes
    } cases[] = {
        {"short text", "abc", 7, std::string("abc\0\0\0\0\0", 8)},
        {"empty text", "", 7, std::string(8, '\0')},
        {"text of the field's size", "abcdefgh", 7, std::string("abcdefg\0", 8)},
        {"longer text", "abcdefghijkl", 7, std::string("abcdefg\0", 8)},
        {"limit below the field", "abcdefgh", 6, std::string("abcdef\0\0", 8)},
        {"limit beyond the field", "abcdefghijkl", 100, std::string("abcdefg\0", 8)},
        {"limit 0", "abc", 0, std::string(8, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char field[8];
        std::memset(field, 0xAB, sizeof(field));
        CopyFixedText(field, c.text, c.maxChars);
        EXPECT_EQ(c.field, std::string(field, sizeof(field)));
    }
    char field[8];
    std::memset(field, 0xAB, sizeof(field));
    CopyFixedText(field, "abcdefghij"); // the default limit keeps the terminator
    EXPECT_EQ(std::string("abcdefg\0", 8), std::string(field, sizeof(field)));
    // A field by address and size: only its bytes are written.
    std::memset(field, 0xAB, sizeof(field));
    CopyFixedText(field, 4, "abcdef", 100);
    EXPECT_EQ(std::string("abc\0\xAB\xAB\xAB\xAB", 8), std::string(field, sizeof(field)));
}

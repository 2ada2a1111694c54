/*
 * Runs tables of cases through the number formatters, the number readers and the small helpers.
 * The formatter tests use a session because they set Hex Display; the others call functions that
 * read no setting, so they need none.
 */
#include "base/text_helpers.h"

#include <gtest/gtest.h>

#include "base/base_parts.h"
#include "base/settings.h"
#include "base/testing/session_test.h"

namespace {

// One byte, the Hex Display value to set before formatting it, and the text expected.
struct FormatCase {
    uint8_t value;
    uint8_t hex_display;
    const char* expected;
};

using FormatTest = SessionTest<BaseLayers>;

TEST_F(FormatTest, FormatByte2) {
    // 99 and 100 lie on either side of the cut to two digits; 9 and 10 in hex cover the step from
    // digits to letters.
    const FormatCase cases[] = {
        {0, 0, "00"},   {7, 0, "07"},   {9, 0, "09"},   {42, 0, "42"}, {99, 0, "99"},
        {100, 0, "10"}, {127, 0, "12"}, {255, 0, "25"}, {9, 1, "09"},  {10, 1, "0A"},
        {0, 1, "00"},   {200, 1, "C8"}, {255, 1, "FF"},
    };
    for (const FormatCase& c : cases) {
        Settings().hex_display = c.hex_display;
        EXPECT_EQ(FormatByte2(c.value), c.expected)
            << "value " << int(c.value) << " hex " << int(c.hex_display);
    }
}

TEST_F(FormatTest, FormatByte3) {
    // Three decimal digits hold any byte, so 255 stays whole here, while hex needs the added zero
    // to fill the width.
    const FormatCase cases[] = {
        {0, 0, "000"}, {5, 0, "005"},  {42, 0, "042"},  {255, 0, "255"},
        {0, 1, "000"}, {10, 1, "00A"}, {200, 1, "0C8"}, {255, 1, "0FF"},
    };
    for (const FormatCase& c : cases) {
        Settings().hex_display = c.hex_display;
        EXPECT_EQ(FormatByte3(c.value), c.expected)
            << "value " << int(c.value) << " hex " << int(c.hex_display);
    }
}

TEST_F(FormatTest, FormatDecimal3IgnoresHexDisplay) {
    // With hex on, FormatByte3 would turn 99 into "063"; getting "099" shows that the flag has no
    // effect.
    const FormatCase cases[] = {
        {0, 0, "000"}, {7, 1, "007"}, {99, 1, "099"}, {100, 1, "100"}, {255, 1, "255"},
    };
    for (const FormatCase& c : cases) {
        Settings().hex_display = c.hex_display;
        EXPECT_EQ(FormatDecimal3(c.value), c.expected) << "value " << int(c.value);
    }
}

// The minus sign is skipped like any other non-digit, so "-5" reads as 5, and a text without
// digits gives 0.
TEST(ParseTest, ParseDecimal) {
    const struct {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"105", 105},
        {"1a2", 12},
        {"-5", 5},
        {"", 0},
        {"007", 7},
        {"1 000", 1000},
        {"abc", 0},
        {"2147483647", 2147483647},
        // No range check: the sum wraps in 32 bits.
        {"4294967297", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.expected) << '"' << c.text << '"';
}

// "xyz" gives three F digits, 0xFFF. "10000" gives 0 because its 1 is the fifth character from the
// end and is not read.
TEST(ParseTest, ParseHex) {
    const struct {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"1f", 31},  {"1F", 31},     {"G", 15},    {"12345", 0x2345}, {"", 0},
        {"ff", 255}, {"xyz", 0xFFF}, {"10000", 0}, {"FFFF", 0xFFFF},  {"220", 0x220},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseHex(c.text), c.expected) << '"' << c.text << '"';
}

// Only '/' separates, so "C:A.669" stays whole, and a name ending in '/' leaves an empty text.
TEST(StripDirectoryTest, RemovesUpToTheLastSlash) {
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"/home/user/songs/A.669", "A.669"},
        {"songs/A.669", "A.669"},
        {"A.669", "A.669"},
        {"C:A.669", "C:A.669"},
        {"/A.669", "A.669"},
        {"songs/", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(StripDirectory(c.name), c.expected) << c.name;
}

// 2 and 255 show that the comparison is with exactly 1, not with any non-zero value.
TEST(ToggleFlagTest, OneBecomesZeroAnythingElseOne) {
    const struct {
        uint8_t before;
        uint8_t after;
    } cases[] = {{1, 0}, {0, 1}, {2, 1}, {255, 1}};
    for (const auto& c : cases) {
        uint8_t flag = c.before;
        ToggleFlag(flag);
        EXPECT_EQ(flag, c.after) << "before " << int(c.before);
    }
}

}  // namespace

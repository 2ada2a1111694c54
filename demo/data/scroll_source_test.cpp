/*
 * Checks the cell layout of a small script byte by byte, then one script for each way the reader
 * can fail.
 */
#include "demo/data/scroll_source.h"

#include <gtest/gtest.h>

#include <string>

namespace demo::data {
namespace {

TEST(DemoScrollSource, PiecesBetweenBlankWindowsWithTheirAttributes) {
    std::vector<uint8_t> cells;
    std::string error;
    ASSERT_TRUE(ReadScrollSource("# comment\nab\n\n{1E}c\xE2\x99\xA5\n", cells, error)) << error;
    // 80 blanks, "ab", three spaces, "c", heart (03h), 80 blanks.
    ASSERT_EQ(cells.size(), 2u * (80 + 2 + 3 + 2 + 80));
    EXPECT_EQ(cells[80 * 2], 'a');
    EXPECT_EQ(cells[80 * 2 + 1], 0x0F);
    // Cell 85 follows 80 blanks, "ab" and a gap of three.
    EXPECT_EQ(cells[85 * 2], 'c');
    EXPECT_EQ(cells[85 * 2 + 1], 0x1E);
    EXPECT_EQ(cells[86 * 2], 0x03);
    EXPECT_EQ(cells[87 * 2], ' ');
}

TEST(DemoScrollSource, RejectsWhatTheShowCannotShow) {
    // In order: X is no hex digit, the euro sign is not in code page 437, and 40000 characters
    // exceed the 32767 window positions.
    const std::string cases[] = {"{1X}a\n", "\xE2\x82\xAC\n", std::string(40000, 'a') + "\n"};
    for (const std::string& source : cases) {
        std::vector<uint8_t> cells;
        std::string error;
        EXPECT_FALSE(ReadScrollSource(source, cells, error)) << source.substr(0, 10);
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace demo::data

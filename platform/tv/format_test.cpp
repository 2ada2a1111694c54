/*
 * Runs a table of formats through FormatStr and compares the results with fixed texts, including
 * the smallest 32-bit number, padding, and missing or mismatched arguments.
 */
#include "platform/tv/format.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(FormatTest, TheProgramsFormats) {
    struct Case {
        std::string got;
        const char* expected;
    };
    const Case cases[] = {
        {FormatStr("%d", {100}), "100"},
        {FormatStr("%d", {-32}), "-32"},
        {FormatStr("%x", {256}), "100"},
        {FormatStr("%x", {0x1abc}), "1ABC"},
        {FormatStr("%x", {0}), "0"},
        {FormatStr("%x", {-1}), "FFFFFFFF"},
        {FormatStr("%d", {INT32_MIN}), "-2147483648"},
        {FormatStr("%4d|%-4d|%04d|%03x", {7, 7, -7, 10}), "   7|7   |-007|00A"},
        {FormatStr("%s: %c%%", {"Used", 'k'}), "Used: k%"},
        {FormatStr("%d %d", {1}), "1 "},  // missing argument writes nothing
        {FormatStr("%d", {"text"}), ""},  // wrong kind writes nothing
    };
    // EXPECT_EQ does not stop the test, so one run reports each row that differs.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

}  // namespace
}  // namespace tv

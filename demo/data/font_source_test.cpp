/*
 * Checks the font reader on sources built in memory. FullFont joins Glyph blocks for the whole
 * code range and can leave one out, so each broken case adds or swaps just the block it needs. The
 * good font proves the bit order, the broken ones the error texts.
 */
#include "demo/data/font_source.h"

#include <gtest/gtest.h>

#include <string>

#include "demo/show/demo_data.h"

namespace demo::data {
namespace {

std::string Glyph(int code, const std::string& first_line = "#......#") {
    char header[16];
    std::snprintf(header, sizeof header, "glyph %02X\n", code);
    std::string block = header + first_line + "\n";
    for (int line = 1; line < show::kGlyphHeight; ++line) block += "........\n";
    return block;
}

// -1 equals no code, so by default nothing is left out.
std::string FullFont(int skip = -1) {
    std::string text = "# a comment\n\n";
    for (int code = 0; code < show::kFontGlyphs; ++code) {
        if (code != skip) text += Glyph(code, code == 0x41 ? "##.#...." : "........");
    }
    return text;
}

TEST(DemoFontSource, ReadsEveryGlyphLeftmostPixelInBitSeven) {
    std::vector<uint8_t> glyphs;
    std::string error;
    ASSERT_TRUE(ReadFontSource(FullFont(), glyphs, error)) << error;
    ASSERT_EQ(glyphs.size(), show::kFontBytes);
    // The row is lopsided on purpose: a mirrored bit order would give 0x0B.
    EXPECT_EQ(glyphs[0x41 * show::kGlyphHeight], 0xD0);
    EXPECT_EQ(glyphs[0x41 * show::kGlyphHeight + 1], 0);
}

TEST(DemoFontSource, RejectsBrokenSources) {
    const std::pair<std::string, std::string> cases[] = {
        {FullFont(0x7E), "glyph 126 is missing"},
        {FullFont() + Glyph(0x20), "appears twice"},
        {FullFont() + "glyph FF\n", "from 00 to FE"},
        {Glyph(0, "#.#.#.#") + FullFont(0), "8 pixels"},
        {FullFont(0x10) + "glyph 10\n........\n", "cut short"},
    };
    for (const auto& [source, message] : cases) {
        SCOPED_TRACE(message);
        std::vector<uint8_t> glyphs;
        std::string error;
        EXPECT_FALSE(ReadFontSource(source, glyphs, error));
        // A substring is enough, as `error` may begin with a line number.
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace demo::data

/*
 * Packs the font's text art into one byte per pixel row, in a single pass over the lines. `code`
 * carries the state: -1 between glyphs, where headers, comments and blank lines are accepted, or
 * the glyph whose rows are being read. Duplicates fail at their header and gaps after the last
 * line; a failure leaves `glyphs` partly filled.
 */
#include "demo/data/font_source.h"

#include <sstream>

#include "demo/show/demo_data.h"

namespace demo::data {

namespace {

constexpr int kPixels = 8;

// Takes exactly two digits, capitals only: "7E" gives 7, then 7 << 4 | 14 = 126.
bool ParseCode(const std::string& word, int& code) {
    if (word.size() != 2) return false;
    code = 0;
    for (char c : word) {
        code <<= 4;
        if (c >= '0' && c <= '9') {
            code |= c - '0';
        } else if (c >= 'A' && c <= 'F') {
            code |= c - 'A' + 10;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

bool ReadFontSource(std::string_view source, std::vector<uint8_t>& glyphs, std::string& error) {
    glyphs.assign(show::kFontBytes, 0);
    std::vector<bool> seen(show::kFontGlyphs, false);
    std::istringstream lines{std::string(source)};
    std::string line;
    int line_number = 0;
    int code = -1;  // glyph being read
    int scan_line = 0;
    auto fail = [&](const std::string& message) {
        error = "line " + std::to_string(line_number) + ": " + message;
        return false;
    };
    while (std::getline(lines, line)) {
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (code >= 0) {
            if (line.size() != kPixels || line.find_first_not_of("#.") != std::string::npos) {
                return fail("expected 8 pixels of '#' and '.'");
            }
            uint8_t bits = 0;
            for (int x = 0; x < kPixels; ++x) {
                // "##.#...." sets 0x80, 0x40 and 0x10, which makes 0xD0.
                if (line[x] == '#') bits |= static_cast<uint8_t>(0x80 >> x);
            }
            glyphs[code * show::kGlyphHeight + scan_line] = bits;
            if (++scan_line == show::kGlyphHeight) code = -1;
            continue;
        }
        if (line.empty() || line.rfind("# ", 0) == 0 || line == "#") continue;
        std::istringstream words(line);
        std::string keyword, word;
        words >> keyword >> word;
        int value = 0;
        // FF parses but equals kFontGlyphs, so the range check refuses it; words after the code
        // are ignored.
        if (keyword != "glyph" || !ParseCode(word, value) || value >= show::kFontGlyphs) {
            return fail("expected \"glyph XX\" with XX from 00 to FE");
        }
        if (seen[value]) return fail("glyph " + word + " appears twice");
        seen[value] = true;
        code = value;
        scan_line = 0;
    }
    if (code >= 0) return fail("the last glyph is cut short");
    for (int c = 0; c < show::kFontGlyphs; ++c) {
        if (!seen[c]) {
            // The code is given in decimal here: 7Eh is reported as 126.
            error = "glyph " + std::to_string(c) + " is missing";
            return false;
        }
    }
    return true;
}

}  // namespace demo::data

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace demo::data {

// Reads the font's text art: blocks of a line "glyph XX [note]" (code in hexadecimal) and
// 14 lines of 8 pixels ('#' lit, '.' dark), top scan line first; lines starting "# " are
// comments. Every code from 00h to FEh appears exactly once. `glyphs` gets 255 x 14 bytes,
// bit 7 the leftmost pixel.
bool ReadFontSource(std::string_view source, std::vector<uint8_t>& glyphs, std::string& error);

}  // namespace demo::data

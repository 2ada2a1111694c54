/*
 * Builds a font block by drawing character codes as two hexadecimal digits from one shared 3 x 5
 * shape table, so no glyph bitmaps are stored. The loader clears the whole block first and then
 * writes only the rows that carry digits, which leaves the blank codes and the remaining scan
 * lines at zero.
 */
#include "demo/pc/rom_font.h"

#include <array>
#include <cstdint>

namespace demo::pc {

namespace {

constexpr int kDigitRows = 5;
constexpr int kTopRow = 4;
constexpr int kHighDigitShift = 5;  // high digit in pixel columns 0..2, low digit in 4..6
constexpr int kLowDigitShift = 1;
constexpr uint8_t kBlankCodes[] = {0x00, 0x20, 0xFF};

// 3 x 5 digit shapes, three bits a row, top row first.
constexpr std::array<std::array<uint8_t, kDigitRows>, 16> kDigits = {{
    {7, 5, 5, 5, 7},  // 0
    {2, 6, 2, 2, 7},  // 1
    {7, 1, 7, 4, 7},  // 2
    {7, 1, 7, 1, 7},  // 3
    {5, 5, 7, 1, 1},  // 4
    {7, 4, 7, 1, 7},  // 5
    {7, 4, 7, 5, 7},  // 6
    {7, 1, 1, 1, 1},  // 7
    {7, 5, 7, 5, 7},  // 8
    {7, 5, 7, 1, 7},  // 9
    {7, 5, 7, 5, 5},  // A
    {6, 5, 6, 5, 6},  // B
    {7, 4, 4, 4, 7},  // C
    {6, 5, 5, 5, 6},  // D
    {7, 4, 7, 4, 7},  // E
    {7, 4, 7, 4, 4},  // F
}};

bool IsBlank(int code) {
    for (uint8_t blank : kBlankCodes) {
        if (code == blank) return true;
    }
    return false;
}

}  // namespace

void LoadRomFont(Ega::FontBlock& block) {
    block.fill(0);
    for (int code = 0; code < Ega::kGlyphs; ++code) {
        if (IsBlank(code)) continue;
        const auto& high = kDigits[code >> 4];
        const auto& low = kDigits[code & 0xF];
        for (int row = 0; row < kDigitRows; ++row) {
            // Top row of code 41h: the 4 gives 5 << 5 = A0h and the 1 gives 2 << 1 = 04h, together
            // A4h. Bits 4 and 0 stay clear as gaps.
            block[code * Ega::kGlyphStride + kTopRow + row] =
                static_cast<uint8_t>(high[row] << kHighDigitShift | low[row] << kLowDigitShift);
        }
    }
}

}  // namespace demo::pc

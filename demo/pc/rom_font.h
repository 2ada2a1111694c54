#pragma once

#include "demo/pc/ega.h"

namespace demo::pc {

// The video BIOS's 8 x 14 character ROM. This virtual BIOS ships no typeface of its own: each
// glyph shows its character code as two small hexadecimal digits; codes 00h, 20h and FFh are
// blank, so a cleared screen stays empty.
inline constexpr int kRomGlyphHeight = 14;

// Loads the ROM glyphs into a character generator block.
void LoadRomFont(Ega::FontBlock& block);

}  // namespace demo::pc

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "demo/show/script.h"

namespace demo::show {

inline constexpr int kFontGlyphs = 255;  // character codes 0..254
inline constexpr int kGlyphHeight = 14;
inline constexpr size_t kFontBytes = kFontGlyphs * kGlyphHeight;
inline constexpr int kScrollWindowCells = 80;

// The show's constant data. The scroll text is cells of character byte and attribute byte and
// holds at least one window (80 cells).
struct DemoData {
    std::span<const uint8_t> font;  // kFontBytes: 14 scan lines a glyph, top line first
    std::span<const ScriptCommand> script;
    std::span<const uint8_t> scroll_text;
};

// The data the build generates from demo/data.
DemoData BuiltInData();

}  // namespace demo::show

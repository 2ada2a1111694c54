// Palettes map a view's colour index (1-based) to an index in its owner's palette; the
// application's palette maps to PC text attributes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tv {

class Palette {
  public:
    Palette() = default;
    Palette(std::initializer_list<uint8_t> entries) : entries_(entries) {}
    explicit Palette(std::vector<uint8_t> entries) : entries_(std::move(entries)) {}

    int Size() const { return static_cast<int>(entries_.size()); }
    bool Empty() const { return entries_.empty(); }
    // Entry `index` (1-based); 0 when out of range.
    uint8_t operator[](int index) const {
        return index >= 1 && index <= Size() ? entries_[index - 1] : 0;
    }
    // This palette followed by more entries (programs extend the application palette).
    Palette Extended(std::initializer_list<uint8_t> more) const;

  private:
    std::vector<uint8_t> entries_;
};

// Which of the three application palettes the screen mode selects.
enum PaletteChoice : uint8_t { apColor = 0, apBlackWhite = 1, apMonochrome = 2 };

// The framework's application palettes (127 entries): 1 desktop, 2-7 menus and status line,
// 8-15 blue window, 16-23 cyan window, 24-31 grey window, 32-63 grey dialog, 64-95 blue
// dialog, 96-127 cyan dialog.
const Palette& StandardAppPalette(PaletteChoice choice);

// Attribute shown for a colour index that maps to nothing.
inline constexpr uint8_t kErrorAttr = 0xCF;

}  // namespace tv

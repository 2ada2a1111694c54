// One character cell of the text screen: a code page 437 character and a PC text attribute
// (background in the high nibble, foreground in the low nibble).
#pragma once

#include <cstdint>

namespace tv {

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;

    friend bool operator==(Cell, Cell) = default;
};

}  // namespace tv

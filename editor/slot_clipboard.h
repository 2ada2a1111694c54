#pragma once
// The one clipboard all pattern editors share. A copy stores the whole source pattern and the
// copied rectangle inside it, so later edits of the source do not change what is pasted.
#include <cstdint>

#include "song/song.h"

struct SlotClipboardRecord {
    int16_t source_channel = 0;  // left channel of the copied rectangle
    int16_t source_row = 0;      // top row of the copied rectangle
    uint8_t width_minus_1 = 0;   // copied channels - 1, 0..7
    uint8_t height_minus_1 = 0;  // copied rows - 1, 0..63
    bool valid = false;          // something has been copied
    Pattern copy{};              // the whole source pattern at copy time

    int Width() const { return width_minus_1 + 1; }
    int Height() const { return height_minus_1 + 1; }
    // Copied cell (i, j): row i, channel j of the copied rectangle.
    const Slot& Cell(int i, int j) const { return copy.At(source_row + i, source_channel + j); }
};

SlotClipboardRecord& SlotClipboard();

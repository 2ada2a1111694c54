#pragma once
// The cursor of a pattern grid: its place on the screen and where its highlight was last drawn.
#include <cstdint>

struct GridCursor {
    uint8_t row = 0;        // relative to the top row, 0 .. visible rows - 1
    uint8_t channel = 0;    // 0..7
    uint8_t drawn_row = 0;  // where the highlight was last drawn
    uint8_t drawn_channel = 0;

    // The highlight is now drawn at the cursor.
    void MarkDrawn() {
        drawn_row = row;
        drawn_channel = channel;
    }
    // Keeps the cursor, and where it was drawn, on the last of `visible_rows`.
    void FitRows(int visible_rows) {
        const int last = visible_rows - 1;
        if (row <= last) return;
        row = static_cast<uint8_t>(last);
        drawn_row = row;
    }
};

#pragma once
// What a pattern editor writes with the next note: its sample, volume and octave, and the note
// last entered.
#include <cstdint>

struct EditingState {
    uint8_t sample = 0;   // 0..63
    uint8_t volume = 15;  // 0..15
    uint8_t octave = 1;   // 0..3, shown as 1..4
    uint8_t note = 0;     // the note value last entered, 0..59
};

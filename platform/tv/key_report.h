// Keys that a terminal reports with all their modifiers, also for printable keys: the kitty
// keyboard protocol (ESC [ key[:shifted] ; modifiers ; text u) and xterm's modifyOtherKeys
// (ESC [ 27 ; modifiers ; key ~). With them Shift+Z can be told from Z typed with Caps Lock.
#pragma once

#include <cstdint>

#include "platform/tv/event.h"

namespace tv {

struct KeyReport {
    int key = 0;       // Unicode code point of the key (kitty: without Shift) or a kitty key number
    int shifted = 0;   // the key with Shift, when the terminal says (0: not given)
    int modifier = 1;  // 1 + bits: 1 Shift, 2 Alt, 4 Ctrl, 8 Super, 64 Caps Lock, 128 Num Lock
    int text = 0;      // the character the key types, when the terminal says (0: not given)
};

// xterm modifier parameter (1 + bits) to BIOS shift-state bits.
uint8_t ShiftFromModifier(int modifier);

// The PC key event of a report; false for keys that have none (a modifier key alone, media
// keys, characters the code page lacks).
bool DecodeKeyReport(const KeyReport& report, Event& event);

}  // namespace tv

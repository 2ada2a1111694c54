#pragma once
// Starting and stopping the Player from the event loop. The play position, mode and last order
// are written while stopped is 1; stopped is cleared as the very last step, after the card has
// been reset and its timer restarted.
#include <cstdint>

// Plays the SequenceList in sequence mode from entry 0 (from_start) or from selected_entry
// (entry 0 when that lies beyond the last order). Refused (false) while the Player runs, when a
// check of the Song refuses (it shows its own message), and for an empty SequenceList, which
// never plays. True when play has started.
bool PlaySequence(bool from_start, uint8_t selected_entry);

// Stops the Player: every voice stops at once, the card's timer keeps running.
void StopPlay();

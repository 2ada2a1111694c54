#pragma once
// The Player's tick engine. PlayerInterrupt is the handler of the card's interrupt line: every
// timer-2 tick (10.56 ms) it counts towards the next row, reads a row when the tempo's count is
// reached, runs each channel's effect and acknowledges the card and both 8259s. It runs with
// interrupts disabled from start to end.
#include <cstdint>

#include "gus/gus_ports.h"
#include "song/song.h"

// Matches pc::InterruptVector::handler; the context is not used.
void PlayerInterrupt(void* context);
// True while PlayerInterrupt has nothing to do but acknowledge the tick: the Player is stopped.
bool PlayerInterruptIdle();

// Sets each channel's effect to none and its vibrato position to 0 after every GusStartTimer,
// once installed as the card's timer start listener (the card session installs one).
class ChannelEffectsReset final : public TimerStartListener {
  public:
    void TimerStarted() override;
};

// Reads the row at the play position and advances it; at the pattern's break row moves to the
// next sequence entry or loops. True when play ends with this row (loop option off, or an order
// without a pattern): PlayerInterrupt then sets stopped once the tick is done.
bool StepRow();
// Reads row `row` of `pattern` into the eight channels and programs their voices.
void ReadRow(const Pattern& pattern, uint8_t row);
// Programs the current channel's voice for a slot whose command ReadRow has taken.
void ApplySlot(const Slot& slot, uint8_t command);
// Runs every channel's running effect for one tick.
void TickEffects();

// Sounds a note on a channel at once (channel 0..7, sample 0..63, volume 0..15, note 0..59).
// Disables interrupts itself.
void PreviewNote(uint8_t channel, uint8_t sample, uint8_t volume, uint8_t note);

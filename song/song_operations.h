#pragma once
// The Song's own operations for every edit a command makes: slots, a block of slots, a
// pattern's tempo and break row, one pattern's clear, the sequence and loop order, sample
// entries with their names and loops, the message, and Dynamic Adjustment's renumbering. (The
// clears of all patterns, the sequence and the samples, and the sequence's insert and delete are
// in song/song.h.) Each sets the modified flag and is one step of the change log (a step that
// changes nothing is not logged); inside a command's own ChangeStep it joins that step. Patterns
// are given by number, 0..127; the pattern store must be allocated.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "song/song.h"

// Slot (row, channel) of the pattern := slot.
void SetSlot(uint8_t pattern, int row, int channel, const Slot& slot);
// Rows row..62 of the channel move down one row (row 63 is dropped); the slot at row is cleared.
void InsertChannelSlot(uint8_t pattern, int row, int channel);
// Rows row+1..63 of the channel move up one row; row 63 is cleared.
void DeleteChannelSlot(uint8_t pattern, int row, int channel);
// A block operation: `change` edits the pattern in place (a paste, clear, octave shift or group
// edit of a block of slots).
void ChangeSlotBlock(uint8_t pattern, const std::function<void(Pattern&)>& change);
// Every slot of the pattern FF FF FF and its break row 63; its tempo stays.
void ClearPattern(uint8_t pattern);

// tempo 0..15, row 0..63.
void SetPatternTempo(uint8_t pattern, uint8_t tempo);
void SetPatternBreakRow(uint8_t pattern, uint8_t row);

// Sequence entry index (0..127) := pattern; an index past 127 does nothing.
void SetOrder(int index, uint8_t pattern);
void SetLoopOrder(uint8_t order);

// Sample entry index := entry. The sample commands place the entry's card bytes themselves.
void SetSampleEntry(uint8_t index, const SampleEntry& entry);
// The entry's name := text, cut to 13 bytes.
void SetSampleName(uint8_t index, std::string_view text);
void SetSampleLoopStart(uint8_t index, int32_t loop_start);
// Switches between looping (no_loop 0) and playing once (no_loop 1).
void ToggleSampleLoop(uint8_t index);

// Line k (0..2) of the message := text, cut to 36 bytes, the rest zero bytes.
void SetMessageLine(int k, std::string_view text);

// Dynamic Adjustment's renumbering of the sample of every note slot of all patterns after entry
// pivot was opened (kUp) or removed (kDown): s > pivot goes up by one (63 stays 63) or down by
// one, s = pivot clears the slot to FF FF FF, s < pivot stays. Going up, only s below
// moved_below is raised: the entries from there on kept their index.
enum class RenumberDirection { kUp, kDown };
void RenumberSamples(uint8_t pivot, RenumberDirection direction, uint8_t moved_below = 64);

#pragma once
// The sample commands on the card side: loading a sample file into an entry of the sample
// table, inserting, deleting, looping and saving entries, with the sample area kept packed
// (gus/gus_memory.h). Messages and wait texts go through the notices port (base/notices.h); the
// caller redraws the sample list, the memory display and the pattern editors afterwards.
//
// Every command runs from the event loop while the Player is stopped; the ones that move card
// memory stop playback first all the same. Moves inside card memory run with interrupts off for
// their whole length.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

constexpr uint8_t kNoEntry = 255;  // NextUsedSample and HighestFreeEntry found none

enum class AdjustDirection { kUp, kDown };

// Stops playback before card memory moves; the caller passes the play control's StopPlay.
using StopPlayback = void (*)();

// The first index >= from whose entry holds a sample; kNoEntry when none or from > 63.
uint8_t NextUsedSample(int from);
// The highest index from `from` to 63 whose entry is free (no sample, empty name); kNoEntry
// when none.
uint8_t HighestFreeEntry(uint8_t from);

// With the Dynamic Adjustment option on, renumbers the sample of every note slot of all
// patterns: s > pivot goes up by one (63 stays 63) or down by one, s = pivot clears the slot to
// FF FF FF, s < pivot stays. Going up, only s below moved_below is raised: the entries from there
// on kept their index. Off: nothing changes.
void DynamicAdjust(uint8_t pivot, AdjustDirection direction, uint8_t moved_below = 64);

// Opens a place for a sample of size bytes (0 for an empty entry) at entry sel: the entries from
// sel up to the highest free one move up one index, and every entry from sel up that holds a
// sample has its addresses raised by size. The card bytes are not moved. False, with the error
// box, when no free entry lies from sel up; nothing changes then.
bool MakeRoom(uint8_t sel, int32_t size);

// Loads the file at path into entry sel. A .SND file (any case) is raw bytes; any other file
// that libsndfile reads as audio is converted to 8-bit unsigned mono at the rate C-3 plays, and
// the rest are taken as raw bytes too. Refuses
// (with its error box) a file that cannot be opened, one shorter than 64 bytes and one that does
// not fit the card's memory. True when the sample was placed.
bool LoadSampleFile(uint8_t sel, const std::string& path, StopPlayback stop_play);

// Places size bytes read from file (at its start) into entry sel, in front of the next used
// entry's block or at the end of the area, under the wait text; the entry is named after
// file_name without its directory. The caller has checked size. False when MakeRoom refused.
bool PlaceSample(uint8_t sel, std::FILE* file, int32_t size, std::string_view file_name,
                 StopPlayback stop_play);

// Opens a free entry at sel (MakeRoom with size 0). False when no free entry lies from sel up.
bool InsertEmptyEntry(uint8_t sel);

// Removes entry sel and its card memory under the wait text; the entries above move down one
// index and their blocks down by its size.
void DeleteSample(uint8_t sel, StopPlayback stop_play);

// Switches entry sel between looping (no_loop 0) and playing once (no_loop 1).
void ToggleLoop(uint8_t sel);

// True when entry sel holds a sample; otherwise shows "There is nothing to save in this entry."
bool SampleToSave(uint8_t sel);

// Writes the stored bytes of entry sel, margins included, to path under the wait text. A file
// already at path is replaced only once the new one is complete. False, with an error box, when
// the file cannot be written; nothing is left in its place then.
bool SaveSampleFile(uint8_t sel, const std::string& path);

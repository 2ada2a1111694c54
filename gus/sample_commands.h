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
#include <string>

// Stops playback before card memory moves: the composer's application installs the play
// control's StopPlay (player/play_control.h). Without one nothing is stopped, as where no
// Player runs.
class PlaybackStopper {
  public:
    virtual ~PlaybackStopper() = default;
    virtual void StopPlayback() = 0;
};

// nullptr removes the stopper. The caller keeps the object alive while it is installed.
void InstallPlaybackStopper(PlaybackStopper* stopper);
PlaybackStopper* InstalledPlaybackStopper();

// Loads the file at path into entry sel. A .SND file (any case) is raw bytes; any other file
// that libsndfile reads as audio is converted to 8-bit unsigned mono at the rate C-3 plays, and
// the rest are taken as raw bytes too. Refuses
// (with its error box) a file that cannot be opened, one shorter than 64 bytes and one that does
// not fit the card's memory. True when the sample was placed.
[[nodiscard]] bool LoadSampleFile(uint8_t sel, const std::string& path);

// Opens a free entry at sel: the entries from sel up to the highest free one move up one index.
// False, with the error box, when no free entry lies from sel up.
bool InsertEmptyEntry(uint8_t sel);

// Removes entry sel and its card memory under the wait text; the entries above move down one
// index and their blocks down by its size.
void DeleteSample(uint8_t sel);

// True when entry sel holds a sample; otherwise shows "There is nothing to save in this entry."
bool SampleToSave(uint8_t sel);

// Writes the stored bytes of entry sel, margins included, to path under the wait text. A file
// already at path is replaced only once the new one is complete. False, with an error box, when
// the file cannot be written; nothing is left in its place then.
bool SaveSampleFile(uint8_t sel, const std::string& path);
